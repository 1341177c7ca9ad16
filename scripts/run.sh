#!/usr/bin/env bash
# Builds, installs into the program folder (outside the build tree) and starts the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=${LEDGORA_HOME:-$HOME/.local/opt/ledgora}
"$top/scripts/build.sh" --target ledgora ledgora-setup
cmake --install "${LEDGORA_BUILD:-$top/build}" --prefix "$prefix" >/dev/null
# Installation settings and the pristine databases: made once, never overwritten.
"$prefix/ledgora-setup" "$prefix"
exec "$prefix/ledgora" "$@"
