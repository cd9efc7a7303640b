#!/bin/sh
# Runs a Windows program under wine64: wine.sh PREFIX PROGRAM [ARGUMENT...]. The Windows
# build's tests, and the steps of its build that run what it built, run through here with the
# build's own wine prefix, made on the first run. Wine says nothing of its own (WINEDEBUG) and
# installs neither its .NET nor its HTML engine. The program's exit status is this script's.
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
for w in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$w" >/dev/null 2>&1; then
    exec "$w" "$@"
  fi
done
echo "wine.sh: wine64 is not installed (apt-get install wine64)" >&2
exit 127
