#!/usr/bin/env bash
# The Debian packages: what they hold, and the programs unpacked from them into a temporary
# root, started from another folder that holds an unrelated RC/: the demo under a virtual X
# server shows the scene, and whitepine-capture draws a frame with the installed pictures.
# Usage: package_test.sh WHITEPINE.deb WHITEPINE-TOOLS.deb
set -euo pipefail
deb=$1 tools_deb=$2
for tool in dpkg-deb xvfb-run import identify; do
  command -v "$tool" >/dev/null || { echo "package_test: $tool not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*"; exit 1; }

contents() { dpkg-deb -c "$1" | awk '{ print $NF }' | sed 's|^\./|/|'; }
contents "$deb" >"$work/contents"
contents "$tools_deb" >"$work/tools-contents"
for path in /usr/games/whitepine /usr/share/man/man6/whitepine.6.gz \
  /usr/share/whitepine/RC/BG.png /usr/share/whitepine/RC/font_set2/lc_A.png /usr/share/whitepine/RC/font_icon/Qorv.png \
  /usr/share/applications/whitepine.desktop /usr/share/metainfo/org.glimmerax.whitepine.metainfo.xml \
  /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/whitepine.png /usr/share/icons/hicolor/scalable/apps/whitepine.svg \
  /usr/share/doc/whitepine/copyright /usr/share/doc/whitepine/changelog.gz; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
for program in xmplay xmrender whitepine-capture; do
  for path in /usr/bin/$program /usr/share/man/man1/$program.1.gz; do
    grep -qx "$path" "$work/tools-contents" || fail "$path is not in the tools' package"
  done
done
[ "$(grep -c '^/usr/share/whitepine/RC/.*\.png$' "$work/contents")" = 200 ] || fail "the package does not hold the 200 pictures"
# The demo's package needs none of the tools' libraries.
if dpkg-deb -f "$deb" Depends | grep -Eq 'libav|libsndfile|libcairo|libegl'; then
  fail "the demo's package depends on a tool's library: $(dpkg-deb -f "$deb" Depends)"
fi
dpkg-deb -f "$tools_deb" Depends | grep -q "whitepine (= $(dpkg-deb -f "$deb" Version))" || fail "the tools do not depend on the demo's package"

root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$tools_deb" "$root"
grep -qx "Exec=whitepine" "$root/usr/share/applications/whitepine.desktop" || fail "the desktop entry does not start whitepine"
# Another folder, with an RC/ that is not the demo's.
mkdir -p "$work/elsewhere/RC"
echo "not a picture" >"$work/elsewhere/RC/notes.png"
(cd "$work/elsewhere" && "$root/usr/bin/whitepine-capture" --frames 700 --out "$work/frames" >/dev/null 2>"$work/capture.log") ||
  fail "whitepine-capture failed from another folder: $(cat "$work/capture.log")"
identify -format '%[fx:standard_deviation]' "$work/frames/frame_00700.png" | awk '{ exit !($1 > 0.08) }' ||
  fail "whitepine-capture drew a plain frame from another folder"

# Inside a virtual X server as large as the window (no window manager places it
# elsewhere, so white or black alone fails the test): start the demo from the other folder and look
# until the scene shows (the white flash fades by about frame 667).
cat >"$work/look.sh" <<'LOOK'
work=$1 demo=$2
(cd "$work/elsewhere" && exec "$demo" >/dev/null 2>"$work/err.log") &
demo_pid=$!
for ((tries = 0; tries < 45; ++tries)); do
  sleep 2
  kill -0 "$demo_pid" 2>/dev/null || break
  import -window root "$work/screen.png" 2>/dev/null || continue
  identify -format '%[fx:mean] %[fx:standard_deviation]\n' "$work/screen.png" >"$work/measure"
  read -r mean deviation <"$work/measure"
  if awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m > 0.05 && m < 0.85 && d > 0.08) }'; then
    echo yes >"$work/scene"
    break
  fi
done
cp "$work/err.log" "$work/seen.log"
kill "$demo_pid" 2>/dev/null
wait "$demo_pid" 2>/dev/null
exit 0
LOOK
SDL_AUDIODRIVER=dummy timeout 150 xvfb-run -a -s "-screen 0 600x600x24" bash "$work/look.sh" "$work" \
  "$root/usr/games/whitepine" || true

[ -s "$work/seen.log" ] && { cat "$work/seen.log"; fail "the demo complained on stderr"; }
[ -f "$work/scene" ] || fail "no scene within 90 s (last mean and deviation: $(cat "$work/measure" 2>/dev/null))"
echo "package_test: $(cat "$work/contents" "$work/tools-contents" | wc -l) paths; from another folder the unpacked demo showed the scene and whitepine-capture drew it"
