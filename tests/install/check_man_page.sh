#!/bin/sh
# Renders the manual page as man does, with groff's warnings on, and fails on
# any warning; its header must name the project's version.
# Usage: check_man_page.sh PAGE VERSION
set -eu
page=$1
version=$2
command -v man >/dev/null || { echo "man is missing: install man-db and groff-base" >&2; exit 1; }
unset COLUMNS
status=0
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
  echo "man --warnings -l $page (status $status):" >&2
  echo "$warnings" >&2
  exit 1
fi
if ! grep -q "^\.TH .*\"corvander $version\"" "$page"; then
  echo "the header of $page does not name corvander $version:" >&2
  grep '^\.TH' "$page" >&2
  exit 1
fi
