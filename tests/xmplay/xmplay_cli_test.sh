#!/usr/bin/env bash
# xmplay as a user meets it: help, version, wrong usage, a song it refuses,
# and no sound device (one line of its own instead of the sound library's).
# Usage: xmplay_cli_test.sh XMPLAY XMRENDER
set -uo pipefail
xmplay=$1
xmrender=$2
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
expect 1 "xmplay: $work/none.xm: No such file or directory" "$work/none.xm"
# Played on SDL's silent driver with standard input not a terminal: no keys, so it plays on (a
# status line a second; reading the ended input as a quit showed none) until Ctrl-C. The header names the song, the file, the channels, the
# orders and the length once through, which must agree with xmrender's render of one pass (the
# player's song: ten channels, fifteen orders).
SDL_AUDIODRIVER=dummy timeout -s INT 8 "$xmplay" @100 </dev/null >"$work/out" 2>&1
grep -q '^no keys: standard input is not a terminal; Ctrl-C quits$' "$work/out" &&
  grep -q '^order ' "$work/out" || { echo "xmplay did not play on without keys:"; cat "$work/out"; failed=1; }
header=$(head -1 "$work/out")
rendered=$("$xmrender" @100 "$work/once.wav" | sed -n 's/.* \([0-9.]*\) s rendered.*/\1/p')
if [[ "$header" =~ ^\"Whitepine\ Nocturne\"\ \ @100,\ 10\ channels,\ 15\ orders,\ ([0-9]+):([0-9.]+)\ once\ through,\ looping$ ]]; then
  length=$(awk -v m="${BASH_REMATCH[1]}" -v s="${BASH_REMATCH[2]}" 'BEGIN { print m * 60 + s }')
  awk -v a="$length" -v b="$rendered" 'BEGIN { d = a - b; exit !(d < 0.15 && d > -0.15) }' ||
    { echo "xmplay says the song is $length s long, xmrender rendered $rendered s"; failed=1; }
else
  echo "xmplay's header: $header"
  failed=1
fi
[ "$failed" = 0 ] && echo "xmplay_cli_test: all cases passed"
exit "$failed"
