#!/usr/bin/env bash
# Runs a command with Qt on X11, on an Xvfb display of its own that is large
# enough for the window at 200 %.
#   under_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 10 display <"$work/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
