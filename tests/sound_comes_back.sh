#!/usr/bin/env bash
# The demo (build/bin/whitepine) plays on a virtual X server through a
# PulseAudio server of the test's own; the server is ended under it and
# started again, as when a sound server restarts or a headset is unplugged
# and plugged in again. The demo must run on, say once on stderr that the
# sound went and once that it came back, and be heard on the new server
# within 3 seconds, playing on from some point of the song sample for
# sample (build/bin/xmrender @100 renders the reference; the player checks
# of tests/music show that no block is stale or skipped).
# Needs the release build; builds nothing itself. Leaves nothing running.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="$root/build/bin/whitepine"
xmrender="$root/build/bin/xmrender"
recording_match="$root/build/bin/recording_match"
BACK_WITHIN=3 # seconds from the new server's start to the song's sound on it
COMPARED=2    # seconds of the song compared after that

fail() {
  echo "sound_comes_back: FAILED: $*" >&2
  [ -f "${work:-}/demo.err" ] && sed 's/^/  demo: /' "$work/demo.err" >&2
  exit 1
}
for tool in Xvfb pulseaudio pactl parec cmp; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
for program in "$demo" "$xmrender" "$recording_match"; do
  [ -x "$program" ] || fail "$program is missing (cmake --build --preset release)"
done

work="$(mktemp -d)"
virtual_display_pid="" demo_pid="" recorder_pid="" sound_server_pid=""
stop() { # ends a process of ours and waits for it
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null || true
}
cleanup() {
  set +e
  stop "$demo_pid"
  stop "$recorder_pid"
  stop "$sound_server_pid"
  stop "$virtual_display_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
export HOME="$work"
. "$root/tests/shell_helpers.sh"
sound_server_folder "$work/runtime"
sound_server_start demo "$work/pulse1.log" || fail "the sound server did not start: $(tail -n 3 "$work/pulse1.log")"

virtual_display_start "$work" || fail "Xvfb did not start"

# From the project root, where the pictures are.
cd "$root"
SDL_AUDIODRIVER=pulseaudio "$demo" >/dev/null 2>"$work/demo.err" &
demo_pid=$!
playing=""
for _ in $(seq 600); do # the first frame decodes every picture: slow on a busy machine
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended before it played"
  [ -n "$(pactl list short sink-inputs 2>/dev/null)" ] && playing=yes && break
  sleep 0.1
done
[ -n "$playing" ] || fail "the demo's sound never reached the server"
sleep 2

echo "sound_comes_back: the demo plays; ending the sound server under it"
stop "$sound_server_pid"
sound_server_pid=""
for _ in $(seq 50); do
  grep -q "sound device is gone" "$work/demo.err" && break
  sleep 0.1
done
grep -q "sound device is gone" "$work/demo.err" || fail "the demo did not say that its sound went"
sleep 2 # a while without any server: the player keeps looking
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended without its sound server"

sound_server_start demo "$work/pulse2.log" || fail "the sound server did not start again"
parec -d demo.monitor --format=s16le --rate=48000 --channels=2 --raw "$work/after.raw" &
recorder_pid=$!
bytes=$(((BACK_WITHIN + COMPARED + 1) * 192000))
for _ in $(seq 150); do
  [ "$(stat -c %s "$work/after.raw" 2>/dev/null || echo 0)" -ge "$bytes" ] && break
  sleep 0.1
done
stop "$recorder_pid"
recorder_pid=""
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended after its sound server came back"

start=$(first_sound "$work/after.raw")
[ -n "$start" ] || fail "no sound on the new server"
after_ms=$((start * 1000 / 192000))
echo "sound_comes_back: the song is heard on the new server $after_ms ms after it started"
[ "$after_ms" -le $((BACK_WITHIN * 1000)) ] || fail "the sound came back after $after_ms ms, not within $BACK_WITHIN s"
grep -q "sound device is back" "$work/demo.err" || fail "the demo did not say that its sound came back"
[ "$(wc -l <"$work/demo.err")" = 2 ] || fail "the demo said more than one line each way"

"$xmrender" --seconds 300 @100 "$work/reference.wav" >/dev/null
tail -c +45 "$work/reference.wav" >"$work/reference.raw"
"$recording_match" --anywhere "$work/after.raw" "$work/reference.raw" "$COMPARED" >"$work/match.log" ||
  fail "$(cat "$work/match.log")"
sed 's/^/sound_comes_back: /' "$work/match.log"
echo "sound_comes_back: passed"
