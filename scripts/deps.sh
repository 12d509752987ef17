#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and be tested,
# skipping the install when they are all present.
set -euo pipefail
PKGS=(build-essential cmake ninja-build ccache pkg-config
      qt6-base-dev qt6-charts-dev qcoro-qt6-dev libgl-dev
      libsqlite3-dev sqlite3 zlib1g-dev libgtest-dev googletest
      xvfb xauth zip unzip
      poppler-utils fonts-liberation2 fonts-liberation fonts-crosextra-carlito)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
