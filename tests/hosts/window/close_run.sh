#!/usr/bin/env bash
# Each program's window closed (a window manager's close request) at an
# awkward moment, under Xvfb: wexapro in a long SLEEP, after a Ctrl+F5 whose
# screenshot cannot be saved (its folder is gone: reported, the run goes
# on); wexapro recording, at its final key wait (the recording and the sharp
# final screenshot are written, showing the screen it ended on), and with a
# handout that cannot be written (status 1, the screenshot written all the
# same); wexavis while a caption is being typed (the records placed before
# stay). The others end with exit status 0. Usage: close_run.sh WEXAPRO WEXAVIS
set -euo pipefail
wexapro=$(realpath "$1")
wexavis=$(realpath "$2")
source "$(dirname "$0")/../../../scripts/xvfb-session.sh"
needs identify convert  # ImageMagick
xvfb_session wexa-close
cd "$work"

# start_app in the folder $dir, the window focused.
start() {  # TITLE PROGRAM ARGS...
  cd "$dir"
  start_app "$@"
  cd "$work"
  xdotool windowfocus --sync "$wid"
}
closed_with_0() {  # WHAT
  close_window
  app_ended || fail "$1: still running after the window was closed"
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

# --- wexapro in a SLEEP; a screenshot into a folder that is gone ---
printf 'PRINT\r\nAsleep\r\nSLEEP\r\n100\r\n' >asleep.wex
dir=$work/gone
mkdir "$dir"
start 'asleep.wex - WexaBASIC' "$wexapro" ../asleep
sleep 1.5  # past the loading pause, into the SLEEP
rmdir "$dir"
xdotool key --window "$wid" ctrl+F5
for _ in $(seq 50); do grep -q 'screenshot' err.txt && break; sleep 0.1; done
want="screenshot not saved: cannot write 'wexa-0001.png': No such file or directory"
[ "$(cat err.txt)" = "$want" ] || fail "stderr after Ctrl+F5 is not [$want]"
kill -0 "$app_pid" || fail "ended after a screenshot it could not save"
closed_with_0 "in a SLEEP"
echo "closed in a SLEEP: status 0; the lost screenshot was reported"

# --- wexapro recording, closed at its final key wait ---
printf 'PRINT\r\nThe end\r\n' >end.wex
dir=$work
start 'end.wex - WexaBASIC' "$wexapro" --record shown.gif --screenshot end.png --screenshot-scale sharp end
sleep 2  # the loading pause, then the cyan screen and its key wait
picture_in_window
closed_with_0 "at a key wait, recording"
[ ! -s err.txt ] || fail "stderr is not empty"
# The final screenshot, sharp: the picture as large as the window showed it.
size=$(identify -format '%wx%h' end.png)
[ "$size" = "${vw}x$vh" ] || fail "end.png is $size, not the window's picture ${vw}x$vh"
shot=$(convert end.png -format "%[hex:p{$(( vw - 20 )),$(( vh - 20 ))}]" info:)
[ "$shot" = "00AAAA" ] || fail "end.png shows $shot near its corner, not cyan"
frames=$(identify -format '%T\n' shown.gif | wc -l) || fail "shown.gif cannot be read"
# It starts with the show: the cyan screen at the mode's own size.
first=$(convert "shown.gif[0]" -format '%wx%h %[hex:p{600,300}]' info:)
[ "$first" = "640x350 00AAAA" ] || fail "shown.gif begins with $first, not the cyan screen"
echo "closed at a key wait: status 0; end.png ($size) and shown.gif ($frames frames) written"

# --- wexapro with a handout that cannot be written (a link to /dev/full) ---
# Whether the failure comes during the run or as the recording ends at the
# close, it is reported and the run ends with status 1; the final
# screenshot is written all the same.
ln -s /dev/full full.pdf
start 'end.wex - WexaBASIC' "$wexapro" --slides full.pdf --screenshot failed.png end
sleep 2
kill -0 "$app_pid" 2>/dev/null && close_window
app_ended || fail "a failed handout: still running after the window was closed"
[ "$status" -eq 1 ] || fail "a failed handout: exit status $status, not 1"
grep -qx 'wexapro: cannot write full.pdf: No space left on device' err.txt ||
  fail "a failed handout is not reported as such"
[ -L full.pdf ] || fail "full.pdf, a link to a device, was removed"
[ -s failed.png ] || fail "no final screenshot after the handout failed"
echo "a handout that cannot be written: status 1, reported; the screenshot written"

# --- wexavis while a caption is being typed ---
start 'Visual WexaBASIC .*' "$wexavis"
sleep 0.3
picture_in_window
click() {  # picture pixel x, y
  xdotool mousemove --window "$wid" "$(window_x "$1")" "$(window_y "$2")"
  sleep 0.1
  xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.2
}
xdotool key --delay 50 F3; sleep 0.1
click 100 50
xdotool type --delay 50 OK; xdotool key Return; sleep 0.2
xdotool key --delay 50 F3; sleep 0.1
click 300 200
xdotool type --delay 50 Hal; sleep 0.2
closed_with_0 "typing a caption"
printf 'BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n' >expected.wex
cmp -s expected.wex temp.wex || { od -c temp.wex; fail "temp.wex is not the one button placed"; }
echo "PASS: each close ended the run as it should; what was done is kept"
