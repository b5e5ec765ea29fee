#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package builds reproducibly: a second build of the source that
# tools/package built, in the root it built in (named in build-deb/build-root,
# else a new one with the build dependencies), must give the same .deb files
# byte for byte, although it differs in all that Debian's rebuilders vary:
# another source path, user and group, HOME, time zone (Etc/GMT-14 against
# Etc/GMT+12), locale (et_EE.UTF-8 against C.UTF-8), host name, umask, number
# of jobs, and a tree whose files all have other modification times.
#   reproducible.sh BUILD_DEB_FOLDER
# Runs as root, and needs Debian's archive.
set -uo pipefail
out=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../support/debian_root.sh"
source "$here/build_in_root.sh"
fail() {
  echo "FAIL: $*"
  exit 1
}
trap drop_root EXIT

root=$(cat "$out/build-root" 2>/dev/null)
if [ -z "$root" ] || [ ! -d "$root/build" ]; then
  root=
  new_root || fail "no Debian root"
  prepare_build_root "$out"/perunoka_*.orig.tar.xz || fail "the build dependencies did not install"
else
  # The root is ours now: its mounts go with it.
  root_mounts=("$root/dev/shm" "$root/proc")
  rm -f "$out/build-root"
fi
# The second build's locale, which a root with only the build dependencies
# lacks (glibc would quietly fall back to C).
in_root apt-get install -y -qq --no-install-recommends locales >/dev/null 2>&1 ||
  fail "locales did not install"
in_root localedef -i et_EE -c -f UTF-8 et_EE.UTF-8 || fail "no et_EE.UTF-8 locale"

second="$out/second-build"
rm -rf "$second"
mkdir -p "$second"
echo "building again with other paths, ids, zone, locale, host name, umask, jobs and times"
build_in_root second "$second" || fail "the second build"

compared=0 differ=()
for deb in "$out"/*.deb; do
  name=$(basename "$deb")
  [ -f "$second/$name" ] || fail "the second build made no $name"
  compared=$((compared + 1))
  cmp -s "$deb" "$second/$name" && continue
  differ+=("$name")
  echo "--- $name differs; the files inside that differ:"
  for build in first second; do
    mkdir -p "$second/unpacked-$build/$name"
    [ "$build" = first ] && from=$deb || from=$second/$name
    dpkg-deb -R "$from" "$second/unpacked-$build/$name"
  done
  diff -rq "$second/unpacked-first/$name" "$second/unpacked-second/$name"
  diff <(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time) \
    <(dpkg-deb --fsys-tarfile "$second/$name" | tar -tv --full-time)
done
[ "$compared" -gt 0 ] || fail "no .deb in $out to compare"
[ ${#differ[@]} -eq 0 ] || fail "not reproducible: ${differ[*]}"
echo "the $compared .deb files of both builds are the same byte for byte"
echo "1 passed, 0 failed"
