#!/usr/bin/env bash
# The demo started where no RC folder is found and with no sound device, under
# a virtual X server, must say each in one line of its own on stderr (nothing
# from the sound library) and go on running.
# Usage: demo_pictures_test.sh WHITEPINE
set -euo pipefail
demo=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$demo" "$work/whitepine"  # a copy, so that no installed RC is found next to it either

# In a session of its own, so that the demo and the X server end with it.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 setsid bash -c 'cd "$1" && exec xvfb-run -a ./whitepine' _ "$work" >"$work/out.log" 2>"$work/err.log" &
running=$!
for ((tenths = 0; tenths < 300; ++tenths)); do
    grep -q "without music" "$work/err.log" && break
    kill -0 "$running" 2>/dev/null || break
    sleep 0.1
done
sleep 0.5
still_running=yes
kill -0 "$running" 2>/dev/null || still_running=no
cp "$work/err.log" "$work/seen.log"  # before the X server goes away under it
kill -- -"$running" 2>/dev/null || true
wait "$running" 2>/dev/null || true

# The music starts within the first frame, the pictures are checked after it.
expected="whitepine: no sound device; the demo runs on without music
whitepine: 202 of 202 pictures could not be read (RC/font_icon/Qorv.png, RC/Flake_1.png, RC/Flake_2.png, ...); run it from the folder that holds RC"
if [ "$(cat "$work/seen.log")" != "$expected" ]; then
    echo "stderr was:"
    cat "$work/seen.log"
    echo "expected the lines:"
    echo "$expected"
    exit 1
fi
[ "$still_running" = yes ] || { echo "the demo ended instead of running on"; exit 1; }
echo "the demo named its missing pictures and sound device and ran on"
