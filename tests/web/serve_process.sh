#!/bin/bash
# orba36 serve as a process: a listener on every interface is warned of, a
# second server on its port ends with status 1 and says why, SIGTERM ends the
# server at once with status 0 though heavy maps are queued.
# serve_process.sh ORBA36 BUILD_FOLDER [SANITIZED]
# An instrumented build (SANITIZED 1) computes the maps begun many times
# slower: its stop is given 30 s, the plain build's 5.
set -u
orba36=$1 build=$2
case "${3:-0}" in 1) stop_ms=30000 ;; *) stop_ms=5000 ;; esac
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp "$build/ORBA.QTH" "$build/ORBA.PFX" "$work/"
cd "$work" || exit 1

"$orba36" serve --listen 0.0.0.0:0 >out 2>err &
pid=$!
for _ in $(seq 100); do grep -q serving out && break; sleep 0.05; done
port=$(sed -n 's|.*http://0.0.0.0:\([0-9]*\)/.*|\1|p' out)
[ -n "$port" ] || fail "no address said: $(cat out err)"
grep -q "orba36: serve: warning: 0.0.0.0 listens on every network this machine is on" err ||
  fail "no warning for every interface: $(cat err)"

"$orba36" serve --listen "0.0.0.0:$port" >out2 2>err2
status=$?
[ "$status" = 1 ] || fail "a second server on port $port: status $status"
grep -qx "orba36: serve: cannot listen on 0.0.0.0:$port: Address already in use" err2 || fail "$(cat err2)"

# Heavy maps, more than the workers: only those begun are computed.
for band in 80m 60m 40m 30m 20m 17m 15m 12m 10m 6m; do
  (exec 3<>"/dev/tcp/127.0.0.1/$port" &&
    printf 'GET /api/map?grid=1&band=%s&date=2024-03-15&time=12:00 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$band" >&3 &&
    cat <&3 >/dev/null) 2>/dev/null &
done
sleep 0.3
begun=$(date +%s%N)
kill -TERM $pid
wait $pid
status=$?
took=$(( ($(date +%s%N) - begun) / 1000000 ))
[ "$status" = 0 ] || fail "SIGTERM: status $status"
[ "$took" -lt "$stop_ms" ] || fail "SIGTERM took $took ms"
wait
echo "ok: warned, refused a second server, stopped in $took ms"
