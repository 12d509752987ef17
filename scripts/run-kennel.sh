#!/usr/bin/env bash
# Installs what is missing, builds, installs into a program folder (dist/ by
# default, or the folder given) and starts the breeding program there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release
DEST="$(realpath -m "${1:-dist}")"
cmake --install build-release --prefix "$DEST" >/dev/null
cd "$DEST"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a ./zembkennel
fi
exec ./zembkennel
