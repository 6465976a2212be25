#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL cluster for the tests.
#   pg_cluster.sh start INFO_FILE   initdb (trust) as the postgres user in a temporary directory,
#                                   start it on a free port on 127.0.0.1, write INFO_FILE
#   pg_cluster.sh stop INFO_FILE    stop the cluster named in INFO_FILE and remove its directory
# The roles skm_password (password Richtig-2026) and skm_semicolon (password Teil;"Zwei") must
# log in with their passwords.
# INFO_FILE holds lines "host=...", "port=...", "user=...", "dir=...". Needs root (runuser).
set -euo pipefail
action=${1:?usage: pg_cluster.sh start|stop INFO_FILE}
info=${2:?usage: pg_cluster.sh start|stop INFO_FILE}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

value() { sed -n "s/^$1=//p" "$info"; }

stop_cluster() {
  [[ -f $info ]] || return 0
  local dir
  dir=$(value dir)
  if [[ -n $dir && -d $dir ]]; then
    runuser -u postgres -- "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
  fi
  rm -f "$info"
}

case $action in
start)
  # A cluster left behind by an interrupted run is removed first.
  stop_cluster
  dir=$(mktemp -d /tmp/skm-test-pg.XXXXXX)
  chown postgres "$dir"
  port=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
  runuser -u postgres -- "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 \
    --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
  # Every role logs in without a password except skm_password_user (made by the schema tests)
  # and skm_password and skm_semicolon (made below), which test the password path (the first
  # matching line wins).
  hba=$dir/data/pg_hba.conf
  {
    for role in skm_password_user skm_password skm_semicolon; do
      echo "host all $role 127.0.0.1/32 scram-sha-256"
    done
    cat "$hba"
  } >"$hba.new"
  mv "$hba.new" "$hba"
  chown postgres "$hba"
  runuser -u postgres -- "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 start \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 -c max_locks_per_transaction=1024" \
    >/dev/null || { cat "$dir/log"; rm -rf "$dir"; exit 1; }
  runuser -u postgres -- psql -qX -h "$dir" -p "$port" -d postgres \
    -c "CREATE ROLE skm_password LOGIN PASSWORD 'Richtig-2026'" \
    -c "CREATE ROLE skm_semicolon LOGIN PASSWORD 'Teil;\"Zwei'" >/dev/null
  mkdir -p "$(dirname "$info")"
  printf 'host=127.0.0.1\nport=%s\nuser=postgres\ndir=%s\n' "$port" "$dir" >"$info"
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "unknown action: $action" >&2
  exit 2
  ;;
esac
