#!/usr/bin/env bash
# Runs the Windows program (build-windows/bin/whitepine.exe) under Wine on a
# virtual X server and checks what a user would see and hear:
#   - every program in its folder needs no DLLs beyond the system's;
#   - the window "[Glimmerax] Whitepine Dells" appears;
#   - once the white flash has faded, it shows the scene (neither blank nor white);
#   - it plays at least 30 seconds of sound in real time, and what it plays
#     is, sample for sample from its first sound, the song as
#     build/bin/xmrender renders resource 100, apart from runs of silence
#     where Wine's sound driver ran dry (those are counted and reported: a
#     player that refilled a block late or early would be heard as another
#     part of the song, which fails);
#   - Escape ends the program with exit code 0.
# Wine's audio goes to a PulseAudio server of the test's own with one null
# sink, which consumes sound at the pace of a sound card; parec records the
# sink's monitor. With --load, two busy processes at normal priority keep
# both cores occupied while the sound is recorded.
# Needs the release and windows builds; builds nothing itself. Leaves nothing
# running: the X server, the sound server, the recorder, the load, the program
# and the wine server are ended on exit.
set -euo pipefail
load=""
case "${1:-}" in
--load) load=yes ;;
"") ;;
*)
  echo "usage: $0 [--load]" >&2
  exit 2
  ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$root/build-windows/bin/whitepine.exe"
xmrender="$root/build/bin/xmrender"
recording_match="$root/build/bin/recording_match"
title="[Glimmerax] Whitepine Dells"

# How long to wait for things that run slowly on a loaded machine (seconds).
WINDOW_WAIT=90
SCENE_WAIT=180
EXIT_WAIT=30
# How much of the sound must match the reference: 30 seconds of 48000 frames
# of 4 bytes; and how long to wait for it beyond that.
AUDIO_SECONDS=30
AUDIO_BYTES=$((48000 * 4 * AUDIO_SECONDS))
AUDIO_WAIT=60

