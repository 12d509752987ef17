#!/usr/bin/env bash
# Runs the tests that start servers (MariaDB, PHP's built-in server, the FTP
# server, the silent and closed ports) several rounds, at twice the cores,
# beside a load that keeps asking the system for ports: processes binding
# port 0 and listening a moment, again and again, as an FTP server's passive
# data connections do. A test whose server loses its port to such a process
# fails here. Not part of the default suite: run it after a change to how
# the tests start their servers, on a build made by scripts/build.sh.
#
#   scripts/servers-under-load.sh [rounds (3)] [build folder (build)]
#
# Prints each round's figures; exits 1 when any entry of any round did not
# pass (failed, skipped or not run).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
build=${2:-build}
jobs=$((2 * $(nproc)))
loaders=$(nproc)

# The tests that start a server: every test of a file that uses one.
mapfile -t files < <(grep -rlE 'site_servers\.h|ftp_server\.h|silent_server\.h|site_fixture\.h' tests \
  --include='*_test.cpp' | sort)
fixtures=$(sed -nE 's/^TEST(_F|_P)?\(([A-Za-z0-9_]+),.*/\2/p' "${files[@]}" | sort -u | paste -sd'|')
regex="(^|/)(${fixtures})\\."
entries=$(ctest --test-dir "$build" -N -R "$regex" | sed -nE 's/^Total Tests: ([0-9]+)/\1/p')
echo "Tests that start servers: ${entries} entries of ${#files[@]} files; ${rounds} rounds at -j ${jobs}," \
  "beside ${loaders} processes binding port 0."

work=$(mktemp -d)
loads=()
cleanup() {
  ((${#loads[@]})) && kill "${loads[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Each loader holds up to 16 ports the system handed out, for 5 to 200 ms
# each, then lets them go and asks again; it counts the ports it was given.
for i in $(seq "$loaders"); do
  python3 - "$work/load-$i" <<'EOF' &
import random, socket, sys, time
count, held = 0, []
out = sys.argv[1]
last = time.monotonic()
while True:
    s = socket.socket()
    s.bind(('127.0.0.1', 0))
    s.listen(1)
    held.append((time.monotonic() + random.uniform(0.005, 0.2), s))
    count += 1
    now = time.monotonic()
    for item in [h for h in held if h[0] <= now]:
        item[1].close()
        held.remove(item)
    if len(held) >= 16:
        time.sleep(0.005)
    if now - last > 1:
        with open(out, 'w') as f:
            f.write(str(count))
        last = now
EOF
  loads+=($!)
done

failed_rounds=0
printf '%-6s %8s %8s %8s %10s %12s\n' round entries passed failed seconds "in use"
for r in $(seq "$rounds"); do
  log="$work/round-$r.log"
  start=$(date +%s)
  set +e
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -R "$regex" -j "$jobs" --timeout 300 \
    --output-on-failure >"$log" 2>&1
  set -e
  seconds=$(($(date +%s) - start))
  total=$(sed -nE 's/.*tests failed out of ([0-9]+)/\1/p' "$log" | tail -n1)
  passed=$(grep -cE 'Test +#[0-9]+: .* Passed' "$log" || true)
  inuse=$(grep -ciE 'already in use|déjà utilisée' "$log" || true)
  total=${total:-0}
  printf '%-6s %8s %8s %8s %10s %12s\n' "$r" "$total" "$passed" $((total - passed)) "$seconds" "$inuse"
  if [ "$total" -ne "$entries" ] || [ "$passed" -ne "$entries" ]; then
    failed_rounds=$((failed_rounds + 1))
    grep -E 'Test +#[0-9]+: ' "$log" | grep -vE ' Passed ' | sed 's/^/    /' || true
    cp "$log" "/tmp/servers-under-load-round-$r.log"
    echo "    (the round's output: /tmp/servers-under-load-round-$r.log)"
  fi
done
given=0
for f in "$work"/load-*; do
  n=$(cat "$f" 2>/dev/null || true) # (empty while a loader writes it)
  given=$((given + ${n:-0}))
done
echo "Ports the load was given meanwhile: ${given}."
if ((failed_rounds)); then
  echo "${failed_rounds} of ${rounds} rounds failed."
  exit 1
fi
echo "Every round passed."
