#!/usr/bin/env bash
# Run control in a real window under Xvfb: --present (Right ends a SLEEP 100,
# a typed-ahead key does not end the show, Left returns to the previous
# slide's exact pixels, a left click advances and a right click goes back,
# the title names the file and the slide, Esc ends with status 0), --loop
# (the first slide again after the end), --watch (plays again after a
# save) and --watch --present (a save keeps the slide shown).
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
    xdotool search --name ' - WexaBASIC$' >/dev/null 2>&1 || break
    sleep 0.05
  done
  "$wexapro" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  wid=$(window_of '.* - WexaBASIC') || true
  [ -n "$wid" ] || fail "no window"
  xdotool windowfocus --sync "$wid"
  sleep 0.2
  picture_in_window
}
key() { xdotool key --window "$wid" "$@"; }
click() {  # BUTTON: in the middle of the picture, through XTEST
  xdotool mousemove --window "$wid" $(( vx + vw / 2 )) $(( vy + vh / 2 )) click "$1"
}
# Waits up to 5 s for the window's title to be $1.
title_is() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$wid")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "title '$(xdotool getwindowname "$wid")', not '$1'"
}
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
title_is "deck.wex - slide 2 - WexaBASIC"  # how many: not known yet
shot wexa-0001.png
key Right
await "$red" || fail "Right did not reach the last slide (saw $seen)"
title_is "deck.wex - slide 3 of 3 - WexaBASIC"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the typed-ahead key ended the show"
echo "the last slide waits: the typed-ahead key did not end the show"
key Left
await "$green" || fail "Left did not return to slide 2 (saw $seen)"
title_is "deck.wex - slide 2 of 3 - WexaBASIC"
echo "the title names the file and the slide, of 3 once the show has ended"
shot wexa-0002.png
[ "$(indices wexa-0001.png)" = "$(indices wexa-0002.png)" ] ||
  fail "slide 2 after Left differs from slide 2 before"
echo "Left returned to slide 2 with the same pixels"
key Home
await "$blue" || fail "Home did not return to slide 1 (saw $seen)"
click 1
await "$green" || fail "a left click did not end SLEEP 100 (saw $seen)"
click 3
await "$blue" || fail "a right click did not return to slide 1 (saw $seen)"
click 1
await "$green" || fail "a left click did not advance again (saw $seen)"
click 1
await "$red" || fail "a left click did not reach the last slide (saw $seen)"
click 1  # Space at the last screen's key wait: the show ends
app_ended || fail "a left click at the last slide did not end the show"
[ "$status" -eq 0 ] || fail "the click ended the show with status $status"
echo "a left click advanced (and ended the show), a right click went back"

# Without --present a click is the program's: the last screen stays.
start deck
await "$blue" || fail "slide 1 not shown without --present (saw $seen)"
title_is "deck.wex - WexaBASIC"
click 1
sleep 0.5
[ "$(colour_at 600 300)" = "$blue" ] || fail "a click advanced without --present"
echo "without --present a click does not advance; the title names the file"
kill "$app_pid"
app_ended || fail "still running after SIGTERM"

start --present deck
await "$blue" || fail "slide 1 not shown (saw $seen)"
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
echo "--watch: the script played again after each save"

# --watch --present: a save keeps the slide shown (slide 2 in its new
# colour, not slide 1 again), the last one if the script has fewer; a
# failure of the saved script is reported on stderr.
{ slide 1 One 'SLEEP\r\n100\r\n'; slide 2 Two 'SLEEP\r\n100\r\n'; slide 4 Three ''; } >talk.wex
start --watch --present talk
await "$blue" || fail "watch --present: slide 1 not shown (saw $seen)"
key Right
await "$green" || fail "watch --present: Right (saw $seen)"
sleep 0.3
cyan='#00AAAA' magenta='#AA00AA'
{ slide 1 One 'SLEEP\r\n100\r\n'; slide 3 Two 'SLEEP\r\n100\r\n'; slide 4 Three ''; } >talk.wex.new
mv talk.wex.new talk.wex
await "$cyan" || fail "watch --present: not back at slide 2 after a save (saw $seen)"
title_is "talk.wex - slide 2 - WexaBASIC"
echo "--watch --present stayed on slide 2 after a save"
slide 5 Only '' >talk.wex.new
mv talk.wex.new talk.wex
await "$magenta" || fail "watch --present: not at the last slide of a shorter script (saw $seen)"
title_is "talk.wex - slide 1 of 1 - WexaBASIC"
echo "--watch --present showed the last slide of a shorter script"
printf 'SCREEN\r\n9\r\nCOLOR\r\n15, 4\r\nCLS\r\nSLEEP\r\n' >talk.wex
await "$red" || fail "watch --present: the failing script not played (saw $seen)"
for _ in $(seq 30); do grep -q 'Input past end of file' err.txt && break; sleep 0.1; done
grep -q 'Input past end of file' err.txt || fail "watch --present: the failure not reported on stderr"
key Escape  # ends the report's run: the window holds
sleep 0.3
last_key Escape
app_ended || fail "watch --present: still running after Esc"
[ "$status" -eq 0 ] || fail "watch --present: ended with status $status"
echo "PASS: --present, --loop, --watch and --watch --present"
