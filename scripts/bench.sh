#!/usr/bin/env bash
# Builds the benchmark (RelWithDebInfo, into build/ unless LEDGORA_BUILD says
# otherwise) and runs it; arguments go to ledgora-bench, e.g. --sizes household.
# Its temporary program folders go below $TMPDIR (default /tmp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" --target ledgora-bench
exec "${LEDGORA_BUILD:-$top/build}/ledgora-bench" "$@"
