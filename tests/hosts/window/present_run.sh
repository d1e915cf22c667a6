#!/usr/bin/env bash
# Run control in a real window under Xvfb: --present (Right ends a SLEEP 100,
# a typed-ahead key does not end the show, Left returns to the previous
# slide's exact pixels, Esc ends with status 0), --loop (the first slide
# again after the end) and --watch (plays again after a save).
# Usage: present_run.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
source "$(dirname "$0")/../../../scripts/xvfb-session.sh"
app_name=wexapro
needs import convert  # ImageMagick
xvfb_session wexapro-present
cd "$work"

colour_at() {  # picture x, y
  screen_colour $(( X + $(window_x "$1") )) $(( Y + $(window_y "$2") ))
}
# Waits up to 10 s for picture pixel (600, 300) to show colour $1.
await() {
  seen=
  for _ in $(seq 100); do
    seen=$(colour_at 600 300)
    [ "$seen" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
start() {  # ARGS...: starts wexapro, finds its window
  # The last run's window first goes (X may give the new one its id).
  for _ in $(seq 100); do
    xdotool search --name '^WexaBASIC$' >/dev/null 2>&1 || break
    sleep 0.05
  done
  "$wexapro" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  wid=$(window_of WexaBASIC) || true
  [ -n "$wid" ] || fail "no window"
  xdotool windowfocus --sync "$wid"
  sleep 0.2
  picture_in_window
}
key() { xdotool key --window "$wid" "$@"; }
# A key that ends the program, typed to the focused window through XTEST:
# a release sent to a window that is gone would leave the key held down,
# and the next program's window would get it.
last_key() { xdotool key "$@"; }
shot() {  # Ctrl+F5; waits for wexa-000N.png
  key ctrl+F5
  for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done
  fail "Ctrl+F5 saved no $1"
}
indices() { convert "$1" -depth 8 rgb:- | md5sum; }

blue='#0000AA' green='#00AA00' red='#AA0000'
slide() {  # COLOUR TEXT WAIT: a slide's commands
  printf 'SCREEN\r\n9\r\nCOLOR\r\n15, %s\r\nCLS\r\nPRINT "%s"\r\n%s' "$1" "$2" "$3"
}
{ slide 1 One 'SLEEP\r\n100\r\n'; slide 2 Two 'SLEEP\r\n100\r\n'; slide 4 Three ''; } >deck.wex

# --present: a key typed during the first SLEEP is dropped; Right ends it.
start --present deck
await "$blue" || fail "slide 1 not shown (saw $seen)"
key x
key Right
await "$green" || fail "Right did not end SLEEP 100 (saw $seen)"
echo "Right ended SLEEP 100: slide 2"
shot wexa-0001.png
key Right
await "$red" || fail "Right did not reach the last slide (saw $seen)"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the typed-ahead key ended the show"
echo "the last slide waits: the typed-ahead key did not end the show"
key Left
await "$green" || fail "Left did not return to slide 2 (saw $seen)"
shot wexa-0002.png
[ "$(indices wexa-0001.png)" = "$(indices wexa-0002.png)" ] ||
  fail "slide 2 after Left differs from slide 2 before"
echo "Left returned to slide 2 with the same pixels"
key Home
await "$blue" || fail "Home did not return to slide 1 (saw $seen)"
last_key Escape
app_ended || fail "still running after Esc"
[ "$status" -eq 0 ] || fail "Esc ended with status $status"
if grep -v 'screenshot saved' err.txt | grep -q .; then fail "unexpected stderr"; fi
echo "Esc ended the show with status 0"

# --loop: after the last slide's hold, the first slide again.
{ slide 1 One 'SLEEP\r\n1\r\n'; slide 4 End ''; } >loop.wex
start --loop --hold 1 loop
await "$blue" || fail "loop: slide 1 not shown (saw $seen)"
await "$red" || fail "loop: the last slide not shown (saw $seen)"
await "$blue" || fail "loop: slide 1 not shown again (saw $seen)"
await "$red" || fail "loop: the last slide not shown again (saw $seen)"
echo "--loop showed the first slide again after the end"
last_key Escape
app_ended || fail "loop still running after Esc"
[ "$status" -eq 0 ] || fail "loop: Esc ended with status $status"

# --watch: a save plays the script again; a key ends the run and the
# window keeps its screen until the next save; Esc then ends.
slide 1 One '' >watch.wex
start --watch watch
await "$blue" || fail "watch: the script not shown (saw $seen)"
sleep 0.3
slide 2 Two '' >watch.wex.new && mv watch.wex.new watch.wex
await "$green" || fail "watch: the saved script not played (saw $seen)"
echo "--watch played the script again after a save"
key space
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "watch: ended at the end of a run"
printf 'SCREEN\r\n9\r\nCOLOR\r\n15, 4\r\nCLS\r\nSLEEP\r\n' >watch.wex  # SLEEP without its value
await "$red" || fail "watch: the next save not played (saw $seen)"
grep -q 'Input past end of file' err.txt || fail "watch: no error report"
: >watch.wex  # empty for a moment, then whole again
sleep 0.05
slide 1 Back '' >watch.wex
await "$blue" || fail "watch: after an empty save (saw $seen)"
key Escape  # reaches the program: the run ends, the window holds
sleep 0.3
last_key Escape
app_ended || fail "watch: still running after Esc"
[ "$status" -eq 0 ] || fail "watch: ended with status $status"
echo "PASS: --present, --loop and --watch"
