#!/usr/bin/env bash
# CPU use of wexapro in a real window under Xvfb while it waits for a key at
# the end of a script (goal: at most 0.2% of one core), and while it waits
# in the one-second pause loop of a long SLEEP; with the wake-ups a second
# of its main thread (its voluntary context switches: each nap that ends). Each run starts with no key
# held: the key that ends a run is pressed and released through XTEST, which
# needs no window (a release sent to the window the press has just closed
# fails and leaves the key held, auto-repeating into the next run).
# Usage: cpu_key_wait.sh WEXAPRO [SECONDS]   (default 10)
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
help_asked "$@"
[ $# -ge 1 ] && [ $# -le 2 ] || usage_error "needs WEXAPRO, and SECONDS at most"
wexapro=$(realpath "$1")
seconds=${2:-10}
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
xvfb_session wexapro-cpu

switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$app_pid/task/$app_pid/status"; }
# Nanoseconds on a CPU of all the program's threads (finer than the clock
# ticks of utime + stime).
cpu_ns() { cat /proc/"$app_pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
# CPU and wake-ups over $seconds.
measure() {
  local s0 s1 c0 c1
  s0=$(switches) c0=$(cpu_ns)
  sleep "$seconds"
  s1=$(switches) c1=$(cpu_ns)
  awk -v c=$((c1 - c0)) -v d=$((s1 - s0)) -v s="$seconds" \
    'BEGIN { printf "%.3f%% of one core, %.1f wake-ups a second", c / 1e7 / s, d / s }'
}

run() {  # script text, what is measured
  printf '%b' "$1" >"$work/cpu.wex"
  (cd "$work" && exec "$wexapro" cpu) >/dev/null 2>"$work/err.txt" &
  app_pid=$!
  wid=$(window_of 'cpu.wex - WexaBASIC')
  sleep 2  # past the loading pause
  echo "$2: $(measure)"
  kill -0 "$app_pid" 2>/dev/null || { echo "ended early:"; cat "$work/err.txt"; }
  xdotool windowfocus --sync "$wid"
  # To the focused window; the program may end on the press.
  xdotool keydown space
  xdotool keyup space
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill "$app_pid" 2>/dev/null || true
  local status=0
  wait "$app_pid" 2>/dev/null || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status:"; cat "$work/err.txt"; }
  app_pid=
}

run 'PRINT\r\nWaiting for a key\r\n' "key wait at the end of a script"
run "SLEEP\r\n$((seconds + 5))\r\n" "SLEEP (time-of-day polling)"
