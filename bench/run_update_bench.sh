#!/usr/bin/env bash
# Signed download of one file of SIZE_MB megabytes over HTTP on 127.0.0.1: the update
# component (transfer + minisign check) next to curl alone and minisign -V alone, in one run.
# Usage: bench/run_update_bench.sh [SIZE_MB] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-200}
build=${2:-$here/build}
work=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/served" "$work/out"
head -c "$((size * 1000000))" /dev/urandom > "$work/served/payload.bin"
minisign -G -W -p "$work/bench.pub" -s "$work/bench.key" >/dev/null
minisign -S -s "$work/bench.key" -m "$work/served/payload.bin" >/dev/null
key=$(sed -n 2p "$work/bench.pub")
/usr/bin/python3 "$here/tests/support/update_servers.py" http "$work/served" "$work/log" \
  > "$work/port" &
server=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
url="http://127.0.0.1:$(head -1 "$work/port")/payload.bin"
echo "== update component (${size} MB, signature checked)"
(cd "$work/out" && env -u http_proxy -u HTTP_PROXY "$build/bench/update_bench" "$url" "$key" 3)
echo "== curl alone"
for run in 1 2 3; do
  /usr/bin/time -f "run $run: %e s" curl -s --noproxy '*' -o "$work/out/curl.bin" "$url"
  rm -f "$work/out/curl.bin"
done
echo "== minisign -V alone"
for run in 1 2 3; do
  /usr/bin/time -f "run $run: %e s" minisign -q -V -p "$work/bench.pub" -m "$work/served/payload.bin"
done
