#!/usr/bin/env bash
# The editor in a real window under Xvfb, driven by xdotool: a button is
# dragged to a new place, the window under it selected by a click and
# resized by its corner handle, Esc; the file is checked byte for byte and
# the kept copy is the file as opened. Usage: edit_window_run.sh WEXAVIS
set -euo pipefail
wexavis=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
xvfb_session wexavis-edit-window

cd "$work"
printf "' kept\r\nBOX,7,20,40,300,200,Main,15,0,0,1\r\nBUTTON,100,100,0,OK,7\r\n" >design.wex
cp design.wex opened.wex
start_app 'Visual WexaBASIC .*' "$wexavis" --edit design.wex
xdotool windowfocus --sync "$wid"
sleep 0.3

picture_in_window

# The button (topmost under the pointer) dragged by 40, 20.
move_to 120 110
xdotool mousedown 1; sleep 0.2
move_to 140 120
move_to 160 130
xdotool mouseup 1; sleep 0.2
# The window selected by a click on its title bar, then its lower right
# corner handle dragged by 50, 50.
move_to 250 45
xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.2
title=$(xdotool getwindowname "$wid")
case $title in
  *' - select tool - window at 20, 40, 281 x 161, "Main" - '*) ;;
  *) fail "title [$title] does not name the selected window" ;;
esac
move_to 300 200
xdotool mousedown 1; sleep 0.2
move_to 320 230
move_to 350 250
xdotool mouseup 1; sleep 0.3
xdotool key Escape

app_ended || fail "still running after Esc"
[ "$status" -eq 0 ] || fail "exit status $status"

expected="$work/expected.wex"
printf "' kept\r\nBOX\r\n 7 \r\n 20 \r\n 40 \r\n 350 \r\n 250 \r\nMain\r\n" >"$expected"
printf ' 15 \r\n 0 \r\n 0 \r\n 1 \r\nBUTTON\r\n 140 \r\n 120 \r\n 0 \r\nOK\r\n 7 \r\n' >>"$expected"
if ! cmp -s "$expected" design.wex; then
  echo "expected:"; od -c "$expected"
  echo "written:"; od -c design.wex
  fail "design.wex differs"
fi
cmp -s opened.wex design.wex~ || fail "design.wex~ is not the file as opened"
echo "PASS: moved, resized, $(wc -c <design.wex) bytes as expected"
