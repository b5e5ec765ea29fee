# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that wait for something to show.
#   poll COMMAND...   runs the command every 0.1 s until it succeeds, for up
#                     to POLL_TRIES tries (100 unless set: ten seconds)
poll() {
  for _ in $(seq "${POLL_TRIES:-100}"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
