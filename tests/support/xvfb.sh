# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that need an X server of their own.
#   start_xvfb WIDTHxHEIGHT [DEPTH [SERVER OPTIONS...]]
# starts Xvfb on a display number it chooses itself, exports DISPLAY and sets
# xvfb_pid; it fails when the server does not come up within ten seconds.
start_xvfb() {
  local size=$1 depth=${2:-24}
  shift; [ $# -gt 0 ] && shift
  local fifo display
  fifo="$(mktemp -d)/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp "$@" 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  read -r -t 10 display <"$fifo"
  local started=$?
  rm -rf "$(dirname "$fifo")"
  [ $started -eq 0 ] && [ -n "$display" ] || return 1
  export DISPLAY=":$display"
}
