#!/usr/bin/env bash
# Builds the fuzzers with clang, libFuzzer, ASan and UBSan into build-fuzz/ and runs each
# one for a bounded time, all at once, from freshly made seeds.
#   --seconds N   how long each fuzzer runs (default 60)
#   -R REGEX      only the fuzzers whose name matches
# Other arguments go to cmake. Inputs found to be new are kept in build-fuzz/fuzz-corpus/
# from one run to the next; an input that fails lands in build-fuzz/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
select=()
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    -R) select=(-R "$2"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
build_dir=build-fuzz
bash scripts/setup.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCARTEGGIARIA_FUZZ=ON -DCARTEGGIARIA_TESTS=OFF -DCARTEGGIARIA_BENCH=OFF \
  -DCARTEGGIARIA_FUZZ_SECONDS="$seconds" "${args[@]}" >/dev/null
cmake --build "$build_dir" --target carteggiaria_fuzzers --parallel "${CARTEGGIARIA_JOBS:-$(nproc)}"
bash scripts/make-fuzz-seeds.sh "$build_dir/fuzz-seeds"
ctest --test-dir "$build_dir" -L fuzz "${select[@]}" --output-on-failure \
  --parallel "${CARTEGGIARIA_JOBS:-$(nproc)}"
