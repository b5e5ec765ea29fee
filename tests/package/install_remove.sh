#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package on a clean Debian 12: a minimal root made with debootstrap
# (tests/support/debian_root.sh), the .deb installed there with apt, which
# must pull in every library, font and plugin the game needs, Qt's Japanese
# translation among them. A player
# starts the game from its menu entry on an X server of the host's, in
# Japanese (no locale set) and then in English (LANG=en_US.UTF-8), and quits
# it with SIGTERM; removing and purging the package must leave the player's
# records in place.
#   install_remove.sh PACKAGE.deb
# Runs as root, and needs Debian's archive.
set -uo pipefail

deb=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
pids=()
source "$here/../support/debian_root.sh"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  drop_root
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
source "$here/../support/poll.sh"

new_root || fail "no minimal Debian 12 root"

echo "installing $(basename "$deb") without recommended packages"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq || fail "apt-get update in the root"
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 ||
  { tail -20 "$root/tmp/install.log"; fail "the package did not install"; }
missing=$(in_root ldd /usr/games/perunoka | grep 'not found')
[ -z "$missing" ] || fail "libraries missing after the install: $missing"
for file in /usr/share/perunoka/translations/perunoka_en.qm /usr/share/perunoka/Qp_help.hlp \
  /usr/share/perunoka/Qp_help_en.hlp /usr/share/qt6/translations/qtbase_ja.qm; do
  [ -s "$root$file" ] || fail "$file is not installed"
done

# The host's X server, its socket shared with the root.
source "$here/../support/xvfb.sh"
start_xvfb 1024x768 || fail "Xvfb did not start"
pids+=($xvfb_pid)
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && root_mounts+=("$root/tmp/.X11-unix") ||
  fail "could not share the X socket"

# What the desktop runs for the menu entry: its Exec line, without field codes.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/perunoka.desktop")
command=${exec_line%% %*}
[ -x "$root$command" ] || fail "the menu entry runs $command, which is not installed"
in_root useradd --create-home player || fail "no player account"
records=/home/player/.local/share/perunoka/qp_data.dat

# play_once TITLE [VARIABLE=VALUE...]: starts the game as the menu entry
# does, with the environment given, waits for its window under TITLE and
# ends it with SIGTERM, which must save the records.
play_once() {
  local title=$1
  shift
  echo "starting the game as the menu entry does: $exec_line $*"
  chroot --userspec=player:player "$root" env -i HOME=/home/player DISPLAY="$DISPLAY" \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games QT_QPA_PLATFORM=xcb "$@" "$command" &
  game=$!
  pids+=($game)
  window_up() {
    local win
    win=$(xdotool search --onlyvisible --class '^perunoka$' 2>/dev/null | head -n 1)
    # xprop writes the Japanese title as itself only in a UTF-8 locale.
    [ -n "$win" ] && LC_ALL=C.UTF-8 xprop -id "$win" _NET_WM_NAME | grep -q "\"$title\""
  }
  poll window_up || fail "no window titled $title"
  [ -f "$root$records" ] || fail "no records file in the player's data folder"
  kill -TERM "$game"
  wait "$game"
  status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status after SIGTERM"
  echo "the window came up as $title; SIGTERM saved $records"
}
play_once ペルノカ
play_once Perunoka LANG=en_US.UTF-8
saved=$(md5sum <"$root$records")

in_root apt-get purge -y -qq perunoka >/dev/null 2>&1 || fail "the package did not purge"
[ ! -e "$root/usr/games/perunoka" ] || fail "the program is still there after the purge"
[ "$(md5sum <"$root$records")" = "$saved" ] || fail "the purge touched the player's records"
echo "removed and purged; the player's records are still there"
echo "PASS"
