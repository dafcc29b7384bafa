#!/bin/sh
# What a newcomer does: a fresh clone, scripts/run (whose program, given no
# input, stops at the title), then cmake --install, which must find all it
# needs in the build that scripts/run made.
# Usage: check_run_then_install.sh SOURCE_DIR
set -eu
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/corvander-clone-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/run.log" ] && tail -n 20 "$work/run.log" >&2
  exit 1
}

git clone --quiet --no-hardlinks "$source" "$work/clone" || fail "cannot clone $source"
status=0
(cd "$work/clone" && bash scripts/run </dev/null >"$work/run.log" 2>&1) || status=$?
[ "$status" -eq 100 ] || fail "scripts/run ended with $status, not the end of input (100)"
[ -f "$work/clone/play/corvande.dat" ] || fail "scripts/run made no play/corvande.dat"
cmake --install "$work/clone/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 3 "$work/install.log")"
for file in bin/corvander share/man/man1/corvander.1.gz share/doc/corvander/copyright \
  share/doc/corvander/changelog.gz; do
  [ -f "$work/prefix/$file" ] || fail "cmake --install put no $file under the prefix"
done
echo "a fresh clone ran scripts/run, then installed"
