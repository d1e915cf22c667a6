#!/usr/bin/env bash
# CPU use of wexapro in a real window under Xvfb while it waits for a key at
# the end of a script (goal: at most 1% of one core), and while it waits in
# the one-second pause loop of a long SLEEP. Usage: cpu_key_wait.sh WEXAPRO [SECONDS]
set -euo pipefail
wexapro=$(realpath "$1")
seconds=${2:-5}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 1; }
done

work=$(mktemp -d /tmp/wexapro-cpu-XXXXXX)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

n=$(( 300 + $$ % 300 ))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
for _ in $(seq 200); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done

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

run() {  # script text, what is measured
  printf '%b' "$1" >"$work/cpu.wex"
  (cd "$work" && exec "$wexapro" cpu) >/dev/null 2>"$work/err.txt" &
  app_pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^WexaBASIC$' | head -1)
  sleep 2  # past the loading pause
  echo "$2: $(cpu)% of one core"
  kill -0 "$app_pid" 2>/dev/null || { echo "ended early:"; cat "$work/err.txt"; }
  xdotool windowfocus --sync "$wid"
  xdotool key --window "$wid" space 2>/dev/null || true  # may end on the press
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill "$app_pid" 2>/dev/null || true
  local status=0
  wait "$app_pid" 2>/dev/null || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status:"; cat "$work/err.txt"; }
  app_pid=
}

run 'PRINT\r\nWaiting for a key\r\n' "key wait at the end of a script"
run "SLEEP\r\n$((seconds + 5))\r\n" "SLEEP (time-of-day polling)"
