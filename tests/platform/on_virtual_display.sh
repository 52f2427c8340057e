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
virtual_display_pid=""
cleanup() {
  wineserver -k 2>/dev/null
  if [ -n "$virtual_display_pid" ]; then
    kill "$virtual_display_pid" 2>/dev/null
    wait "$virtual_display_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../shell_helpers.sh"
virtual_display_start "$work" || { echo "on_virtual_display: Xvfb did not start" >&2; exit 1; }

wine "$@"
