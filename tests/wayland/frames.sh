#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Wayland frames' plumbing under weston's headless backend: runs a test
# program as a Wayland client of a weston of its own.
#   frames.sh TEST_PROGRAM
# The headless output ends its frames on a timer and reports no flags, so
# the test asks for feedback on each phase, not for precision.
set -uo pipefail

test_program=$1
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
  echo "SKIPPED: needs qt6-wayland"
  exit 0
fi
work=$(mktemp -d)
weston_pid=
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../support/poll.sh"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=perunoka-frames
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
socket_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; }
if ! poll socket_up; then
  echo "FAIL: weston did not start"
  cat "$work/weston.log"
  exit 1
fi
QT_QPA_PLATFORM=wayland "$test_program"
