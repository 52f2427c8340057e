#!/usr/bin/env bash
# What every tool shares: -h and --help (with the exit codes listed), --version
# with the project's one version number, an unknown option (also as
# --name=value) refused with exit 2 and a first line "TOOL: ..." that echoes
# it, "--" ending the options, and standard output on a full disk an exit 1
# with the reason.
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
  for unknown in --no-such-option --no-such-option=1; do
    "$program" "$unknown" >/dev/null 2>"${TMPDIR:-/tmp}/every_tool_$$"
    code=$?
    first=$(head -1 "${TMPDIR:-/tmp}/every_tool_$$")
    rm -f "${TMPDIR:-/tmp}/every_tool_$$"
    [ "$code" = 2 ] || complain "$tool $unknown exited $code, not 2"
    [[ "$first" == "$tool: "*"--no-such-option"* ]] || complain "$tool $unknown said '$first'"
  done
  # After "--" nothing is an option, not even --help (the tools then refuse or fail on the name).
  out=$(cd "${TMPDIR:-/tmp}" && "$program" -- --help 2>/dev/null </dev/null)
  [ "$?" != 0 ] || complain "$tool -- --help exited 0"
  grep -q "^usage:" <<<"$out" && complain "$tool -- --help printed its help"
  # Standard output is checked at exit: a full disk is a failure with its reason.
  said=$("$program" --help 2>&1 >/dev/full)
  code=$?
  [ "$code" = 1 ] || complain "$tool --help >/dev/full exited $code, not 1"
  [ "$said" = "$tool: cannot write standard output: No space left on device" ] ||
    complain "$tool --help >/dev/full said '$said'"
done
[ "$failed" = 0 ] && echo "every_tool_test: $# tools share the conventions"
exit "$failed"
