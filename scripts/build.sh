#!/usr/bin/env bash
# Builds the suite. "check" (the default): everything, tests and benchmarks,
# in build/, unoptimised, without debug information, with the standard
# library's checks and assertions on (CMakeLists.txt). "release": the
# programs alone, fully optimised, in build-release/ (what run-kennel.sh
# installs). ccache's folder is the machine's, shared by every clone.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-check}" in
  check)   dir=build;         opts=(-DCMAKE_BUILD_TYPE=Check) ;;
  release) dir=build-release; opts=(-DCMAKE_BUILD_TYPE=Release -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [check|release]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
