#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster: a temporary folder, a free port on
# 127.0.0.1, no durability (test data only), stopped and removed afterwards. The command
# finds the server in JXC_TEST_SERVER="host port user". JXC_TEST_SERVER_SETTINGS adds server
# settings ("-c work_mem=64MB …"), a later one of a name overriding an earlier one.
set -euo pipefail

PGBIN=""
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && PGBIN="$d"; done
if [ -z "$PGBIN" ]; then
  echo "PostgreSQL server programs not found (make deps installs them)" >&2
  exit 1
fi

# The server refuses to run as root: the cluster belongs to an unprivileged user then.
RUNAS=()
OWNER="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  OWNER=postgres
  id "$OWNER" >/dev/null 2>&1 || OWNER=nobody
  RUNAS=(runuser -u "$OWNER" --)
fi

TMP="$(mktemp -d /tmp/jxc-pg.XXXXXX)"
chmod 755 "$TMP"
[ "$(id -u)" -eq 0 ] && chown "$OWNER" "$TMP"

cleanup() {
  "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$TMP/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$TMP"
}
trap cleanup EXIT

# A shop's server sorts text by a linguistic collation: the cluster gets ICU's zh-CN (on a
# server built without ICU, the system's zh_CN locale), so every test runs under it.
# JXC_TEST_SERVER_LOCALE=C asks for the byte order instead.
LOCALE_ARGS=(--locale-provider=icu --icu-locale=zh-CN --locale=C.UTF-8)
if [ "${JXC_TEST_SERVER_LOCALE:-}" = "C" ]; then
  LOCALE_ARGS=(--no-locale)
elif ! "$PGBIN/pg_config" --configure | grep -q -- '--with-icu'; then
  if locale -a | grep -qi '^zh_CN\.utf-\?8$'; then
    LOCALE_ARGS=(--locale=zh_CN.UTF-8)
  else
    echo "with-test-server: no ICU and no zh_CN locale, the test cluster sorts text in byte order" >&2
    LOCALE_ARGS=(--no-locale)
  fi
fi
"${RUNAS[@]}" "$PGBIN/initdb" -D "$TMP/data" -U jxc -A trust -E UTF8 "${LOCALE_ARGS[@]}" >"$TMP/initdb.log" 2>&1 ||
  { cat "$TMP/initdb.log" >&2; exit 1; }

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
PORT=""
for _ in $(seq 1 50); do
  p=$((20000 + RANDOM % 30000))
  if port_free "$p"; then PORT=$p; break; fi
done
[ -n "$PORT" ] || { echo "no free port" >&2; exit 1; }

"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$TMP/data" -l "$TMP/server.log" -w -t 60 start -o \
  "-c listen_addresses=127.0.0.1 -c port=$PORT -c unix_socket_directories=$TMP -c fsync=off \
   -c synchronous_commit=off -c full_page_writes=off -c max_connections=300 -c shared_buffers=64MB \
   ${JXC_TEST_SERVER_SETTINGS:-}" >/dev/null ||
  { cat "$TMP/server.log" >&2; exit 1; }

export JXC_TEST_SERVER="127.0.0.1 $PORT jxc"
export PATH="$PGBIN:$PATH"
set +e
"$@"
rc=$?
set -e
exit $rc