# WINDOWS_SMOKE_KEEP=DIR keeps the recording and the reference there on failure.
fail() {
  echo "windows_smoke: FAILED: $*" >&2
  if [ -n "${WINDOWS_SMOKE_KEEP:-}" ] && [ -n "${work:-}" ]; then
    mkdir -p "$WINDOWS_SMOKE_KEEP" && cp "$work"/*.raw "$work"/*.log "$WINDOWS_SMOKE_KEEP"/ 2>/dev/null
  fi
  exit 1
}

for tool in wine wineserver wineboot Xvfb xdotool import identify cmp x86_64-w64-mingw32-objdump pulseaudio parec \
  pactl; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$exe" ] || fail "$exe is missing (cmake --build --preset windows)"
for program in "$xmrender" "$recording_match"; do
  [ -x "$program" ] || fail "$program is missing (cmake --build --preset release)"
done

# The folder runs on its own: its programs take nothing but system DLLs.
for program in "$(dirname "$exe")"/*.exe; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }'); do
    case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | winmm.dll | msvcrt.dll) ;;
    *) fail "$(basename "$program") needs $dll, which Windows does not have" ;;
    esac
  done
done

work="$(mktemp -d)"
virtual_display_pid=""
program_pid=""
sound_server_pid=""
recorder_pid=""
granter_pid=""
load_pids=()
stop() {  # ends a process of ours and waits for it
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}
cleanup() {
  set +e
  for pid in "${load_pids[@]}"; do stop "$pid"; done
  stop "$program_pid"
  stop "$granter_pid"
  WINEPREFIX="$work/home/wine" wineserver -k 2>/dev/null
  stop "$recorder_pid"
  stop "$sound_server_pid"
  stop "$virtual_display_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

export HOME="$work/home" WINEPREFIX="$work/home/wine" WINEDEBUG=-all
# No Mono or Gecko prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
. "$root/tests/shell_helpers.sh"
sound_server_folder "$work/runtime"

# Wine leaves every thread at the nice value it starts with, whatever priority
# the program asks for: its player thread's time-critical priority and Wine's
# own audio threads' are not granted. What Windows would grant them, the sound
# path is given here when the test may (as root): the sound server, the
# recorder and the wine server run at a nice value well below that of ordinary
# busy processes, and so do the program's threads other than its main thread
# and the renderer's (see grant_priorities).
priority=()
nice -n -10 true 2>/dev/null && priority=(nice -n -10)

sound_server_start smoke "$work/pulse.log" "${priority[@]}" ||
  fail "the sound server did not start: $(tail -n 3 "$work/pulse.log")"
echo "windows_smoke: sound server up, recording its null sink"
"${priority[@]}" parec -d smoke.monitor --format=s16le --rate=48000 --channels=2 --raw "$work/sound.raw" &
recorder_pid=$!

virtual_display_start "$work" || fail "Xvfb did not start"
echo "windows_smoke: X display $DISPLAY"

echo "windows_smoke: preparing a Wine prefix"
timeout 180 "${priority[@]}" wineboot -i >/dev/null 2>&1 || fail "wineboot did not finish"
timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null 2>&1 ||
  fail "could not select Wine's PulseAudio driver"
wineserver -w

if [ -n "$load" ]; then
  for _ in 1 2; do
    (while :; do :; done) &
    load_pids+=($!)
  done
  echo "windows_smoke: two busy processes keep both cores occupied"
fi

# The program finds its pictures (RC\) beside it, in the working folder.
cd "$(dirname "$exe")"
# The sound server keeps 300 ms of the program's sound (its own buffer holds
# 340 ms), not the few periods Wine asks for, so a busy moment does not run it dry.
PULSE_LATENCY_MSEC=300 wine "$exe" >/dev/null 2>&1 &
program_pid=$!
grant_priorities() {  # while the program runs, as its threads appear
  local task
  while kill -0 "$program_pid" 2>/dev/null; do
    for task in /proc/"$program_pid"/task/*; do
      [ "${task##*/}" != "$program_pid" ] || continue
      case "$(cat "$task/comm" 2>/dev/null)" in llvmpipe-*) continue ;; esac
      renice -n -10 -p "${task##*/}" >/dev/null 2>&1
    done
    sleep 0.05
  done
}
if [ ${#priority[@]} -gt 0 ]; then
  grant_priorities &
  granter_pid=$!
fi
started=$SECONDS

window=""
while [ $((SECONDS - started)) -lt $WINDOW_WAIT ]; do
  for id in $(xdotool search --name 'Whitepine Dells' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && window=$id
  done
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 1
done
[ -n "$window" ] || fail "no window titled \"$title\" within $WINDOW_WAIT s"
echo "windows_smoke: window $window after $((SECONDS - started)) s"

# The first frames are white under the flash, which fades by about frame 667;
# frame rates under Wine's software GL vary, so look until the scene shows.
shot="$work/screen.png"
scene=""
while [ $((SECONDS - started)) -lt $SCENE_WAIT ]; do
  sleep 5
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing the scene"
  import -window "$window" "$shot" 2>/dev/null || continue
  # Mean and standard deviation of the pixel values, 0..1 over all channels.
  read -r mean deviation < <(identify -format '%[fx:mean] %[fx:standard_deviation]\n' "$shot")
  echo "windows_smoke: at $((SECONDS - started)) s the picture has mean $mean, deviation $deviation"
  if awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m > 0.05 && m < 0.85 && d > 0.08) }'; then
    scene=yes
    break
  fi
done
[ -n "$scene" ] || fail "the window showed no scene within $SCENE_WAIT s (last: mean $mean, deviation $deviation)"

# Enough sound recorded: the first sound, then AUDIO_SECONDS and three more
# for any silences where the driver ran dry.
recorded=""
while [ $((SECONDS - started)) -lt $((SCENE_WAIT + AUDIO_WAIT)) ]; do
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended while its sound was recorded"
  got_start=$(first_sound "$work/sound.raw")
  if [ -n "$got_start" ] && [ $(($(stat -c %s "$work/sound.raw") - got_start)) -gt $((AUDIO_BYTES + 3 * 192000)) ]; then
    recorded=yes
    break
  fi
  sleep 1
done
[ -n "$recorded" ] || fail "not $AUDIO_SECONDS s of sound within $((SCENE_WAIT + AUDIO_WAIT)) s"
# What the scheduler grants the program's threads.
echo "windows_smoke: the program's threads (count x nice/real-time priority/policy/name):" \
  "$(ps -L -o ni=,rtprio=,cls=,comm= -p "$program_pid" | sort | uniq -c |
    awk '{ printf "%s%s x %s/%s/%s/%s", (NR > 1 ? ", " : ""), $1, $2, $3, $4, $5 }')"
for pid in "${load_pids[@]}"; do stop "$pid"; done
load_pids=()

xdotool key --window "$window" Escape 2>/dev/null
code=""
for _ in $(seq $((EXIT_WAIT * 5))); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    code=0
    wait "$program_pid" || code=$?
    program_pid=""
    break
  fi
  sleep 0.2
done
[ -n "$code" ] || fail "the program did not end within $EXIT_WAIT s of Escape"
[ "$code" -eq 0 ] || fail "the program exited with code $code"
echo "windows_smoke: Escape ended the program with exit code 0"
wineserver -w

stop "$recorder_pid"
recorder_pid=""

# The sound: from the first sound on, AUDIO_SECONDS of the song exactly as
# xmrender renders it (its WAV header skipped), silences apart.
"$xmrender" --seconds $((AUDIO_SECONDS + 10)) @100 "$work/reference.wav" >/dev/null
tail -c +45 "$work/reference.wav" >"$work/reference.raw"
"$recording_match" "$work/sound.raw" "$work/reference.raw" "$AUDIO_SECONDS" >"$work/match.log" ||
  fail "$(cat "$work/match.log")"
echo "windows_smoke: $(cat "$work/match.log")${load:+ (under load)}"
echo "windows_smoke: passed in $SECONDS s"
