#!/usr/bin/env bash
# Runs a command under a locale whose decimal separator is a comma
# (LC_ALL=de_DE.UTF-8), generating that locale into a temporary LOCPATH with
# localedef when the machine has none. Number texts must not follow it.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with-comma-locale.sh COMMAND [ARGS...]" >&2; exit 2; }
name=de_DE.UTF-8
comma() { [ "$(LC_ALL=$name locale decimal_point 2>/dev/null)" = "," ]; }
tmp=
if ! comma; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  localedef -i de_DE -f UTF-8 "$tmp/$name" 2>/dev/null || true
  export LOCPATH=$tmp
  comma || { echo "with-comma-locale.sh: cannot make the locale $name" >&2; exit 1; }
fi
export LC_ALL=$name LANG=$name
echo "running under $name (decimal point \"$(locale decimal_point)\")"
"$@"
