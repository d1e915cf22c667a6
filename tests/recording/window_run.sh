#!/usr/bin/env bash
# A recording in a real window under Xvfb: wexapro shows a script that
# changes its screen after a SLEEP, a key ends it, and the GIF and the
# slides hold both screens at their real times. Usage: window_run.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
app_name=wexapro
needs identify  # ImageMagick
xvfb_session wexapro-recording

cd "$work"
printf 'COLOR\r\n14, 0\r\nPRINT\r\nOne\r\nSLEEP\r\n0.5\r\nCLS\r\nPRINT\r\nTwo\r\n' >two.wex
"$wexapro" --record two.gif --slides slides two >out.txt 2>err.txt &
app_pid=$!
wid=$(window_of WexaBASIC) || true
[ -n "$wid" ] || fail "no window"
sleep 2.5  # the loading pause, "One" for half a second, then "Two"
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" space 2>/dev/null || true
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"

# The loading screen, the cyan screen, "One", "Two" (at least three
# distinct pictures), lasting as long as the run did in real time: each
# frame's delay, in hundredths of a second.
delays=$(identify -format '%T\n' two.gif) || fail "identify cannot read two.gif"
frames=$(wc -l <<<"$delays")
[ "$frames" -ge 3 ] || fail "two.gif has $frames frames"
length=$(awk '{ t += $1 } END { printf "%.2f", t / 100 }' <<<"$delays")
awk -v d="$length" 'BEGIN { exit !(d >= 5 && d <= 30) }' ||
  fail "two.gif lasts $length s, not the run's 2.5 s or more and the 3 s hold"
[ -s slides/slide-001.png ] && [ -s slides/slide-002.png ] ||
  fail "slides: $(ls slides)"
[ ! -e slides/slide-003.png ] || fail "more slides than waits: $(ls slides)"
echo "PASS: two.gif has $frames frames over $length s; two slides"
