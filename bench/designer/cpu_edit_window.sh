#!/usr/bin/env bash
# CPU use of the editor (wexavis --edit) in a real window under Xvfb, on a
# design of 2,000 objects: idle, with a dragged object held still, and
# while the pointer drags it about. Goal while dragging: under 10% of one
# core. Usage: cpu_edit_window.sh WEXAVIS [SECONDS]
set -euo pipefail
wexavis=$(realpath "$1")
seconds=${2:-5}
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
xvfb_session wexavis-edit-cpu

cd "$work"
# Windows and buttons in turn, 40 a row, as the benchmark's design.
for i in $(seq 0 1999); do
  x=$((10 + i % 40 * 15)) y=$((40 + i / 40 % 25 * 11))
  if ((i % 2)); then printf 'BUTTON,%d,%d,0,O%d,7\r\n' "$x" "$y" "$i"
  else printf 'BOX,7,%d,%d,%d,%d,O%d,15,0,0,1\r\n' "$x" "$y" $((x + 60)) $((y + 40)) "$i"; fi
done >design.wex
start_app 'Visual WexaBASIC .*' "$wexavis" --edit design.wex
xdotool windowfocus --sync "$wid"
picture_in_window
at() { xdotool mousemove --window "$wid" "$(window_x "$1")" "$(window_y "$2")"; }

cpu() { cpu_percent "$seconds"; }

sleep 1
at 320 175
sleep 0.5
echo "idle in the main loop:          $(cpu)% of one core"

xdotool mousedown 1
sleep 0.5
echo "an object held still:           $(cpu)% of one core"

# Moving while held: the object follows the pointer, 50 moves a second.
( for i in $(seq $((seconds * 50))); do
    at $((200 + i % 200)) $((100 + i % 100))
    sleep 0.02
  done ) &
mover=$!
echo "dragging, pointer moving:       $(cpu)% of one core"
wait "$mover"
xdotool mouseup 1
sleep 0.3
xdotool key Escape
app_ended || true
