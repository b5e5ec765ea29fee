#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream entry to the strictest checks there
# are: desktop-file-validate must say nothing, and appstreamcli validate
# --pedantic must find nothing but the tags in appstream-overrides beside this
# script, each with its reason on the line above. The screenshots' addresses
# are not fetched (--no-net): CI reaches no web server.
#   metadata.sh DESKTOP_FILE METAINFO_FILE
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
failed=0

said=$(desktop-file-validate "$1" 2>&1)
if [ $? -ne 0 ] || [ -n "$said" ]; then
  echo "FAIL: desktop-file-validate $1:"
  echo "$said"
  failed=1
fi

overridden=$(grep -v '^#' "$here/appstream-overrides" | grep -v '^$')
said=$(appstreamcli validate --pedantic --no-net --no-color "$2" 2>&1)
# Each issue is a line "X: COMPONENT:LINE: TAG ...".
issues=$(printf '%s\n' "$said" | grep -E '^[EWIP]: ')
left=$(printf '%s\n' "$issues" | awk 'NR == FNR { ok[$0] = 1; next } $0 != "" && !($3 in ok)' \
  <(printf '%s\n' "$overridden") -)
if [ -n "$left" ] || ! printf '%s\n' "$said" | grep -q 'Validation was successful'; then
  echo "FAIL: appstreamcli validate --pedantic $2:"
  echo "$said"
  failed=1
fi
[ $failed -eq 0 ] && echo "1 passed, 0 failed"
exit $failed
