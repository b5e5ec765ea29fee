#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with Qt on X11, on an Xvfb display of its own that is large
# enough for the window at 200 %. XVFB_DEPTH (24 by default) and XVFB_OPTIONS
# (for instance "-extension MIT-SHM") change the server.
#   under_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
source "$(dirname "$0")/../support/xvfb.sh"
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
# shellcheck disable=SC2086 # the options are words
start_xvfb 2560x1600 "${XVFB_DEPTH:-24}" ${XVFB_OPTIONS:-} || { echo "FAIL: Xvfb did not start"; exit 1; }
QT_QPA_PLATFORM=xcb "$@"
