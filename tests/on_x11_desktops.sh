#!/usr/bin/env bash
# Tests of a suite on a real X display (Xvfb) under the openbox window
# manager, as the program meets the desktops: a bare window manager, and with
# "all", KDE with an icon theme of its own that holds few icons and inherits
# only hicolor (as Breeze does), XFCE and GNOME.
# The tests run as a second process (tests/support/second_process.h): the
# X tests are no entries of the offscreen suites, and the run fails unless
# every test the filter names ran and passed.
# Usage: on_x11_desktops.sh <test executable> <gtest filter> [all|wm]
set -euo pipefail
tests="$(realpath "$1")"
filter="$2"
desktops="${3:-wm}"
for tool in xvfb-run openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

# The KDE desktop's own theme: one icon, its parent hicolor alone.
theme="$work/data/icons/ZkBureau"
mkdir -p "$theme/48x48/actions" "$work/kde"
printf '[Icon Theme]\nName=ZkBureau\nInherits=hicolor\nDirectories=48x48/actions\n\n[48x48/actions]\nSize=48\nContext=Actions\nType=Fixed\n' \
  >"$theme/index.theme"
picture="$(find /usr/share/icons/Adwaita -path '*48x48*' -name '*.png' -print -quit)"
[ -n "$picture" ] || { echo "adwaita-icon-theme is not installed (scripts/deps.sh)" >&2; exit 1; }
cp "$picture" "$theme/48x48/actions/application-exit.png"
printf '[Icons]\nTheme=ZkBureau\n' >"$work/kde/kdeglobals"

cat >"$work/desktops.sh" <<'EOF'
set -eu
# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "touch $WORK/wm" &
wm=$!
for _ in $(seq 400); do [ -e "$WORK/wm" ] && break; sleep 0.05; done
[ -e "$WORK/wm" ] || { echo "openbox did not start" >&2; exit 1; }
rc=0
run() {
  echo "== desktop: $1"
  shift
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u KDE_SESSION_VERSION \
      -u GNOME_DESKTOP_SESSION_ID -u QT_QPA_PLATFORMTHEME -u XDG_DATA_DIRS -u XDG_CONFIG_HOME \
      QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/run" ZK_TEST_SECOND_PROCESS=1 "$@" "$TESTS" --gtest_filter="$FILTER" --gtest_brief=1 || rc=1
}
run "window manager alone"
if [ "$DESKTOPS" = all ]; then
run "KDE, a theme of its own" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true \
    XDG_CONFIG_HOME="$WORK/kde" XDG_DATA_DIRS="$WORK/data:/usr/local/share:/usr/share"
run "XFCE" XDG_CURRENT_DESKTOP=XFCE
run "GNOME" XDG_CURRENT_DESKTOP=GNOME
fi
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit $rc
EOF
# xvfb-run -a takes the first free display from its start number on: each
# run starts from its own, so two runs started at once (two CTest runs on
# one machine) do not both take the same one.
WORK="$work" TESTS="$tests" FILTER="$filter" DESKTOPS="$desktops" \
  xvfb-run -a -n $((100 + $$ % 5000)) -s "-screen 0 1280x800x24" bash "$work/desktops.sh"
