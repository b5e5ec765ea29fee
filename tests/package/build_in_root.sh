# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by tools/package and tests/package/reproducible.sh: the build of
# the source and binary packages in a Debian root ($root, from
# tests/support/debian_root.sh), as an unprivileged user.
#   prepare_build_root ORIG_TARBALL
#       unpacks the upstream tarball in the root as /build/perunoka_VERSION.orig.tar.xz
#       and installs build-essential and the build dependencies, nothing else
#   build_in_root first|second OUTDIR
#       unpacks and builds it once with dpkg-buildpackage and copies what the
#       build made to OUTDIR. The two builds differ in all that Debian's
#       rebuilders vary: the source path, the user and group ids, HOME, the
#       time zone, the locale, the host name, the umask, the number of jobs
#       and the files' modification times.

prepare_build_root() {
  local orig=$1
  mkdir -p "$root/build"
  cp "$orig" "$root/build/"
  mkdir "$root/build/control"
  tar -C "$root/build/control" -xJf "$orig" --wildcards --strip-components=1 '*/debian'
  in_root apt-get update -qq || return 1
  in_root apt-get build-dep -y -qq --no-install-recommends /build/control >"$root/build/deps.log" 2>&1 ||
    { tail -20 "$root/build/deps.log"; return 1; }
  rm -rf "$root/build/control"
}

build_in_root() {
  local which=$1 outdir=$2 cores
  cores=$(nproc)
  local dir user uid gid home zone locale umask host jobs
  if [ "$which" = first ]; then
    dir=/build/first uid=1001 gid=1001 home=/nonexistent/first-build zone=Etc/GMT+12
    locale=C.UTF-8 umask=022 host=perunoka-first jobs=$cores
  else
    dir=/build/second/with/a/longer/path uid=2002 gid=3003 home=/nonexistent/second-build
    zone=Etc/GMT-14 locale=et_EE.UTF-8 umask=002 host=perunoka-second
    jobs=$((cores > 2 ? cores / 2 : cores + 1))
  fi
  user=builder-$which
  in_root groupadd -g "$gid" "$user" && in_root useradd -M -d "$home" -u "$uid" -g "$gid" "$user" || return 1
  mkdir -p "$root$dir"
  local orig
  orig=$(basename "$root"/build/perunoka_*.orig.tar.xz)
  cp "$root/build/$orig" "$root$dir/"
  local upstream=${orig#perunoka_}
  upstream=${upstream%.orig.tar.xz}
  tar -C "$root$dir" -xJf "$root$dir/$orig"
  # A clone made later: every file of the tree has another time than the one
  # git archive gave it.
  [ "$which" = first ] || find "$root$dir/perunoka-$upstream" -exec touch -h -d '1 hour ago' {} +
  chown -R "$uid:$gid" "$root$dir"
  unshare --uts sh -c 'hostname "$1" && shift && exec "$@"' sh "$host" \
    chroot --userspec="$uid:$gid" "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" \
    USER="$user" LOGNAME="$user" TZ="$zone" LANG="$locale" LC_ALL="$locale" \
    DEB_BUILD_OPTIONS="parallel=$jobs" \
    sh -c 'umask "$1" && cd "$2" && exec dpkg-buildpackage -us -uc' sh "$umask" "$dir/perunoka-$upstream" \
    >"$outdir/build-$which.log" 2>&1 || { tail -40 "$outdir/build-$which.log"; return 1; }
  find "$root$dir" -maxdepth 1 -type f -name 'perunoka*' ! -name "$orig" -exec cp {} "$outdir/" \;
}
