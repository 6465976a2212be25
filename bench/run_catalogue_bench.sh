#!/bin/bash
# run_catalogue_bench.sh N [BUILD_DIR]
# Times reading two whole generated catalogues of N tables (../shared/bench/gen_schemas.py)
# through the schema access layer (build/bench/catalogue_bench) next to the raw floor:
#   PostgreSQL: ../shared/bench/pg_floor.sql run by psql on both databases;
#   SQLite: the sqlite3 shell running the backend's bulk pragma queries on both files.
# Each command runs once to warm up, then 3 times in turn; prints medians of wall seconds and
# peak memory (/usr/bin/time) and the ratios against the floor. Needs root for the cluster.
set -eu
N=${1:?usage: run_catalogue_bench.sh N [BUILD_DIR]}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build}
shared=${SHARED_BENCH:-$here/../shared/bench}
W=${BENCH_DIR:-/tmp/skm-catalogue-bench}/$N
mkdir -p "$W"
[[ -f $W/sqlite_a.sql ]] || python3 "$shared/gen_schemas.py" "$N" "$W" >/dev/null
for s in a b; do [[ -f $W/$s.db ]] || sqlite3 "$W/$s.db" <"$W/sqlite_$s.sql"; done

cat >"$W/sqlite_floor.sql" <<'SQL'
SELECT m.name, p.name, p.type, p.pk FROM sqlite_schema AS m, pragma_table_info(m.name) AS p
WHERE m.type IN ('table', 'view');
SELECT m.name, il.name, il."unique", il.origin, ii.seqno, ii.name
FROM sqlite_schema AS m, pragma_index_list(m.name) AS il, pragma_index_info(il.name) AS ii
WHERE m.type = 'table';
SQL

info=$W/pg_cluster.info
bash "$here/tests/support/pg_cluster.sh" start "$info"
trap 'bash "$here/tests/support/pg_cluster.sh" stop "$info"' EXIT
PORT=$(sed -n 's/^port=//p' "$info")
export PGHOST=127.0.0.1 PGPORT=$PORT PGUSER=postgres
for s in a b; do
  psql -qX -c "CREATE DATABASE $s" postgres
  psql -qX -v ON_ERROR_STOP=1 -d "$s" -f "$W/pg_$s.sql" >/dev/null
done
pg() { echo "Provider=PostgreSQL;Data Source=127.0.0.1:$PORT;Initial Catalog=$1;User ID=postgres"; }

declare -A cmd
cmd[pg_floor]="psql -X -At -d a -f $shared/pg_floor.sql && psql -X -At -d b -f $shared/pg_floor.sql"
cmd[pg_skemora]="$build/bench/catalogue_bench '$(pg a)' '$(pg b)'"
cmd[sqlite_floor]="sqlite3 $W/a.db <$W/sqlite_floor.sql && sqlite3 $W/b.db <$W/sqlite_floor.sql"
cmd[sqlite_skemora]="$build/bench/catalogue_bench $W/a.db $W/b.db"
names=(pg_floor pg_skemora sqlite_floor sqlite_skemora)
# BENCH_ODBC=1 also reads both catalogues through the ODBC provider (psqlODBC, SQLite ODBC),
# which asks the driver's catalogue functions table by table.
if [[ ${BENCH_ODBC:-0} == 1 ]]; then
  drivers=$(dirname "$(ls /usr/lib/*/odbc/psqlodbcw.so | head -1)")
  printf '[PostgreSQL Unicode]\nDriver=%s/psqlodbcw.so\n[SQLite3]\nDriver=%s/libsqlite3odbc.so\n' \
    "$drivers" "$drivers" >"$W/odbcinst.ini"
  : >"$W/odbc.ini"
  export ODBCSYSINI=$W ODBCINI=$W/odbc.ini
  odbc_pg() { echo "Provider=MSDASQL;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$PORT;DATABASE=$1;UID=postgres"; }
  cmd[pg_odbc]="$build/bench/catalogue_bench '$(odbc_pg a)' '$(odbc_pg b)'"
  cmd[sqlite_odbc]="$build/bench/catalogue_bench 'Provider=MSDASQL;DRIVER={SQLite3};Database=$W/a.db' 'Provider=MSDASQL;DRIVER={SQLite3};Database=$W/b.db'"
  names+=(pg_odbc sqlite_odbc)
fi
declare -A walls mems
for round in 0 1 2 3; do
  for n in "${names[@]}"; do
    t=$( { /usr/bin/time -f '%e %M' bash -c "${cmd[$n]} >$W/$n.out 2>$W/$n.err"; } 2>&1 | tail -1)
    [[ $round == 0 ]] && continue
    walls[$n]+="${t% *} "; mems[$n]+="${t#* } "
  done
done
med() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "N=$N: $(head -1 "$W/pg_skemora.out")"
printf '%-16s %8s %8s %8s\n' command wall_s peak_MB ratio
declare -A M
for n in "${names[@]}"; do M[$n]=$(echo "${walls[$n]}" | med); done
for n in "${names[@]}"; do
  floor=${M[${n%%_*}_floor]}
  printf '%-16s %8s %8.0f %8.2f\n' "$n" "${M[$n]}" "$(echo "${mems[$n]}" | med | awk '{print $1/1024}')" \
    "$(awk -v a="${M[$n]}" -v b="$floor" 'BEGIN {print (b > 0 ? a / b : 0)}')"
done
