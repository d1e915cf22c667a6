#!/usr/bin/env bash
# Alt+Enter under Xvfb without a window manager: the first press fills the
# screen with the picture, the second gives back the window's earlier size,
# place and picture (the same pixels); --fullscreen fills the screen from
# the start. Usage: fullscreen_run.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
source "$(dirname "$0")/../../../scripts/xvfb-session.sh"
app_name=wexapro
needs import compare  # ImageMagick
xvfb_session wexapro-fullscreen

cd "$work"
printf 'COLOR\r\n14, 1\r\nPRINT\r\nStrokes of one width\r\nLINE\r\n10, 300, 630, 340, 12\r\n' >shot.wex
"$wexapro" shot >/dev/null 2>"$work/err.txt" &
app_pid=$!
wid=$(window_of 'shot.wex - WexaBASIC') || true
[ -n "$wid" ] || fail "no window"
xdotool windowsize --sync "$wid" 1001 751  # an odd size: no lone border line
sleep 2  # past the loading pause

geometry() { xdotool getwindowgeometry "$wid" | tr -s ' ' | tail -n 2 | paste -sd' '; }
# The window's pixels, once they have stopped changing.
snapshot() {
  local last= now
  for _ in $(seq 30); do
    import -window "$wid" -depth 8 "$1" 2>/dev/null
    now=$(md5sum <"$1")
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.2
  done
}
# The window covers the screen with the picture 4:3 across its whole
# width, bars above and below.
fills_screen() {  # WHAT
  WIDTH= HEIGHT=
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "${WIDTH}x$HEIGHT" = 1280x1024 ] || fail "$1: the window is ${WIDTH}x$HEIGHT ($(geometry))"
  import -window "$wid" -depth 8 full.png 2>/dev/null
  edge=$(convert full.png -format '%[hex:p{640,31}] %[hex:p{640,32}] %[hex:p{640,991}] %[hex:p{640,992}]' info:)
  [ "$edge" = "000000 00AAAA 00AAAA 000000" ] ||
    fail "$1: '$edge' at the bars' edges (rows 31, 32, 991, 992)"
  echo "$1: ${WIDTH}x$HEIGHT, the picture between bars"
}
before=$(geometry)
snapshot before.png
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" alt+Return
sleep 1
fills_screen "Alt+Enter"

xdotool key --window "$wid" alt+Return
sleep 1
after=$(geometry)
[ "$after" = "$before" ] || fail "back from fullscreen at '$after', was '$before'"
snapshot after.png
differ=$(compare -metric AE before.png after.png null: 2>&1) || true
[ "$differ" = 0 ] || fail "$differ pixels differ from the picture before fullscreen"
echo "Alt+Enter again: '$after' with the same picture"

xdotool key --window "$wid" space 2>/dev/null || true
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"
# The release found no window: without it the key stays down, repeating
# into the next program.
xdotool keyup space

# --fullscreen: the picture fills the screen from the start.
start_app 'shot.wex - WexaBASIC' "$wexapro" --fullscreen shot
sleep 2  # past the loading pause
fills_screen "--fullscreen, from the start"
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" space 2>/dev/null || true
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"
