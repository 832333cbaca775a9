#!/usr/bin/env bash
# Installs what is missing, configures and builds. Extra arguments go to cmake. The build
# folder is build/ unless CARTEGGIARIA_BUILD_DIR names another (the sanitized and fuzzing
# builds keep their own, so they never clobber the ordinary one).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${CARTEGGIARIA_BUILD_DIR:-build}
bash scripts/setup.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" --parallel "${CARTEGGIARIA_JOBS:-$(nproc)}"
