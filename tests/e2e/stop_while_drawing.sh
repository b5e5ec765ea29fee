#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM while the display has stopped reading, on Qt's path to the screen
# (QT_XCB_NO_MITSHM=1): an idle frame writes more to the X socket than it
# holds, so a display that stops reading in the middle of one holds the
# thread that draws inside the write. The records are saved all the same,
# within two seconds of the signal, and the program ends with 0. Each round
# stops the display while a frame is being uploaded (stalling_relay.py):
#   server   the X server stops (SIGSTOP), and goes on after the save;
#   relay    the relay between the program and the server stops forwarding;
#   running  nothing stops: the reference for the time the save takes.
#   stop_while_drawing.sh PROGRAM DEFAULT_RECORDS MODE [ROUNDS]
# Prints each round's milliseconds from SIGTERM to the saved file, then their
# median and maximum.
set -uo pipefail

program=$1
default_records=$2
mode=$3
rounds=${4:-3}
here=$(dirname "$0")
work=$(mktemp -d)
pids=()
relay_display=

cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill -CONT "$xvfb_pid" 2>/dev/null
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null; kill "$p" 2>/dev/null; done
  [ -n "$relay_display" ] && rm -f "/tmp/.X$relay_display-lock"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($mode): $*"
  cat "$work"/*/program.log 2>/dev/null
  exit 1
}

case $mode in server | relay | running) ;; *) fail "unknown mode" ;; esac

source "$here/../support/xvfb.sh"
source "$here/../support/poll.sh"
start_xvfb 1024x768 || fail "Xvfb did not start"
pids+=("$xvfb_pid")
server_display=$DISPLAY
program_display=$DISPLAY

# The program reaches the server through a relay, which stops the display in
# the middle of a frame's upload; it takes a display number of its own,
# reserved with a lock file the way X servers reserve theirs.
for n in $(seq 400 499); do
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
  if (set -C; printf '%10d\n' $$ >"/tmp/.X$n-lock") 2>/dev/null; then
    relay_display=$n
    break
  fi
done
[ -n "$relay_display" ] || fail "no display number free for the relay"
server_pid=()
[ "$mode" = server ] && server_pid=("$xvfb_pid")
python3 -u "$here/stalling_relay.py" "/tmp/.X11-unix/X$relay_display" \
  "/tmp/.X11-unix/X${server_display#:}" "${server_pid[@]}" >"$work/relay.out" &
relay_pid=$!
pids+=("$relay_pid")
relay_says() { [ "$(grep -c "^$1\$" "$work/relay.out")" -ge "$2" ]; }
poll relay_says ready 1 || fail "the relay did not start"
program_display=":$relay_display"
stops=0

# Stops the display at the next frame's upload and waits until it has.
stop_display() {
  [ "$mode" = running ] && return
  kill -USR1 "$relay_pid"
  stops=$((stops + 1))
  POLL_TRIES=50 poll relay_says stopped "$stops" || fail "no frame was uploaded to stop in"
}
resume_display() {
  kill -USR2 "$relay_pid"
}

sound_byte() { od -An -tu1 -j220 -N1 "$1/qp_data.dat" 2>/dev/null | tr -d ' '; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
window_up() {
  win=$(DISPLAY=$server_display xdotool search --name '^ペルノカ$' 2>/dev/null | head -1)
  [ -n "$win" ]
}

# One round: the idle screen draws, the display stops somewhere in a frame,
# and half a second later, once the writes have filled the socket, SIGTERM.
run_round() {
  local folder=$work/round$1
  mkdir -p "$folder"
  cp "$default_records" "$folder/qp_data.dat"
  printf '\x07' | dd of="$folder/qp_data.dat" bs=1 seek=220 conv=notrunc status=none
  (cd "$folder" && exec env DISPLAY="$program_display" QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 \
    "$program" 2>program.log) &
  game=$!
  pids+=("$game")
  poll window_up || fail "no window titled ペルノカ"
  # The board is Qt's, in the top level's backing store, not a window of its own.
  DISPLAY=$server_display xwininfo -tree -id "$win" | grep -q ' 639x479+' &&
    fail "the board has a window of its own: not Qt's path"
  sleep 1
  stop_display
  sleep 0.5
  local start end
  start=$(now_ms)
  kill -TERM "$game"
  saved=
  for _ in $(seq 300); do
    if [ "$(sound_byte "$folder")" = 1 ]; then
      saved=yes
      break
    fi
    sleep 0.01
  done
  end=$(now_ms)
  resume_display
  [ -n "$saved" ] || fail "round $1: the records were not saved after SIGTERM"
  local ms=$((end - start))
  [ "$ms" -le 2000 ] || fail "round $1: the records were saved only $ms ms after SIGTERM"
  ended() { ! kill -0 "$game" 2>/dev/null; }
  POLL_TRIES=50 poll ended || fail "round $1: the program did not end"
  wait "$game"
  local code=$?
  [ "$code" = 0 ] || fail "round $1: exit code $code after SIGTERM"
  [ "$(stat -c %s "$folder/qp_data.dat")" = 240 ] || fail "round $1: the saved file is not 240 bytes"
  cmp -s -n 220 "$default_records" "$folder/qp_data.dat" || fail "round $1: the table changed"
  times+=("$ms")
  echo "round $1: saved $ms ms after SIGTERM"
}

times=()
for i in $(seq "$rounds"); do
  run_round "$i"
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
echo "$mode: median $median ms, max $(echo "$sorted" | tail -1) ms over $rounds rounds"
echo "1 passed, 0 failed"
