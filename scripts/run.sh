#!/usr/bin/env bash
# Builds La Carteggiaria and starts it from its run folder (archive, manual and pictures
# lie beside the program there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${CARTEGGIARIA_BUILD_DIR:-build}/run"
# Qt WebEngine refuses its sandbox when run as root.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./carteggiaria
fi
exec ./carteggiaria
