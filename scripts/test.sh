#!/usr/bin/env bash
# Builds La Carteggiaria with its tests and runs them all, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DCARTEGGIARIA_TESTS=ON "$@"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
