#!/bin/bash
# run_compare_bench.sh N [BUILD_DIR]
# Generates two drifted catalogues of N tables with ../shared/bench/gen_schemas.py, loads them
# into SQLite files (and, when the PostgreSQL server programs are installed, into a throw-away
# cluster on 127.0.0.1), and runs build/bench/compare_bench on each pair three times without and
# three times with --all-objects (in turn), each line marked "plain" or "all-objects".
set -eu
N=${1:?usage: run_compare_bench.sh N [BUILD_DIR]}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build}
gen=${GEN_SCHEMAS:-$here/../shared/bench/gen_schemas.py}
W=${BENCH_DIR:-/tmp/skm-compare-bench}/$N
mkdir -p "$W"
[[ -f $W/sqlite_a.sql ]] || python3 "$gen" "$N" "$W" >/dev/null
for s in a b; do [[ -f $W/$s.db ]] || sqlite3 "$W/$s.db" <"$W/sqlite_$s.sql"; done
# Both ways in turn, so that a busy machine weighs on both alike.
both() {
  for i in 1 2 3; do
    echo "plain: $("$build/bench/compare_bench" "$@" | head -1)"
    echo "all-objects: $("$build/bench/compare_bench" --all-objects "$@" | head -1)"
  done
}
echo "SQLite N=$N"
both "$W/a.db" "$W/b.db"

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -n $bin && $(id -u) == 0 ]] || exit 0
PGD=$(mktemp -d /tmp/skm-bench-pg.XXXXXX); chown postgres "$PGD"
PORT=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
runuser -u postgres -- "$bin/initdb" -D "$PGD/data" -A trust -U postgres >/dev/null
runuser -u postgres -- "$bin/pg_ctl" -D "$PGD/data" -l "$PGD/log" -w -t 60 start \
  -o "-p $PORT -k $PGD -c listen_addresses=127.0.0.1 -c fsync=off -c max_locks_per_transaction=1024" >/dev/null
trap 'runuser -u postgres -- "$bin/pg_ctl" -D "$PGD/data" -m immediate stop >/dev/null 2>&1; rm -rf "$PGD"' EXIT
export PGHOST=127.0.0.1 PGPORT=$PORT PGUSER=postgres
for s in a b; do psql -qX -c "CREATE DATABASE $s" postgres && psql -qX -v ON_ERROR_STOP=1 -d "$s" -f "$W/pg_$s.sql" >/dev/null; done
echo "PostgreSQL N=$N"
both "Provider=PostgreSQL;Data Source=127.0.0.1:$PORT;Initial Catalog=a;User ID=postgres" \
  "Provider=PostgreSQL;Data Source=127.0.0.1:$PORT;Initial Catalog=b;User ID=postgres"
