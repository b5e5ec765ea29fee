#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The idle screen's cost as the machine pays it: the program's CPU and the X
# server's together, over SECONDS (30 by default) each, under Xvfb with a window
# manager. Measured in the same run, against a bare xcb client that changes one
# pixel twenty times a second: a bare Qt window doing the same through the
# board's presenter, the program's idle screen in view, then minimised,
# unmapped and covered by another window.
#   bench/idle_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(readlink -f "$1")
seconds=${2:-30}
program=$build/perunoka
observer=$build/bench/screen_observer
work=$(mktemp -d)
game= wm=
trap 'kill $game $wm 2>/dev/null; wait $game 2>/dev/null; kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_xvfb 1280x1024
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

# Microseconds on a CPU of all of PID's threads, from the scheduler's own
# count: the clock-tick counts of /proc/PID/stat are too coarse for a client
# that runs 0.2 % of the time.
cpu_us() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s / 1000 }'; }
# Percent of one core that PID and the X server used over the next $seconds.
cost() {
  local p0 x0 p1 x1
  p0=$(cpu_us "$1"); x0=$(cpu_us "$xvfb_pid")
  sleep "$seconds"
  p1=$(cpu_us "$1"); x1=$(cpu_us "$xvfb_pid")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v s="$seconds" \
    'BEGIN { printf "%.3f %.3f %.3f", p / s / 1e4, x / s / 1e4, (p + x) / s / 1e4 }'
}
report() { # what, "client server total", reference total
  read -r client server total <<<"$2"
  awk -v w="$1" -v c="$client" -v x="$server" -v t="$total" -v r="$3" \
    'BEGIN { printf "%-34s %6.2f %% + X server %6.2f %% = %6.2f %%  (%.2f x the reference)\n", w, c, x, t, t / r }'
}

"$observer" pixel $((seconds + 5)) &
reference_pid=$!
sleep 2
reference=$(cost $reference_pid)
wait $reference_pid
read -r _ _ reference_total <<<"$reference"
report "bare xcb client, one pixel 20/s" "$reference" "$reference_total"

QT_QPA_PLATFORM=xcb "$build/bench/window_harness" floor $((seconds + 5)) >/dev/null 2>&1 &
floor_pid=$!
sleep 3
report "bare Qt window, one pixel 20/s" "$(cost $floor_pid)" "$reference_total"
wait $floor_pid

cd "$work"
QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
game=$!
sleep 3 # past start-up
window=$(xdotool search --sync --onlyvisible --pid $game --name 'ペルノカ' | head -n 1)
report "idle screen in view" "$(cost $game)" "$reference_total"

xdotool windowminimize --sync "$window"
report "idle screen minimised" "$(cost $game)" "$reference_total"
xdotool windowmap --sync "$window"
sleep 1

xdotool windowunmap --sync "$window"
report "idle screen unmapped" "$(cost $game)" "$reference_total"
xdotool windowmap --sync "$window"
sleep 1

"$observer" cover $((seconds + 3)) &
cover_pid=$!
sleep 1
report "idle screen covered" "$(cost $game)" "$reference_total"
wait $cover_pid

# The same in view again, to see how far the machine drifted meanwhile.
report "idle screen in view, again" "$(cost $game)" "$reference_total"
echo "resident memory: $(awk '/VmRSS/ { print $2, $3 }' /proc/$game/status)"
