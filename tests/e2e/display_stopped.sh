#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server stops (SIGSTOP) in the middle of a showing phase, under a game
# in a real window. Two runs:
#  - the server goes on after the display time is over: the game went on
#    meanwhile, the screen shows the covered box, and the round's row has no
#    shown time, since the cover's present went unconfirmed;
#  - the program gets SIGTERM while the server is still stopped: the records
#    are saved within two seconds, and the program is gone, or goes, once the
#    server goes on.
#   display_stopped.sh PROGRAM DEFAULT_RECORDS PRESENTER
# PRESENTER is x11-shm (the board's own window fed from shared memory) or qt
# (Qt's backing store, with QT_XCB_NO_MITSHM=1).
set -uo pipefail

program=$1
default_records=$2
presenter=$3
work=$(mktemp -d)
pids=()

cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill -CONT "$xvfb_pid" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($presenter): $*"
  cat "$work"/*/program.log 2>/dev/null
  exit 1
}

case $presenter in
x11-shm) qt_env=() ;;
qt) qt_env=(QT_XCB_NO_MITSHM=1) ;;
*) fail "unknown presenter" ;;
esac

source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768 || fail "Xvfb did not start"
pids+=("$xvfb_pid")
openbox >/dev/null 2>&1 &
pids+=($!)
POLL_TRIES=50
source "$(dirname "$0")/../support/poll.sh"
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll wm_up || fail "the window manager did not start"

black_pixels() { # image, geometry
  convert "$1" -crop "$2" +repage -format %c histogram:info:- 2>/dev/null |
    awk '/#000000/ { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}
board_black() { import -window "$win" "$work/shot.png" && black_pixels "$work/shot.png" "$board"; }
number_shown() { n=$(board_black); [ "$n" -gt 50 ] && [ "$n" -lt 5000 ]; }
one_box() { n=$(board_black); [ "$n" -gt 5000 ] && [ "$n" -lt 7000 ]; }
windows_shown() { xdotool search --onlyvisible --pid "$game" 2>/dev/null | wc -l; }
sound_byte() { od -An -tu1 -j220 -N1 "$1/qp_data.dat" 2>/dev/null | tr -d ' '; }
server_state() { awk '{ print $3 }' "/proc/$xvfb_pid/stat"; }

# Starts the program in folder $1 with records that its save changes: a sound
# value of 7 (read as on) is written back as 1. The easy level shows the one
# number of the first round for 1200 ms.
start_game() {
  folder=$1
  mkdir -p "$folder"
  cp "$default_records" "$folder/qp_data.dat"
  printf '\x07' | dd of="$folder/qp_data.dat" bs=1 seek=220 conv=notrunc status=none
  printf '\x01' | dd of="$folder/qp_data.dat" bs=1 seek=236 conv=notrunc status=none
  (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "${qt_env[@]}" "$program" 2>program.log) &
  game=$!
  pids+=("$game")
  found() { win=$(wmctrl -l 2>/dev/null | awk '$NF == "ペルノカ" { print $1; exit }'); [ -n "$win" ]; }
  poll found || fail "no window titled ペルノカ"
  local height
  height=$(xwininfo -id "$win" | awk '/Height:/ { print $2 }')
  board="639x479+0+$((height - 499))"
  # The board has a window of its own only on the X11 presenter.
  local own=no
  xwininfo -tree -id "$win" | grep -q ' 639x479+' && own=yes
  [ "$own" = "$([ "$presenter" = x11-shm ] && echo yes || echo no)" ] ||
    fail "the board is not shown by the $presenter presenter"
  xdotool windowactivate --sync "$win" 2>/dev/null
  local before
  before=$(windows_shown)
  menu_open() { [ "$(windows_shown)" -gt "$before" ]; }
  xdotool key --window "$win" alt+k
  poll menu_open || fail "the menu did not open"
  xdotool key --window "$win" s
  POLL_TRIES=10 poll number_shown || fail "no number on the board after 開始 ($n black pixels)"
  kill -STOP "$xvfb_pid"
  stopped() { [ "$(server_state)" = T ]; }
  poll stopped || fail "the X server did not stop"
}

wait_exit() { # tries of 0.1 s
  for _ in $(seq "$1"); do
    kill -0 "$game" 2>/dev/null || {
      wait "$game"
      return $?
    }
    sleep 0.1
  done
  fail "the program did not end"
}

# The server stops for longer than the number is shown; the game covers it
# meanwhile, and the screen shows the box once the server goes on. The
# numbers stayed on the stopped screen for the two seconds: the row says so,
# or, where the cover's present was not confirmed, gives no time; never the
# display time the game had planned. On a loaded machine the stop may come
# only after the cover went out, which the row then rightly times at the
# display time: that try proves nothing, and the game is played again.
for attempt in 1 2 3; do
  resumed=$work/resumed$attempt
  start_game "$resumed"
  sleep 2
  kill -0 "$game" 2>/dev/null || fail "the program ended while the server was stopped"
  kill -CONT "$xvfb_pid"
  poll one_box || fail "no covered box on the screen after the server went on ($n black pixels)"
  # The box's centre, from the black pixels' bounding box.
  read -r bw bh bx by < <(convert "$work/shot.png" -crop "$board" +repage -fill white +opaque black \
    -trim -format '%w %h %X %Y' info:)
  xdotool mousemove --window "$win" $((bx + bw / 2)) $((${board##*+} + by + bh / 2)) click 1
  judged() { tr -d '\r' <"$resumed/qp_rounds.csv" 2>/dev/null | grep -Eq ',1,1,1,1,1200,[0-9]*,0,[0-9]*,ok,,,mouse$'; }
  poll judged || fail "no judged round in qp_rounds.csv: $(cat "$resumed/qp_rounds.csv")"
  shown=$(tr -d '\r' <"$resumed/qp_rounds.csv" | awk -F, 'NR == 2 { print $7 }')
  kill -TERM "$game"
  wait_exit 50
  code=$?
  [ "$code" = 0 ] || fail "exit code $code after SIGTERM"
  [ "$(sound_byte "$resumed")" = 1 ] || fail "the records were not saved"
  [ -z "$shown" ] || [ "$shown" -ge 2000 ] && break
  [ "$shown" -ge 1190 ] && [ "$shown" -le 1260 ] && [ "$attempt" -lt 3 ] ||
    fail "shown_ms $shown for numbers that stayed on the stopped screen for two seconds"
  echo "the server stopped only after the cover went out ($shown ms): again"
done

# SIGTERM while the server is stopped, after the display time ran out under it.
start_game "$work/stopped"
sleep 1.5
kill -TERM "$game"
saved() { [ "$(sound_byte "$work/stopped")" = 1 ]; }
POLL_TRIES=20 poll saved || fail "the records were not saved within 2 s of SIGTERM"
kill -CONT "$xvfb_pid"
wait_exit 50
code=$?
[ "$code" = 0 ] || fail "exit code $code after SIGTERM"
tr -d '\r' <"$work/stopped/qp_games.csv" | grep -q '^[^,]*,1,1,0,,0,0,$' ||
  fail "no abandoned game in qp_games.csv"

echo "1 passed, 0 failed"
