#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a Wayland client, under weston's headless backend: the idle
# screen appears on weston's output, a menu command works, and SIGTERM saves
# the records.
#   wayland.sh PROGRAM TABLE_REFERENCE DEFAULT_RECORDS ARTIFACT_DIR
# Weston's screenshooter (it needs --debug) takes the whole output; the
# command goes through the accessibility bus, since the headless backend has
# no input devices. Screenshots of a failed run are left in ARTIFACT_DIR.
set -uo pipefail

program=$1
table_reference=$2
default_records=$3
artifacts=$4
here=$(dirname "$0")
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png

if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
  echo "SKIPPED: needs qt6-wayland"
  exit 0
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  cp "$work"/shots/*.png "$artifacts"/ 2>/dev/null
  [ -f "$work/weston.log" ] && cp "$work/weston.log" "$artifacts"/
  echo "screenshots kept in $artifacts"
  exit 1
}
source "$here/../support/poll.sh"

# A runtime folder, a session bus and a compositor of our own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/shots" "$work/game"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid" ||
  fail "no session bus"
pids+=("$(cat "$work/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
export WAYLAND_DISPLAY=perunoka-test
weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=768 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
socket_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; }
poll socket_up || fail "weston did not start"

table="$work/table.ppm"
"$table_reference" "$table" || fail "no table to look for"

# The program, on the default records with a sound setting of 2: it plays
# with the sound on and saves the setting as 1.
seed() { printf '\x02' | dd of="$1" bs=1 seek=220 conv=notrunc status=none; }
cp "$default_records" "$work/game/qp_data.dat"
seed "$work/game/qp_data.dat"
cp "$work/game/qp_data.dat" "$work/seeded.dat"
(cd "$work/game" && exec env QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$program") &
game=$!
pids+=($game)

shot=0
take_shot() { # leaves the whole output in $work/screen.ppm
  local png
  rm -f "$work"/shots/wayland-screenshot-*.png
  (cd "$work/shots" && weston-screenshooter >/dev/null 2>&1) || return 1
  png=$(ls "$work"/shots/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [ -n "$png" ] || return 1
  shot=$((shot + 1))
  mv "$png" "$work/shots/$shot.png"
  convert "$work/shots/$shot.png" "$work/screen.ppm"
}
table_at() { # [X Y]: prints where the board is when the table shows there
  take_shot && place=$("$here/find_table.py" "$work/screen.ppm" "$table" "$@" 2>"$work/found")
}
poll table_at || fail "the idle screen did not appear"
read -r board_x board_y <<<"$place"
echo "the idle screen is on weston's output, its board at $board_x,$board_y ($(cat "$work/found"))"

menu() { "$here/menu_command.py" "$@" 2>/dev/null; }
poll menu enabled 開始 || fail "開始 is not enabled on the idle screen"
menu press 開始 || fail "開始 could not be pressed"
game_menus() { ! menu enabled 開始 && menu enabled 最初から; }
poll game_menus || fail "開始 did not start a game: the menu did not change"
table_gone() { take_shot && ! "$here/find_table.py" "$work/screen.ppm" "$table" "$board_x" "$board_y" 2>/dev/null; }
poll table_gone || fail "the table stayed on the board after 開始"
# The one box of the first round, covered: black where the white board was.
covered() {
  take_shot || return 1
  local black
  black=$(convert "$work/shots/$shot.png" -crop "639x479+$board_x+$board_y" +repage \
    -format %c histogram:info:- | awk '/#000000/ { gsub(":", "", $1); n += $1 } END { print n + 0 }')
  [ "$black" -ge 3000 ]
}
poll covered || fail "no covered box on the board"
echo "開始 through the menu started a game, and its box was covered"

cmp -s "$work/game/qp_data.dat" "$work/seeded.dat" || fail "the records were written before the end"
kill -TERM "$game"
wait "$game"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM"
saved=$(cmp -l "$work/seeded.dat" "$work/game/qp_data.dat" 2>&1)
[ "$saved" = "221   2   1" ] || fail "SIGTERM did not save the records as loaded: ${saved:-unchanged}"
echo "SIGTERM saved the records"
echo "PASS"
