#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A start with no display to open: a wrong DISPLAY, an empty one, none at
# all, or one where no server listens. Each must end with exit code 1, not
# by a signal (Qt's own way out is abort(), with a core dump), say so on
# stderr in the player's language, and leave the folder it started in as it
# was: no records file made.
#   no_display.sh PROGRAM
set -uo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A display number no server has, neither as a file nor in the abstract
# namespace.
free=
for n in $(seq 900 999); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
  free=$n
  break
done
[ -n "$free" ] || { echo "FAIL: no free display number"; exit 1; }

ja='画面を開けませんでした（DISPLAY=%s）。'
en='The display could not be opened (DISPLAY=%s).'
# name | DISPLAY (unset: no such variable) | LANG | expected line, with the DISPLAY
cases=(
  "no server|:$free|C.UTF-8|$ja|:$free"
  "empty|(empty)|ja_JP.UTF-8|$ja|"
  "not a display name|nonsense|en_US.UTF-8|$en|nonsense"
  "unset|(unset)|en_US.UTF-8|$en|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name display lang expected shown <<<"$entry"
  folder="$work/$name"
  mkdir -p "$folder"
  # Qt's own choice of platform where DISPLAY is unset, xcb for the others.
  case $display in
  "(unset)") environment=(-u DISPLAY -u QT_QPA_PLATFORM) ;;
  "(empty)") environment=(DISPLAY= QT_QPA_PLATFORM=xcb) ;;
  *) environment=(DISPLAY="$display" QT_QPA_PLATFORM=xcb) ;;
  esac
  environment=(-u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u LANGUAGE -u LC_ALL -u LC_MESSAGES
    "${environment[@]}" LANG="$lang")
  (cd "$folder" && ulimit -c 0 && exec env "${environment[@]}" "$program" 2>"$work/stderr") \
    </dev/null >/dev/null
  code=$?
  line=$(printf "$expected" "$shown")
  problems=()
  [ "$code" = 1 ] || problems+=("exit code $code, not 1")
  grep -qF "perunoka: $line" "$work/stderr" || problems+=("no line \"perunoka: $line\" on stderr")
  [ -z "$(ls -A "$folder")" ] || problems+=("the folder now has: $(ls -A "$folder" | tr '\n' ' ')")
  if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL ($name): ${problems[*]}"
    sed 's/^/  stderr: /' "$work/stderr"
    failures=$((failures + 1))
  fi
done
echo "$((${#cases[@]} - failures)) passed, $failures failed"
[ "$failures" = 0 ]
