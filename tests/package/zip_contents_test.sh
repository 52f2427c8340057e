#!/usr/bin/env bash
# The Windows .zip: one folder holding whitepine.exe with the 200 pictures in RC\ beside it, a
# README.txt and the licence; the program carries its icon and version information.
# Usage: zip_contents_test.sh WHITEPINE.zip
set -euo pipefail
zip=$(realpath "$1")
fail() { echo "zip_contents_test: $*"; exit 1; }
listing=$(cmake -E tar tf "$zip")
folder=$(basename "$zip" .zip)
for file in whitepine.exe README.txt LICENSE.txt; do
  grep -qx "$folder/$file" <<<"$listing" || fail "no $folder/$file in $zip"
done
pictures=$(grep -c "^$folder/RC/.*\.png$" <<<"$listing" || true)
[ "$pictures" = 200 ] || fail "$pictures pictures in $folder/RC, not 200"

# The resources as the resource compiler reads them back from the program.
windres=x86_64-w64-mingw32-windres
command -v "$windres" >/dev/null || { echo "zip_contents_test: $windres not installed: resources not checked"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
"$windres" -i "$work/$folder/whitepine.exe" -O rc >"$work/resources.rc"
grep -q "ICON" "$work/resources.rc" || fail "whitepine.exe has no icon"
version=${folder#whitepine-}
version=${version%-windows}
grep -q "\"ProductVersion\", \"$version\"" "$work/resources.rc" || fail "whitepine.exe has no version $version"
echo "zip_contents_test: $folder/whitepine.exe with its icon and version, README.txt, LICENSE.txt and 200 pictures in RC"
