#!/usr/bin/env bash
# The idle screen's cost in a real window: the share of one core the program
# uses over 60 seconds (or $2 seconds) under Xvfb, from its own CPU time.
#   bench/idle_cpu.sh PROGRAM [SECONDS]
set -euo pipefail
program=$(readlink -f "$1")
seconds=${2:-60}
work=$(mktemp -d)
game=
trap 'kill $game 2>/dev/null; wait $game 2>/dev/null; kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../tests/support/xvfb.sh"
start_xvfb 1024x768
cd "$work"
QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
game=$!
sleep 3 # past start-up
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle screen: %.2f %% of one core over %d s\n", 100 * t / hz / s, s }'
