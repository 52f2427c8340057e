#!/usr/bin/env bash
# What a distribution checks in a package: lintian reports no error or warning, and its
# desktop entries (desktop-file-validate) and AppStream metainfo (appstreamcli validate) are clean.
# Usage: lint_test.sh PACKAGE.deb...
set -euo pipefail
for tool in dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "lint_test: $tool not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "lint_test: $*"; status=1; }

for deb in "$@"; do
  lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian $(basename "$deb"): $(grep -v 'root privileges' "$work/lintian")"
  root="$work/$(basename "$deb" .deb)"
  dpkg-deb -x "$deb" "$root"
  for entry in "$root"/usr/share/applications/*.desktop; do
    [ -e "$entry" ] || continue
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "$(basename "$entry"): $out"
  done
  for info in "$root"/usr/share/metainfo/*.xml; do
    [ -e "$info" ] || continue
    appstreamcli validate --no-net --strict --pedantic "$info" >"$work/appstream" 2>&1 || fail "$(basename "$info"): $(cat "$work/appstream")"
  done
done
[ $status -eq 0 ] && echo "lint_test: $# package(s) clean"
exit $status
