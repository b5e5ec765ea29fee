#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every translation file in the tree is what lupdate makes of the code, and
# every text in it is translated: a text marked in the code and missing from a
# .ts, one the .ts keeps that the code no longer has, or one left unfinished
# fails.
#   current.sh LUPDATE SOURCES_LIST TS_FILE... -- LUPDATE_OPTION...
set -uo pipefail
lupdate=$1 sources=$2
shift 2
ts_files=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do ts_files+=("$1"); shift; done
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for ts in "${ts_files[@]}"; do
  copy=$scratch/$(basename "$ts")
  cp "$ts" "$copy"
  "$lupdate" "$@" "@$sources" -ts "$copy" >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
  if ! diff -u "$ts" "$copy"; then
    echo "FAIL: $ts is not what lupdate makes of the code (cmake --build build --target update_translations)"
    status=1
  fi
  if grep -n 'type="unfinished"' "$copy"; then
    echo "FAIL: $ts has texts left untranslated"
    status=1
  fi
done
[ $status -eq 0 ] && echo "${#ts_files[@]} translation file(s) current and complete"
exit $status
