#!/usr/bin/env bash
# The soak on both engines: two till processes and one back-office process write to one
# database for the given seconds (120 by default) on the embedded engine, then on a
# throwaway PostgreSQL server. Prints operations per process, refusals by text and every
# inconsistency; exits non-zero when either run found an inconsistency or a raw error.
set -euo pipefail
cd "$(dirname "$0")/.."
RUN_SECONDS="${1:-120}"
DRIVER="${BUILD_DIR:-build}/tools/soak_driver"
[ -x "$DRIVER" ] || { echo "$DRIVER not built (make build)" >&2; exit 1; }
rc=0
QT_QPA_PLATFORM=offscreen "$DRIVER" run "$RUN_SECONDS" || rc=1
QT_QPA_PLATFORM=offscreen ./scripts/with-test-server.sh "$DRIVER" run "$RUN_SECONDS" || rc=1
exit $rc
