#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the tests.
#
#   scripts/pg-throwaway.sh start <dir>   initdb in <dir>/data, start on a free
#                                         port of 127.0.0.1 with TLS on (a
#                                         self-signed certificate for localhost
#                                         and 127.0.0.1, in <dir>/tls), create a
#                                         test role with a random password
#                                         (scram-sha-256) and a database it
#                                         owns; the role is a superuser, as
#                                         installing the module's roles and
#                                         rights needs; write the settings to
#                                         <dir>/env
#   scripts/pg-throwaway.sh restart <dir> stop it (fast: sessions are ended) and
#                                         start it again on the same port, with
#                                         its data and settings
#   scripts/pg-throwaway.sh stop <dir>    stop it and delete what start made
#                                         (a pair: both servers)
#   scripts/pg-throwaway.sh start-pair <dir>
#                                         a primary in <dir>/primary (as start
#                                         makes it) and a hot standby of it in
#                                         <dir>/standby (pg_basebackup -R),
#                                         streaming on loopback with TLS, in
#                                         synchronous replication: a commit
#                                         returns once the standby has it
#   scripts/pg-throwaway.sh stop-primary <dir>
#                                         the pair's primary stops at once
#                                         (-m immediate, as a crash)
#   scripts/pg-throwaway.sh stop-standby <dir>
#                                         the pair's standby stops at once
#   scripts/pg-throwaway.sh promote <dir> the pair's standby becomes the primary
#
# <dir>/env holds shell exports to source before the tests:
#   ZORVIK_PG_HOST ZORVIK_PG_PORT ZORVIK_PG_DB ZORVIK_PG_USER ZORVIK_PG_PASSWORD
#   ZORVIK_PG_SSLROOTCERT (the certificate, for clients that verify it:
#   PGSSLROOTCERT=$ZORVIK_PG_SSLROOTCERT ZORVIK_PG_SSLMODE=verify-full)
#   ZORVIK_PG_SCRIPT ZORVIK_PG_DIR (this script and <dir>, for a restart)
# and for a pair, with ZORVIK_PG_HOST and ZORVIK_PG_PORT in libpq's list form
# ("127.0.0.1,127.0.0.1" and "p1,p2"):
#   ZORVIK_PG_SERVER (the module's server parameter, "127.0.0.1:p1,127.0.0.1:p2")
#   ZORVIK_PG_PRIMARY_PORT ZORVIK_PG_STANDBY_PORT (each node's own)
# Run as root, the server runs as the postgres user; otherwise as the caller.
set -euo pipefail

usage() { echo "usage: $0 start|restart|stop|start-pair|stop-primary|stop-standby|promote <dir>" >&2; exit 2; }
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
[ $# -eq 2 ] || usage
action=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)

bin=
for v in 15 16 17 14 13; do
  if [ -x "/usr/lib/postgresql/$v/bin/initdb" ]; then bin=/usr/lib/postgresql/$v/bin; break; fi
done
[ -n "$bin" ] || { echo "pg-throwaway: PostgreSQL server binaries not found (package postgresql-15)" >&2; exit 1; }

as_pg=()
if [ "$(id -u)" -eq 0 ]; then as_pg=(runuser -u postgres --); fi

free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  echo "pg-throwaway: no free port found" >&2; exit 1
}

# Starts the server of <node>/data on a free port of loopback, with TLS from
# <tls> and the extra settings given; sets $port.
start_server() {
  local node=$1 tls=$2 extra=$3
  # A port found free may be taken before the server binds it: try again.
  for _ in 1 2 3; do
    port=$(free_port)
    if "${as_pg[@]}" "$bin/pg_ctl" -D "$node/data" -l "$node/run/pg.log" -w -t 30 \
      -o "-p $port -k $node/run -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off $extra -c ssl=on -c ssl_cert_file=$tls/server.crt -c ssl_key_file=$tls/server.key" \
      start >/dev/null; then
      return
    fi
  done
  cat "$node/run/pg.log" >&2; exit 1
}

case "$action" in
start)
  if [ -f "$dir/data/postmaster.pid" ]; then
    echo "pg-throwaway: a server is already running in $dir" >&2; exit 1
  fi
  rm -rf "$dir/data" "$dir/run" "$dir/tls"
  mkdir -p "$dir/data" "$dir/run" "$dir/tls"
  # A self-signed certificate, valid for a week, that names the server both
  # ways a client may address it (verify-full checks the name).
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
    -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$dir/tls/server.key" -out "$dir/tls/server.crt" >"$dir/tls/openssl.log" 2>&1 \
    || { cat "$dir/tls/openssl.log" >&2; exit 1; }
  chmod 600 "$dir/tls/server.key" # the server refuses a key others may read
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir" "$dir/data" "$dir/run" "$dir/tls" "$dir/tls/server.key"; fi
  "${as_pg[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # Trust only for the superuser on the private socket; the test role signs
  # in over TCP with its password.
  cat >"$dir/data/pg_hba.conf" <<HBA
