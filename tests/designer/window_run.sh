#!/usr/bin/env bash
# The designer in a real window under Xvfb, driven by xdotool: F3, a click,
# "OK", Enter, F2, a drag, a name, Enter, Esc; temp.wex is checked byte for
# byte. Usage: window_run.sh WEXAVIS
set -euo pipefail
wexavis=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
xvfb_session wexavis-window

cd "$work"
"$wexavis" >"$work/out.txt" 2>"$work/err.txt" &
app_pid=$!
wid=$(window_of 'Visual WexaBASIC .*')
[ -n "$wid" ] || { echo "FAIL: no window"; cat "$work/err.txt"; exit 1; }
xdotool windowfocus --sync "$wid"
sleep 0.3

# Window pixel for a screen pixel of the 640 x 350 picture, shown at 4:3 in
# the middle of the window.
eval "$(xdotool getwindowgeometry --shell "$wid")"
if (( WIDTH * 3 > HEIGHT * 4 )); then vh=$HEIGHT vw=$(( HEIGHT * 4 / 3 ));
else vw=$WIDTH vh=$(( WIDTH * 3 / 4 )); fi
vx=$(( (WIDTH - vw) / 2 )) vy=$(( (HEIGHT - vh) / 2 ))
move() {
  local wx=$(( vx + (2 * $1 + 1) * vw / 1280 )) wy=$(( vy + (2 * $2 + 1) * vh / 700 ))
  xdotool mousemove --window "$wid" "$wx" "$wy"
  sleep 0.1
}
key() { xdotool key --delay 50 "$@"; sleep 0.1; }

key F3
move 100 50
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.2
xdotool type --delay 50 OK; key Return
key F2
move 200 100
xdotool mousedown 1; sleep 0.2
move 300 180
move 420 260
xdotool mouseup 1; sleep 0.2
xdotool type --delay 50 'Real window'; key Return
sleep 0.2
# The title names the file, the tool, the keys and the pointer's position.
title=$(xdotool getwindowname "$wid")
want='Visual WexaBASIC (wexavis) - temp.wex - window tool - F2 window, F3 button, Esc quit - pointer 420, 260'
[ "$title" = "$want" ] || { echo "FAIL: title [$title], want [$want]"; exit 1; }
key Escape

status=0
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app_pid" 2>/dev/null; then echo "FAIL: still running after Esc"; exit 1; fi
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/err.txt"; exit 1; }

expected="$work/expected.wex"
printf 'BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n' >"$expected"
printf 'BOX\r\n 7 \r\n 200 \r\n 100 \r\n 420 \r\n 260 \r\nReal window\r\n' >>"$expected"
printf ' 15 \r\n 0 \r\n 0 \r\n 1 \r\n' >>"$expected"
if ! cmp -s "$expected" "$work/temp.wex"; then
  echo "FAIL: temp.wex differs"
  echo "expected:"; od -c "$expected"
  echo "written:"; od -c "$work/temp.wex"
  exit 1
fi
echo "PASS: $(wc -c <"$work/temp.wex") bytes as expected"
