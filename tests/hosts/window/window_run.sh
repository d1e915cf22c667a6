#!/usr/bin/env bash
# wexapro in a real window under Xvfb: the window shows the script's cyan
# screen (after a beep, silent here) and, resized, keeps it at 4:3; Ctrl+F5
# saves it as wexa-0001.png; a key press ends the program with exit status
# 0. Without a sound device it plays silent, the sound library's messages
# shown only with --verbose. Usage: window_run.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
source "$(dirname "$0")/../../../scripts/xvfb-session.sh"
app_name=wexapro
needs import convert  # ImageMagick
xvfb_session wexapro-window

cd "$work"
printf 'COLOR\r\n14, 0\r\nBEEP\r\nPRINT\r\nHello, window\r\n' >hello.wex
"$wexapro" hello >"$work/out.txt" 2>"$work/err.txt" &
app_pid=$!
wid=$(window_of 'hello.wex - WexaBASIC') || true
[ -n "$wid" ] || fail "no window"

colour_at() {  # picture x, y
  screen_colour $(( X + $(window_x "$1") )) $(( Y + $(window_y "$2") ))
}
# Waits up to TENTHS tenths of a second for picture pixel (600, 300) to be
# cyan; leaves what it saw in $seen.
await_cyan() {
  seen=
  for _ in $(seq "$1"); do
    seen=$(colour_at 600 300)
    [ "$seen" = "#00AAAA" ] && return 0
    sleep 0.1
  done
  return 1
}
picture_in_window

# The loading screen, the one-second pause, then the cyan screen.
await_cyan 100 || fail "window shows $seen at (600, 300), not cyan #00AAAA"
echo "window ${WIDTH}x${HEIGHT} shows the cyan screen"

# Resized wider than 4:3: the picture follows, with black bars beside it.
xdotool windowsize --sync "$wid" 1000 500
picture_in_window
await_cyan 50 || fail "resized window shows $seen at (600, 300)"
bar=$(screen_colour $(( X + 10 )) $(( Y + HEIGHT / 2 )))
[ "$bar" = "#000000" ] || fail "resized window shows $bar beside the picture"
echo "resized to ${WIDTH}x${HEIGHT}: picture ${vw}x${vh}, bars beside it"

xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+F5
for _ in $(seq 50); do [ -s wexa-0001.png ] && break; sleep 0.1; done
[ -s wexa-0001.png ] || fail "Ctrl+F5 saved no wexa-0001.png"
size=$(identify -format '%wx%h' wexa-0001.png)
[ "$size" = "640x350" ] || fail "screenshot is $size, not 640x350"
shot=$(convert wexa-0001.png -format '%[hex:p{600,300}]' info:)
[ "$shot" = "00AAAA" ] || fail "screenshot shows $shot at (600, 300)"
grep -q 'wexa-0001.png' err.txt || fail "no word of the screenshot on stderr"
echo "Ctrl+F5 saved wexa-0001.png ($size)"

# The program may end on the press, before the release reaches its window.
xdotool key --window "$wid" space 2>/dev/null || true
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"
echo "a key press ended it with exit status 0"
xdotool keyup space  # the release found no window

# A sound device that cannot be opened: the run goes on silent, and the
# sound library's complaints reach stderr only with --verbose, each line
# marked as the library's.
for verbose in "" --verbose; do
  SDL_AUDIODRIVER=alsa AUDIODEV=nosuchdevice start_app 'hello.wex - WexaBASIC' "$wexapro" $verbose hello
  picture_in_window
  await_cyan 100 || fail "no cyan screen without a sound device ($verbose)"
  close_window
  app_ended || fail "still running after the window was closed"
  [ "$status" -eq 0 ] || fail "exit status $status ($verbose)"
  if [ -z "$verbose" ]; then
    [ ! -s err.txt ] || fail "the sound library's complaints shown without --verbose"
  else
    grep -q '^wexapro: library: ALSA lib .*nosuchdevice' err.txt ||
      fail "--verbose shows no line of the sound library"
    ! grep -qv '^wexapro: library: ' err.txt || fail "--verbose: a line not marked"
  fi
done
echo "PASS: the sound library's complaints only with --verbose, marked"