local all postgres trust
host  all all 127.0.0.1/32 scram-sha-256
HBA
  start_server "$dir" "$dir/tls" "-c synchronous_commit=${PG_THROWAWAY_SYNC:-off} -c password_encryption=scram-sha-256"
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  role=zorvik
  db=zorvik_test
  # The password goes through stdin, not the command line. A superuser:
  # installing the module's roles and rights needs one, and the tests sign
  # other users in, each a role of its own.
  printf "CREATE ROLE %s LOGIN SUPERUSER PASSWORD '%s';\nCREATE DATABASE %s OWNER %s;\n" "$role" "$password" "$db" "$role" \
    | "${as_pg[@]}" "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir/run" -p "$port" -U postgres -d postgres >/dev/null
  umask 077
  cat >"$dir/env" <<ENV
export ZORVIK_PG_HOST=127.0.0.1
export ZORVIK_PG_PORT=$port
export ZORVIK_PG_DB=$db
export ZORVIK_PG_USER=$role
export ZORVIK_PG_PASSWORD=$password
export ZORVIK_PG_SSLROOTCERT=$dir/tls/server.crt
export ZORVIK_PG_SCRIPT=$script
export ZORVIK_PG_DIR=$dir
ENV
  echo "pg-throwaway: PostgreSQL on 127.0.0.1:$port, settings in $dir/env"
  ;;
restart)
  [ -f "$dir/data/postmaster.pid" ] || { echo "pg-throwaway: no server runs in $dir" >&2; exit 1; }
  # pg_ctl starts it again with the options it was started with.
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/run/pg.log" -m fast -w -t 30 restart >/dev/null
  ;;
start-pair)
  [ ! -e "$dir/pair" ] || { echo "pg-throwaway: a pair already runs in $dir" >&2; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
  PG_THROWAWAY_SYNC=on "$script" start "$dir/primary" >/dev/null
  touch "$dir/pair"
  p=$dir/primary
  . "$p/env"
  primary_port=$ZORVIK_PG_PORT
  echo "local replication postgres trust" >>"$p/data/pg_hba.conf"
  "${as_pg[@]}" "$bin/pg_ctl" -D "$p/data" reload >/dev/null
  s=$dir/standby
  rm -rf "$s"; mkdir -p "$s/data" "$s/run"; chmod 700 "$s/data"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$s" "$s/data" "$s/run"; fi
  "${as_pg[@]}" "$bin/pg_basebackup" -h "$p/run" -p "$primary_port" -U postgres -D "$s/data" -R -X stream -c fast \
    >"$s/basebackup.log" 2>&1 || { cat "$s/basebackup.log" >&2; exit 1; }
  start_server "$s" "$p/tls" "-c cluster_name=standby1 -c synchronous_commit=on"
  standby_port=$port
  # Synchronous once the standby streams: a commit waits for it from now on.
  printf "ALTER SYSTEM SET synchronous_standby_names = '*';\nSELECT pg_reload_conf();\n" \
    | "${as_pg[@]}" "$bin/psql" -q -X -v ON_ERROR_STOP=1 -h "$p/run" -p "$primary_port" -U postgres -d postgres >/dev/null
  for _ in $(seq 1 100); do
    state=$("${as_pg[@]}" "$bin/psql" -qAtX -h "$p/run" -p "$primary_port" -U postgres -d postgres \
      -c "SELECT sync_state FROM pg_stat_replication" 2>/dev/null || true)
    [ "$state" = sync ] && break
    sleep 0.1
  done
  [ "$state" = sync ] || { echo "pg-throwaway: the standby does not stream synchronously" >&2; exit 1; }
  umask 077
  {
    grep -v -e ZORVIK_PG_HOST= -e ZORVIK_PG_PORT= -e ZORVIK_PG_DIR= "$p/env"
    echo "export ZORVIK_PG_HOST=127.0.0.1,127.0.0.1"
    echo "export ZORVIK_PG_PORT=$primary_port,$standby_port"
    echo "export ZORVIK_PG_SERVER=127.0.0.1:$primary_port,127.0.0.1:$standby_port"
    echo "export ZORVIK_PG_PRIMARY_PORT=$primary_port"
    echo "export ZORVIK_PG_STANDBY_PORT=$standby_port"
    echo "export ZORVIK_PG_DIR=$dir"
  } >"$dir/env"
  echo "pg-throwaway: primary on 127.0.0.1:$primary_port, standby on 127.0.0.1:$standby_port, settings in $dir/env"
  ;;
stop-primary)
  [ -e "$dir/pair" ] || { echo "pg-throwaway: no pair in $dir" >&2; exit 1; }
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/primary/data" -m immediate -w -t 30 stop >/dev/null
  ;;
stop-standby)
  [ -e "$dir/pair" ] || { echo "pg-throwaway: no pair in $dir" >&2; exit 1; }
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/standby/data" -m immediate -w -t 30 stop >/dev/null
  ;;
promote)
  [ -e "$dir/pair" ] || { echo "pg-throwaway: no pair in $dir" >&2; exit 1; }
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/standby/data" -w -t 30 promote >/dev/null
  ;;
stop)
  if [ -e "$dir/pair" ]; then
    for node in standby primary; do
      if [ -f "$dir/$node/data/postmaster.pid" ]; then
        "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/$node/data" -m immediate -w -t 30 stop >/dev/null || true
      fi
    done
    rm -rf "$dir/primary" "$dir/standby" "$dir/pair" "$dir/env"
    exit 0
  fi
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null
  fi
  rm -rf "$dir/data" "$dir/run" "$dir/tls" "$dir/env" "$dir/initdb.log"
  ;;
*)
  usage
  ;;
esac
