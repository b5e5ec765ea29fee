#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the layering probes one after another and checks each outcome:
#   expect.sh BUILD_DIR TARGET|HEADER...
# A probe with no HEADER must build; one with a HEADER must fail, and only
# because HEADER was not found, so that a probe broken for another reason
# does not pass.
set -uo pipefail
build=$1
shift
failed=0
for probe in "$@"; do
  target=${probe%%|*} header=${probe#*|}
  # The compiler's own words, which a Japanese locale translates.
  output=$(LC_ALL=C LANGUAGE= cmake --build "$build" --target "$target" 2>&1)
  status=$?
  if [ -z "$header" ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL: $target should build:"; echo "$output"; failed=1
    fi
  elif [ $status -eq 0 ]; then
    echo "FAIL: $target built, but a game folder must not see $header"; failed=1
  elif ! grep -q "$header: No such file or directory" <<<"$output"; then
    echo "FAIL: $target failed, but not for want of $header:"; echo "$output"; failed=1
  else
    echo "refused, as it should be: $header"
  fi
done
exit $failed
