#!/usr/bin/env bash
# wexapro on an X screen of 16 bits a pixel (RGB565, as some VNC servers
# and small displays have): the window surface is not 32-bit, so the host
# converts what it scales. The cyan screen, and a box drawn after a SLEEP
# (a partial update), show in their colours at their places.
# Usage: depth16_run.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
source "$(dirname "$0")/../../../scripts/xvfb-session.sh"
needs import  # ImageMagick
xvfb_session wexapro-depth16 16
cd "$work"
printf 'PRINT\r\nSixteen bits\r\nSLEEP\r\n1\r\nBOX\r\n1, 10, 10, 300, 200, One, 15, 0, 1, 0\r\n' >box.wex
start_app 'box.wex - WexaBASIC' "$wexapro" box
picture_in_window

# Whether picture pixel (X, Y) shows #RRGGBB, each channel within what
# 5 or 6 bits keep.
shows() {  # X Y RRGGBB
  local seen i d
  seen=$(screen_colour $(( X + $(window_x "$1") )) $(( Y + $(window_y "$2") )))
  seen=${seen#\#}
  [ ${#seen} -eq 6 ] || { echo "($1, $2) cannot be read"; return 1; }
  for i in 0 2 4; do
    d=$(( 16#${seen:i:2} - 16#${3:i:2} ))
    (( d <= 8 && d >= -8 )) || { echo "($1, $2) shows #$seen, not #$3"; return 1; }
  done
}
for _ in $(seq 100); do shows 150 100 0000AA >/dev/null 2>&1 && break; sleep 0.1; done
shows 150 100 0000AA || fail "the box is not shown"
shows 600 300 00AAAA || fail "the cyan screen beside the box is not shown"
shows 20 30 AAAAAA || fail "the box's frame is not shown"
echo "the 16-bit window shows the box and the cyan screen"
xdotool key --window "$wid" space 2>/dev/null || true
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"
echo PASS
