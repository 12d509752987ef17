#!/usr/bin/env bash
# Runs the tests that need a real X display (the CTest entries named
# "x11", each under its own Xvfb and openbox) N times in a row, stopping at
# the first failure. Run it after a change to window placement, to the
# frame or to what the X11 tests drive: a test that depends on the window
# manager's timing fails here long before it fails in someone's CI.
# Usage: scripts/x11-repeat.sh [N] (30 by default); builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-30}"
scripts/deps.sh
scripts/build.sh
ctest --test-dir build -R x11 --repeat "until-fail:$rounds" --output-on-failure --timeout 300
