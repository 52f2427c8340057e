#!/usr/bin/env bash
# What every tool shares: -h and --help (with the exit codes listed), --version
# with the project's one version number, and an unknown option refused with
# exit 2 and a first line "TOOL: ..." that echoes it, and standard output on a
# full disk an exit 1 with the reason.
# Usage: every_tool_test.sh VERSION TOOL-PATH...
set -uo pipefail
version=$1
shift
failed=0
complain() { echo "$*"; failed=1; }
for program in "$@"; do
  tool=$(basename "$program")
  for help in -h --help; do
    out=$("$program" "$help" 2>&1) || complain "$tool $help exited $?"
    grep -q "^Exit status: 0 done" <<<"$out" || complain "$tool $help lists no exit codes"
  done
  out=$("$program" --version 2>&1) || complain "$tool --version exited $?"
  [ "$out" = "$tool $version" ] || complain "$tool --version printed '$out', not '$tool $version'"
  "$program" --no-such-option >/dev/null 2>"${TMPDIR:-/tmp}/every_tool_$$"
  code=$?
  first=$(head -1 "${TMPDIR:-/tmp}/every_tool_$$")
  rm -f "${TMPDIR:-/tmp}/every_tool_$$"
  [ "$code" = 2 ] || complain "$tool --no-such-option exited $code, not 2"
  [[ "$first" == "$tool: "*"--no-such-option"* ]] || complain "$tool --no-such-option said '$first'"
  # Standard output is checked at exit: a full disk is a failure with its reason.
  said=$("$program" --help 2>&1 >/dev/full)
  code=$?
  [ "$code" = 1 ] || complain "$tool --help >/dev/full exited $code, not 1"
  [ "$said" = "$tool: cannot write standard output: No space left on device" ] ||
    complain "$tool --help >/dev/full said '$said'"
done
[ "$failed" = 0 ] && echo "every_tool_test: $# tools share the conventions"
exit "$failed"
