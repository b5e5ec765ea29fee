#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Showing phases as the screen shows them at several refresh rates: for each
# rate, an Xvfb of its own with that many simulated blanks a second, and
# window_harness display PHASES there, which measures the bare reference
# client first and then the program, with the same observer.
#   bench/frame_timing.sh BUILD_DIR [PHASES [RATE...]]
# PHASES is 200 and the rates 60 100 144 by default.
set -euo pipefail
build=$(readlink -f "$1")
phases=${2:-200}
shift $(($# > 1 ? 2 : 1))
rates=("$@")
[ ${#rates[@]} -gt 0 ] || rates=(60 100 144)
source "$(dirname "$0")/../tests/support/xvfb.sh"
trap 'kill $xvfb_pid 2>/dev/null' EXIT
for rate in "${rates[@]}"; do
  echo "=== $rate Hz, $phases phases"
  start_xvfb 1280x1024 24 -fakescreenfps "$rate"
  QT_QPA_PLATFORM=xcb "$build/bench/window_harness" display "$phases"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
done
