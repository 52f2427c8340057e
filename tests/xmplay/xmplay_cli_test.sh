#!/usr/bin/env bash
# xmplay as a user meets it: help, version, wrong usage, a song it refuses,
# and no sound device (one line of its own instead of the sound library's).
# Usage: xmplay_cli_test.sh XMPLAY
set -uo pipefail
xmplay=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect CODE FIRST-LINE-OF-OUTPUT ARGUMENTS...: stdout and stderr together; no key input.
expect() {
  local code=$1 line=$2
  shift 2
  SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 "$xmplay" "$@" </dev/null >"$work/out" 2>&1
  local got=$?
  if [ "$got" != "$code" ] || [ "$(head -1 "$work/out")" != "$line" ]; then
    echo "xmplay $*: exit $got (wanted $code), printed:"
    cat "$work/out"
    echo "wanted first line: $line"
    failed=1
  fi
}

printf 'not a module' >"$work/junk.xm"
expect 0 "usage: xmplay [--once] SONG" --help
expect 0 "usage: xmplay [--once] SONG" -h
expect 0 "xmplay $(sed -n 's/^project(WhitepineDells VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" --version
expect 2 "xmplay: needs a song to play"
expect 2 "xmplay: unknown option '--loud'" --loud @100
expect 2 "xmplay: plays one song; 'b.xm' is a second one" a.xm b.xm
expect 1 "xmplay: @0 is not a resource id (@1..@65535)" @0
# The whole output is the one line: nothing from the sound library.
expect 1 "xmplay: no sound device; xmrender @100 OUT.wav writes the song to a WAV file instead" @100
[ "$(wc -l <"$work/out")" = 1 ] || { echo "no sound device gave more than one line"; failed=1; }
[ "$failed" = 0 ] && echo "xmplay_cli_test: all cases passed"
exit "$failed"
