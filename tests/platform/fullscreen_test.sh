#!/usr/bin/env bash
# The demo switched to full screen and back on a virtual X server of its own:
#   - it opens its window at 600 pixels, times the display's density;
#   - one key (F11, or Alt+Enter under Wine) makes the window cover the
#     screen, and a screenshot shows the scene in the largest centred square
#     (as tall as the screen) with black at both sides;
#   - the other key puts the window back where it was, at its size;
#   - Escape then ends the demo with exit code 0.
# The Linux demo runs under a window manager (openbox), which carries out
# SDL's request for full screen as a desktop's would; the Windows one runs
# under Wine, which places its windows itself, in a fresh Wine prefix with
# the display's density set to LOGPIXELS dots per inch (96 is 100 %).
# Usage: fullscreen_test.sh PROGRAM
#        fullscreen_test.sh --wine LOGPIXELS PROGRAM.exe
# Exits 77 (skipped) when a tool it needs is not installed.
set -uo pipefail
wine_dpi=""
if [ "${1:-}" = --wine ]; then
  wine_dpi=$2
  shift 2
fi
[ $# -eq 1 ] || {
  echo "usage: $0 [--wine LOGPIXELS] PROGRAM" >&2
  exit 2
}
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
title="[Glimmerax] Whitepine Dells"
# Wider than tall, and roomy enough for the window at twice the density.
screen_width=2400
screen_height=1350

tools=(Xvfb xdotool identify)
if [ -n "$wine_dpi" ]; then tools+=(wine wineboot wineserver); else tools+=(openbox xprop); fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || {
    echo "$tool not installed: skipped"
    exit 77
  }
done

fail() {
  echo "fullscreen_test: FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
program_pid=""
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$program_pid"
  [ -z "$wine_dpi" ] || wineserver -k 2>/dev/null
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.2
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

if [ -n "$wine_dpi" ]; then
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  timeout 180 wineboot -i >/dev/null 2>&1 || fail "wineboot did not finish"
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$wine_dpi" /f >/dev/null 2>&1 ||
    fail "could not set the display's density"
  wineserver -w
  window_size=$((600 * wine_dpi / 96))
  enter=alt+Return leave=F11
  # From its own folder, where its RC\ is.
  (cd "$(dirname "$program")" && exec wine "$program" >/dev/null 2>&1) &
  program_pid=$!
else
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # SDL asks for full screen only when a window manager is there to grant it.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  window_size=600
  enter=F11 leave=alt+Return
  # Without sound, from the project's root, where RC/ is.
  SDL_AUDIODRIVER=dummy "$program" >/dev/null 2>&1 &
  program_pid=$!
fi

window=""
for _ in $(seq 600); do
  for id in $(xdotool search --name 'Whitepine Dells' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && window=$id
  done
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the demo ended before its window appeared"
  sleep 0.2
done
[ -n "$window" ] || fail "no window titled \"$title\" within two minutes"

# "X Y WIDTH HEIGHT" of the window: its client area under Wine and under the
# window manager alike.
geometry() {
  xdotool getwindowgeometry --shell "$window" 2>/dev/null |
    awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}
# Waits for the window to settle at a size from LEAST to MOST pixels each way
# (the window manager and Wine carry out a change a little later).
await_size() { # LEAST MOST
  local got width height
  for _ in $(seq 150); do
    got=$(geometry)
    read -r _ _ width height <<<"$got"
    [ "${width:-0}" -ge "$1" ] && [ "$width" -le "$2" ] && [ "$height" -ge "$1" ] && [ "$height" -le "$2" ] && return 0
    sleep 0.2
  done
  fail "the window is $width x $height (at ${got% * *}), not from $1 to $2 each way"
}
# The window's outer size is the size asked for: under Wine the caption and
# border take their share of it (about 40 and 3 pixels at twice the density).
frame_share=64
await_size $((window_size - frame_share)) "$window_size"
windowed=$(geometry)
echo "fullscreen_test: window at $windowed"
brightest() { # WIDTH HEIGHT X Y: the brightest channel in that part of the screenshot, 0 to 1
  identify -format '%[fx:maxima]' "$work/screen.png[$1x$2+$3+$4]"
}
# Drawn at the device's pixels, the frame covers the whole client area: its
# top right corner too, which a frame of 600 pixels at the lower left of a
# larger window would leave black. The first frame takes the pictures'
# loading; without a sound device the Windows demo then says so in a message
# box ("Whitepine Dells") and draws on once it is answered.
read -r x y width height <<<"$windowed"
drawn=""
for _ in $(seq 120); do
  for box in $(xdotool search --name '^Whitepine Dells$' 2>/dev/null); do
    xdotool key --window "$box" Return 2>/dev/null
  done
  if import -window root "$work/screen.png" 2>/dev/null &&
    [ "$(brightest 1 1 $((x + width - 1)) "$y")" != 0 ]; then
    drawn=yes
    break
  fi
  sleep 1
done
[ -n "$drawn" ] || fail "the window's top right corner stayed black for two minutes"

xdotool key --window "$window" "$enter" 2>/dev/null
await_size "$screen_height" "$screen_width"
[ "$(geometry)" = "0 0 $screen_width $screen_height" ] || fail "full screen at $(geometry)"
sleep 2
import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
# The largest centred square: the screen's height, with black bars beside it.
left=$(((screen_width - screen_height) / 2))
right=$((left + screen_height - 1))
for bar in "$left 1 0 0" "1 $screen_height $((left - 1)) 0" "1 $screen_height $((right + 1)) 0" \
  "$left 1 $((right + 1)) $((screen_height - 1))"; do
  # shellcheck disable=SC2086
  [ "$(brightest $bar)" = 0 ] || fail "the bar beside the square is not black ($bar)"
done
for edge in "1 $screen_height $left 0" "1 $screen_height $right 0" "$screen_height 1 $left 0" \
  "$screen_height 1 $left $((screen_height - 1))"; do
  # shellcheck disable=SC2086
  [ "$(brightest $edge)" != 0 ] || fail "the square's edge is black ($edge): the scene is not in the centred square"
done
echo "fullscreen_test: $enter made it full screen, the scene in columns $left to $right"

xdotool key --window "$window" "$leave" 2>/dev/null
await_size $((window_size - frame_share)) "$window_size"
[ "$(geometry)" = "$windowed" ] || fail "back at $(geometry), not $windowed"
echo "fullscreen_test: $leave put the window back at $windowed"

xdotool key --window "$window" Escape 2>/dev/null
code=""
for _ in $(seq 150); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    code=0
    wait "$program_pid" || code=$?
    program_pid=""
    break
  fi
  sleep 0.2
done
[ -n "$code" ] || fail "the demo did not end within 30 s of Escape"
[ "$code" -eq 0 ] || fail "the demo exited with code $code"
echo "fullscreen_test: passed"
