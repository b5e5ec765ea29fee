#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's own tests (debian/tests) as Debian's CI runs them: autopkgtest
# installs the .debs that tools/package built, and what the tests depend on,
# in a copy of the clean Debian 12 root, and runs them there. The
# screenshots they take are kept in build-deb/autopkgtest/artifacts.
#   autopkgtest.sh BUILD_DEB_FOLDER
# Runs as root, and needs Debian's archive.
set -uo pipefail
out=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../support/debian_root.sh"
fail() {
  echo "FAIL: $*"
  exit 1
}
trap drop_root EXIT
new_root || fail "no Debian root"
in_root apt-get update -qq || fail "apt-get update in the root"
changes=$(ls "$out"/perunoka_*_amd64.changes "$out"/perunoka_*_"$(dpkg --print-architecture)".changes 2>/dev/null | head -n 1)
[ -n "$changes" ] || fail "no .changes in $out"
rm -rf "$out/autopkgtest"
autopkgtest --output-dir "$out/autopkgtest" --timeout-test=60 "$changes" -- chroot "$root"
status=$?
[ $status -eq 0 ] || fail "autopkgtest ended with $status (see $out/autopkgtest/log)"
ls "$out/autopkgtest/artifacts/"*.png >/dev/null 2>&1 || fail "the test kept no screenshot"
echo "1 passed, 0 failed"
