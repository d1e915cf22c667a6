#!/usr/bin/env bash
# CPU use of the designer in a real window under Xvfb: idle in the main loop
# with no input, and with the button tool's mouse button held still (the
# drag preview running). Goals: under 2% and under 25% of one core.
# Usage: cpu_window.sh WEXAVIS [SECONDS]
set -euo pipefail
wexavis=$(realpath "$1")
seconds=${2:-5}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 1; }
done

work=$(mktemp -d /tmp/wexavis-cpu-XXXXXX)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

n=$(( 60 + $$ % 200 ))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done

cd "$work"
"$wexavis" >/dev/null 2>"$work/err.txt" &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --name '^Visual WexaBASIC$' | head -1)
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"

# Percent of one core the process used over `seconds`.
cpu() {
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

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
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
wait "$app_pid" 2>/dev/null || true
app_pid=
