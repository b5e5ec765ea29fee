# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build or install the package in a clean
# Debian 12 root. One minimal root is made with debootstrap and kept as a
# tarball (build-deb/debian12-minbase.tar unless ROOT_TARBALL says), so that
# the source build, the second build that checks it is reproducible, the
# install test and the autopkgtest each start from a copy of the same root
# without a debootstrap of their own.
#   new_root          makes a copy in a new folder under /var/tmp, sets root,
#                     mounts /proc and a /dev/shm of its own there
#   in_root COMMAND   runs a command in it as root, without questions
#   drop_root         unmounts and removes it (the caller traps EXIT with it)
# Runs as root, and needs Debian's archive.
ROOT_TARBALL=${ROOT_TARBALL:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-deb/debian12-minbase.tar}
DEBIAN_MIRROR=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
root_mounts=()

root_tarball() {
  [ -s "$ROOT_TARBALL" ] && return 0
  local made
  made=$(mktemp -d /var/tmp/perunoka-debootstrap.XXXXXX)
  chmod 755 "$made"
  echo "making a minimal Debian 12 root with debootstrap"
  if ! debootstrap --variant=minbase bookworm "$made" "$DEBIAN_MIRROR" >"$made.log" 2>&1; then
    tail -20 "$made.log"
    rm -rf --one-file-system "$made" "$made.log"
    return 1
  fi
  mkdir -p "$(dirname "$ROOT_TARBALL")"
  tar -C "$made" -cf "$ROOT_TARBALL.part" . && mv "$ROOT_TARBALL.part" "$ROOT_TARBALL"
  rm -rf --one-file-system "$made" "$made.log"
}

new_root() {
  root_tarball || return 1
  root=$(mktemp -d /var/tmp/perunoka-root.XXXXXX)
  chmod 755 "$root" # mktemp makes it private, and it becomes /
  tar -C "$root" -xf "$ROOT_TARBALL" || return 1
  mount -t proc proc "$root/proc" && root_mounts+=("$root/proc") || return 1
  mkdir -p "$root/dev/shm"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && root_mounts+=("$root/dev/shm") || return 1
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

in_root() { DEBIAN_FRONTEND=noninteractive chroot "$root" "$@"; }

drop_root() {
  local i
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do umount -l "${root_mounts[i]}" 2>/dev/null; done
  root_mounts=()
  [ -z "${root:-}" ] || rm -rf --one-file-system "$root"
  root=
}
