#!/usr/bin/env bash
# Builds La Carteggiaria with its tests and runs them all, headless.
#   --sanitize  builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
#               (leaks count as failures) and runs the same tests there.
# Other arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
export CARTEGGIARIA_BUILD_DIR=build
for arg in "$@"; do
  if [ "$arg" = --sanitize ]; then
    CARTEGGIARIA_BUILD_DIR=build-asan
    args+=(-DCARTEGGIARIA_SANITIZE=ON -DCARTEGGIARIA_BENCH=OFF)
  else
    args+=("$arg")
  fi
done
bash scripts/build.sh -DCARTEGGIARIA_TESTS=ON "${args[@]}"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$CARTEGGIARIA_BUILD_DIR" --output-on-failure --parallel "${CARTEGGIARIA_JOBS:-$(nproc)}"
