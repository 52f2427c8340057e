#!/usr/bin/env bash
# The Debian package: what it holds, and the demo unpacked from it into a
# temporary root, started from another folder under a virtual X server,
# finds its pictures and shows the scene.
# Usage: package_test.sh WHITEPINE.deb
set -euo pipefail
deb=$1
for tool in dpkg-deb xvfb-run import identify; do
  command -v "$tool" >/dev/null || { echo "package_test: $tool not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*"; exit 1; }

dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/whitepine /usr/bin/xmplay /usr/bin/xmrender /usr/bin/capture \
  /usr/share/whitepine/RC/BG.png /usr/share/whitepine/RC/font_set2/lc_A.png /usr/share/whitepine/RC/font_icon/Qorv.png \
  /usr/share/applications/whitepine.desktop /usr/share/metainfo/org.glimmerax.whitepine.metainfo.xml \
  /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/whitepine.png /usr/share/icons/hicolor/scalable/apps/whitepine.svg \
  /usr/share/doc/whitepine/copyright; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
[ "$(grep -c '^/usr/share/whitepine/RC/.*\.png$' "$work/contents")" = 200 ] || fail "the package does not hold the 200 pictures"
for field in Package Version Description; do
  dpkg-deb -f "$deb" "$field" | grep -q . || fail "the package has no $field"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
grep -qx "Exec=whitepine" "$root/usr/share/applications/whitepine.desktop" || fail "the desktop entry does not start whitepine"
mkdir "$work/elsewhere"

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
  "$root/usr/bin/whitepine" || true

[ -s "$work/seen.log" ] && { cat "$work/seen.log"; fail "the demo complained on stderr"; }
[ -f "$work/scene" ] || fail "no scene within 90 s (last mean and deviation: $(cat "$work/measure" 2>/dev/null))"
echo "package_test: $(wc -l <"$work/contents") paths; the unpacked demo showed the scene from another folder"
