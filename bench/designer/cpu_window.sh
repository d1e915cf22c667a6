#!/usr/bin/env bash
# CPU use of the designer in a real window under Xvfb: idle in the main loop
# with no input, and with the button tool's mouse button held still (the
# drag preview running). Goals: under 2% and under 25% of one core.
# Usage: cpu_window.sh WEXAVIS [SECONDS]
set -euo pipefail
wexavis=$(realpath "$1")
seconds=${2:-5}
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
xvfb_session wexavis-cpu

cd "$work"
"$wexavis" >/dev/null 2>"$work/err.txt" &
app_pid=$!
wid=$(window_of 'Visual WexaBASIC .*')
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"

cpu() { cpu_percent "$seconds"; }

sleep 1
xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2))
sleep 0.5
echo "idle in the main loop:        $(cpu)% of one core"

xdotool key F3
sleep 0.3
xdotool mousedown 1
sleep 0.5
echo "button held still (preview):  $(cpu)% of one core"

# Moving while held: the preview follows the pointer.
( for i in $(seq $((seconds * 50))); do
    xdotool mousemove --window "$wid" $((WIDTH / 4 + i % 400)) $((HEIGHT / 3))
    sleep 0.02
  done ) &
mover=$!
echo "button held, pointer moving:  $(cpu)% of one core"
wait "$mover"
xdotool mouseup 1
sleep 0.2
xdotool key Return
sleep 0.2
xdotool key Escape
app_ended || true
