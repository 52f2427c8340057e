#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X server (Xvfb) of its own,
# in a Wine prefix of its own, and leaves nothing running afterwards.
# Usage: on_virtual_display.sh WINE_PREFIX PROGRAM.exe [ARGUMENTS...]
# Exits with the program's exit code.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 WINE_PREFIX PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
shift

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.2
done
[ -s "$work/display" ] || { echo "on_virtual_display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

wine "$@"
