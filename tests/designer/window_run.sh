#!/usr/bin/env bash
# The designer in a real window under Xvfb, driven by xdotool: F3, a click,
# "OK", Enter, F2, a drag, a name, Enter, Esc; temp.wex is checked byte for
# byte. Usage: window_run.sh WEXAVIS
set -euo pipefail
wexavis=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
app_name=wexavis
xvfb_session wexavis-window

cd "$work"
"$wexavis" >"$work/out.txt" 2>"$work/err.txt" &
app_pid=$!
wid=$(window_of 'Visual WexaBASIC .*') || true
[ -n "$wid" ] || fail "no window"
xdotool windowfocus --sync "$wid"
sleep 0.3

picture_in_window
key() { xdotool key --delay 50 "$@"; sleep 0.1; }

key F3
move_to 100 50
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.2
xdotool type --delay 50 OK; key Return
key F2
move_to 200 100
xdotool mousedown 1; sleep 0.2
move_to 300 180
move_to 420 260
xdotool mouseup 1; sleep 0.2
xdotool type --delay 50 'Real window'; key Return
sleep 0.2
# The title names the file, the tool, the keys and the pointer's position.
title=$(xdotool getwindowname "$wid")
want='Visual WexaBASIC (wexavis) - temp.wex - window tool - F2 window, F3 button, Esc quit - pointer 420, 260'
[ "$title" = "$want" ] || fail "title [$title], want [$want]"
key Escape

app_ended || fail "still running after Esc"
[ "$status" -eq 0 ] || fail "exit status $status"

expected="$work/expected.wex"
printf 'BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n' >"$expected"
printf 'BOX\r\n 7 \r\n 200 \r\n 100 \r\n 420 \r\n 260 \r\nReal window\r\n' >>"$expected"
printf ' 15 \r\n 0 \r\n 0 \r\n 1 \r\n' >>"$expected"
if ! cmp -s "$expected" "$work/temp.wex"; then
  echo "expected:"; od -c "$expected"
  echo "written:"; od -c "$work/temp.wex"
  fail "temp.wex differs"
fi
echo "PASS: $(wc -c <"$work/temp.wex") bytes as expected"
