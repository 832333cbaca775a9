#!/usr/bin/env bash
# Builds La Carteggiaria with its tests and runs them all, headless.
#   --sanitize  builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
#               (leaks count as failures) and runs the same tests there.
#   --no-skips  a skipped test fails the run (CI has everything a test needs, the published
#               examples and a window manager included, so a skip there hides a test).
# Other arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
no_skips=false
export CARTEGGIARIA_BUILD_DIR=build
for arg in "$@"; do
  if [ "$arg" = --sanitize ]; then
    CARTEGGIARIA_BUILD_DIR=build-asan
    args+=(-DCARTEGGIARIA_SANITIZE=ON -DCARTEGGIARIA_BENCH=OFF)
  elif [ "$arg" = --no-skips ]; then
    no_skips=true
  else
    args+=("$arg")
  fi
done
bash scripts/build.sh -DCARTEGGIARIA_TESTS=ON "${args[@]}"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
log="$CARTEGGIARIA_BUILD_DIR/ctest-output.log"
ctest --test-dir "$CARTEGGIARIA_BUILD_DIR" --output-on-failure --parallel "${CARTEGGIARIA_JOBS:-$(nproc)}" \
  | tee "$log"
if $no_skips && grep -q '(Skipped)$' "$log"; then
  echo "test.sh: tests were skipped (listed above); with --no-skips that fails the run" >&2
  exit 1
fi
