#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a player meets it, in a real X window: under Xvfb with a small
# window manager, driven with xdotool and looked at with ImageMagick.
#   e2e.sh PROGRAM ARTIFACT_DIR DEFAULT_RECORDS
# Screenshots of a failed run are left in ARTIFACT_DIR.
set -uo pipefail
# The window's title is Japanese: xdotool finds it by name, and the program
# writes its old-style name property, only in a UTF-8 locale, which a player's
# desktop has and a bare shell may not.
export LC_ALL=C.UTF-8

program=$1
artifacts=$2
default_records=$3
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
work=$(mktemp -d)
shots="$work/shots"
mkdir -p "$shots"
pids=()

cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  cp "$shots"/*.png "$artifacts"/ 2>/dev/null
  import -window root "$artifacts/screen-at-failure.png" 2>/dev/null
  echo "screenshots kept in $artifacts"
  exit 1
}

# A display of our own, its number chosen by the server.
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768 || { echo "FAIL: Xvfb did not start"; exit 1; }
pids+=($xvfb_pid)
openbox >/dev/null 2>&1 &
pids+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

shot() { import -window root "$shots/$1.png"; }
# Each wait lasts up to five seconds.
POLL_TRIES=50
source "$(dirname "$0")/../support/poll.sh"
# openbox's first start reads the fonts, which takes long on a loaded machine.
POLL_TRIES=200 poll wm_up || fail "the window manager did not start within 20 s"
black_pixels() { # image, geometry
  convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
    awk '/#000000/ { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}
wait_window() {
  for _ in $(seq 50); do
    win=$(xdotool search --onlyvisible --name '^ペルノカ$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  return 1
}
start_game_program() {
  folder=$1
  (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "$program") &
  game=$!
  pids+=($game)
  wait_window || fail "no window titled ペルノカ"
  xdotool windowactivate --sync "$win" 2>/dev/null
}
# The program's windows on the screen: the main window, and a menu or dialog
# while one is open.
windows_shown() { xdotool search --onlyvisible --pid "$game" 2>/dev/null | wc -l; }
menu_opens() { # the key that opens the menu
  local before
  before=$(windows_shown)
  more_windows() { [ "$(windows_shown)" -gt "$before" ]; }
  xdotool key --window "$win" "$1"
  poll more_windows || fail "no menu after $1"
}
# Black pixels on the board, in a fresh shot of the window named $1.
board_black() { import -window "$win" "$shots/$1.png" && black_pixels "$shots/$1.png" "$board"; }
wait_exit() {
  for _ in $(seq 50); do
    kill -0 "$game" 2>/dev/null || { wait "$game"; return $?; }
    sleep 0.1
  done
  fail "the program did not end"
}
check_records() {
  [ -f "$1/qp_data.dat" ] || fail "no qp_data.dat"
  [ "$(stat -c %s "$1/qp_data.dat")" = 240 ] || fail "qp_data.dat is not 240 bytes"
  cmp -s "$1/qp_data.dat" "$default_records" || fail "qp_data.dat is not the default table"
}

# First run: the menu from the keyboard, a game begun and abandoned, Exit.
run1="$work/run1"
mkdir -p "$run1"
start_game_program "$run1"
[ "$(xdotool getwindowname "$win")" = "ペルノカ" ] || fail "title"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
min=$(echo "$hints" | sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p')
max=$(echo "$hints" | sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p')
[ -n "$min" ] && [ "$min" = "$max" ] || fail "the window can be resized ($min / $max)"
width=${min%% by *}
height=${min##* by }
[ "$width" = 639 ] || fail "window width $width"
menu=$((height - 499))
[ "$menu" -gt 0 ] || fail "window height $height leaves no room for the menu bar"
board="639x479+0+$menu"

import -window "$win" "$shots/idle-1.png"
moved() {
  import -window "$win" "$shots/idle-2.png"
  changed=$(compare -metric AE "$shots/idle-1.png" "$shots/idle-2.png" null: 2>&1)
  [ "${changed%%.*}" -gt 100 ]
}
poll moved || fail "the idle animation does not move ($changed pixels changed)"

menu_opens alt+k
shot menu-open
xdotool key --window "$win" s
# One number on the white board, then the click that covers it.
number_shown() { n=$(board_black showing); [ "$n" -gt 50 ] && [ "$n" -lt 5000 ]; }
poll number_shown || fail "no number after 開始 ($n black pixels)"
xdotool mousemove --window "$win" 5 $((menu + 5)) click 1
one_box() { boxes=$(board_black covered); [ "$boxes" -gt 5000 ] && [ "$boxes" -lt 7000 ]; }
poll one_box || fail "one covered box expected, $boxes black pixels"

menu_opens alt+k
xdotool key --window "$win" t
table_back() {
  import -window "$win" "$shots/abandoned.png"
  table=$(black_pixels "$shots/abandoned.png" "639x40+0+$menu")
  [ "$table" -gt 500 ]
}
poll table_back || fail "the hall of fame is not back after 最初から"

menu_opens alt+k
xdotool key --window "$win" x
wait_exit || fail "exit code $? after ペルノカの終了"
check_records "$run1"

# Second run: a second start in the same folder brings the running copy's
# window back from the task bar and leaves; then the close box.
run2="$work/run2"
mkdir -p "$run2"
start_game_program "$run2"
xdotool windowminimize --sync "$win" || fail "the window could not be minimised"
(cd "$run2" && exec env QT_QPA_PLATFORM=xcb "$program") &
second=$!
for _ in $(seq 50); do kill -0 $second 2>/dev/null || break; sleep 0.1; done
kill -0 $second 2>/dev/null && { kill $second; fail "the second start did not leave"; }
wait $second || fail "the second start ended with $?"
for _ in $(seq 50); do
  [ "$(xwininfo -id "$win" | awk '/Map State/ { print $3 }')" = IsViewable ] && break
  sleep 0.1
done
[ "$(xwininfo -id "$win" | awk '/Map State/ { print $3 }')" = IsViewable ] ||
  fail "the running copy's window did not come back"
wmctrl -c 'ペルノカ' || fail "wmctrl could not close the window"
wait_exit || fail "exit code $? after the close box"
check_records "$run2"

# Last run, as it ends the display: the X server goes away under the program,
# after the level was changed in the options. The game still shuts down as the
# close box would have it: no crash, and the new level is in the file.
run3="$work/run3"
mkdir -p "$run3"
start_game_program "$run3"
menu_opens alt+k
xdotool key --window "$win" o
options_shown() { dialog=$(xdotool search --onlyvisible --name 'オプション' | head -n 1); [ -n "$dialog" ]; }
poll options_shown || fail "no options dialog"
# Its title bar reads its own caption, with nothing of the program's name added.
title=$(xprop -id "$dialog" _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME(UTF8_STRING) = "オプション"' ] ||
  fail "the options dialog's title is $title"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool mousemove --window "$dialog" 44 40 click 1 # the slider's top: 易しい
xdotool key --window "$dialog" Return
options_gone() { ! xdotool search --onlyvisible --name 'オプション' >/dev/null 2>&1; }
poll options_gone || fail "the options dialog did not close"
kill "${pids[0]}"
wait_exit
code=$?
[ "$code" -lt 128 ] || fail "the program crashed (exit code $code) when the display went away"
[ "$(od -An -tu1 -j236 -N1 "$run3/qp_data.dat" | tr -d ' ')" = 1 ] ||
  fail "the level chosen before the display went away is not in qp_data.dat"

echo "1 passed, 0 failed"
