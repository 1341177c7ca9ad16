#!/usr/bin/env bash
# Builds everything and runs every test, then runs them all once more under a
# comma-decimal locale (number texts must not follow the user's locale).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build=${LEDGORA_BUILD:-$top/build}
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
"$top/scripts/with-comma-locale.sh" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
