#!/bin/bash
# run_snapshot_bench.sh N [BUILD_DIR]
# Loads two drifted catalogues of N tables (../shared/bench/gen_schemas.py) into a throw-away
# PostgreSQL cluster on 127.0.0.1 and measures, side by side in one run:
#   - the compare of catalogue a with itself (compare_bench),
#   - writing the snapshot of catalogue a (snapshot_bench write),
#   - opening the snapshots of a and b and comparing them (compare_bench on two snapshots),
#   - opening a synthetic snapshot of about 100 MB (peak memory against the file's size), and
#     comparing it with itself.
set -eu
N=${1:?usage: run_snapshot_bench.sh N [BUILD_DIR]}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build}
gen=${GEN_SCHEMAS:-$here/../shared/bench/gen_schemas.py}
W=${BENCH_DIR:-/tmp/skm-snapshot-bench}/$N
mkdir -p "$W"
[[ -f $W/pg_a.sql ]] || python3 "$gen" "$N" "$W" >/dev/null

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -n $bin && $(id -u) == 0 ]] || { echo "needs root and the PostgreSQL server programs"; exit 1; }
PGD=$(mktemp -d /tmp/skm-bench-pg.XXXXXX); chown postgres "$PGD"
PORT=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
runuser -u postgres -- "$bin/initdb" -D "$PGD/data" -A trust -U postgres >/dev/null
runuser -u postgres -- "$bin/pg_ctl" -D "$PGD/data" -l "$PGD/log" -w -t 60 start \
  -o "-p $PORT -k $PGD -c listen_addresses=127.0.0.1 -c fsync=off -c max_locks_per_transaction=1024" >/dev/null
trap 'runuser -u postgres -- "$bin/pg_ctl" -D "$PGD/data" -m immediate stop >/dev/null 2>&1; rm -rf "$PGD"' EXIT
export PGHOST=127.0.0.1 PGPORT=$PORT PGUSER=postgres
for s in a b; do psql -qX -c "CREATE DATABASE $s" postgres && psql -qX -v ON_ERROR_STOP=1 -d "$s" -f "$W/pg_$s.sql" >/dev/null; done
pg() { echo "Provider=PostgreSQL;Data Source=127.0.0.1:$PORT;Initial Catalog=$1;User ID=postgres"; }
snap() { echo "Provider=Snapshot;Data Source=$W/$1.skmsnap"; }

echo "PostgreSQL N=$N: compare of a with itself"
for i in 1 2 3; do "$build/bench/compare_bench" --drop-log "$(pg a)" "$(pg a)" | head -1; done
echo "PostgreSQL N=$N: snapshot of a"
for i in 1 2 3; do "$build/bench/snapshot_bench" write "$(pg a)" "$W/a.skmsnap"; done
"$build/bench/snapshot_bench" write "$(pg b)" "$W/b.skmsnap" >/dev/null
echo "N=$N: open the snapshots of a and b and compare them"
for i in 1 2 3; do "$build/bench/compare_bench" --drop-log "$(snap a)" "$(snap b)" | head -1; done
echo "synthetic snapshot of about 100 MB: written, opened, then opened twice and compared with itself"
"$build/bench/snapshot_bench" synth 43500 "$W/big.skmsnap"
"$build/bench/snapshot_bench" open "$W/big.skmsnap"
"$build/bench/compare_bench" --drop-log "$(snap big)" "$(snap big)" | head -1
