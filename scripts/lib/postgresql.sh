# A throwaway PostgreSQL server from Debian's packages, for the tests, the
# cluster demo and the benchmark. Source this file, then:
#
#   pg_throwaway_start        starts a server in a temporary folder on a free
#                             port; sets PG_ADDRESS (postgresql://varko@127.0.0.1:port/postgres),
#                             PG_PORT and PG_DIR
#   pg_throwaway_stop         stops it and removes the folder
#
# PostgreSQL refuses to run as root: under root the server runs as the
# unprivileged user "nobody", which owns the folder. Every client connects
# over TCP on 127.0.0.1 as the cluster's superuser "varko", trusted (the
# server answers only this machine and lives as long as the caller).

pg_bin=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}

pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

pg_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# extra server settings may follow, e.g. -c max_connections=400
pg_throwaway_start() {
  if [ ! -x "$pg_bin/initdb" ]; then
    echo "PostgreSQL's server is not installed (Debian package postgresql; scripts/setup installs it)" >&2
    return 1
  fi
  PG_DIR=$(mktemp -d /tmp/varko-pg.XXXXXX)
  chmod 755 "$PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown nobody "$PG_DIR"
  PG_PORT=$(pg_free_port)
  pg_as_owner "$pg_bin/initdb" -D "$PG_DIR/data" -U varko --auth=trust -E UTF8 --locale=C.UTF-8 > "$PG_DIR/initdb.log" 2>&1 ||
    { cat "$PG_DIR/initdb.log" >&2; return 1; }
  # the server's Unix socket stays in its folder; the connections of many
  # distributor workers need more than the default 100
  pg_as_owner "$pg_bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 60 start \
    -o "-p $PG_PORT -h 127.0.0.1 -k $PG_DIR -c max_connections=400 -c shared_buffers=64MB $*" > /dev/null ||
    { cat "$PG_DIR/server.log" >&2; return 1; }
  PG_ADDRESS="postgresql://varko@127.0.0.1:$PG_PORT/postgres"
  export PG_ADDRESS PG_PORT PG_DIR
}

pg_throwaway_stop() {
  [ -n "${PG_DIR:-}" ] || return 0
  if [ -d "$PG_DIR/data" ]; then
    pg_as_owner "$pg_bin/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop > /dev/null 2>&1 || true
  fi
  rm -rf "$PG_DIR"
  PG_DIR=
}
