#!/bin/sh
# Installs the build into a temporary prefix, then once more with DESTDIR into
# a staging folder, and runs the installed program from each tree, in a
# folder of its own, away from the build.
# Usage: check_install.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/corvander-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

check_tree() {
  root=$1
  [ -x "$root/bin/corvander" ] || fail "no program at $root/bin/corvander"
  [ -f "$root/share/man/man1/corvander.1.gz" ] || fail "no manual page at $root/share/man/man1"
  [ -f "$root/share/doc/corvander/copyright" ] || fail "no copyright file at $root/share/doc/corvander"
  status=0
  shown=$(cd "$work/run" && "$root/bin/corvander" --version) || status=$?
  [ "$status" -eq 0 ] || fail "$root/bin/corvander --version ended with $status"
  [ "$shown" = "corvander $version" ] || fail "$root/bin/corvander --version printed '$shown'"
  [ -z "$(ls -A "$work/run")" ] || fail "--version left files behind"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/corvander >/dev/null
check_tree "$work/stage/opt/corvander"
echo "installed and ran corvander $version from a prefix and from a DESTDIR tree"
