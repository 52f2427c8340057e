#!/usr/bin/env bash
# The Windows .zip: one folder holding whitepine.exe with the 200 pictures in RC\ beside it.
# Usage: zip_contents_test.sh WHITEPINE.zip
set -euo pipefail
zip=$1
listing=$(cmake -E tar tf "$zip")
folder=$(basename "$zip" .zip)
grep -qx "$folder/whitepine.exe" <<<"$listing" || { echo "zip_contents_test: no $folder/whitepine.exe in $zip"; exit 1; }
pictures=$(grep -c "^$folder/RC/.*\.png$" <<<"$listing" || true)
[ "$pictures" = 200 ] || { echo "zip_contents_test: $pictures pictures in $folder/RC, not 200"; exit 1; }
echo "zip_contents_test: $folder/whitepine.exe with 200 pictures in RC"
