#!/usr/bin/env bash
# Recordings in a real window under Xvfb. wexapro shows a script that
# changes its screen after a SLEEP, a key ends it, and the GIF and the
# slides hold both screens at their real times, from the show on (the
# loading screen left out). Then a presented deck, Right, Right, Left,
# Right, Esc: the GIF and the slides hold every slide shown, in the order
# shown, going back included. Last, --slide-seconds: a SLEEP 3 lasts 1 s
# in the recording. Usage: window_run.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
app_name=wexapro
needs identify convert import  # ImageMagick
xvfb_session wexapro-recording

cd "$work"
printf 'COLOR\r\n14, 0\r\nPRINT "One"\r\nSLEEP\r\n0.5\r\nCLS\r\nPRINT "Two"\r\n' >two.wex
"$wexapro" --record two.gif --slides slides two >out.txt 2>err.txt &
app_pid=$!
wid=$(window_of 'two.wex - WexaBASIC') || true
[ -n "$wid" ] || fail "no window"
sleep 2.5  # the loading pause, "One" for half a second, then "Two"
xdotool windowfocus --sync "$wid"
# The key that ends it through XTEST to the focused window: a release sent
# to a window that is gone would leave it held for the next window.
xdotool key space
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"

# "One", "Two" (at least two distinct pictures, at the mode's own size),
# lasting as long as the show did in real time: each frame's delay, in
# hundredths of a second.
delays=$(identify -format '%T\n' two.gif) || fail "identify cannot read two.gif"
frames=$(wc -l <<<"$delays")
[ "$frames" -ge 2 ] || fail "two.gif has $frames frames"
size=$(identify -format '%wx%h\n' two.gif | head -1)
[ "$size" = 640x350 ] || fail "two.gif is $size, not the mode's 640x350"
length=$(awk '{ t += $1 } END { printf "%.2f", t / 100 }' <<<"$delays")
awk -v d="$length" 'BEGIN { exit !(d >= 4 && d <= 30) }' ||
  fail "two.gif lasts $length s, not the show's 1.5 s or more and the 3 s hold"
[ -s slides/slide-001.png ] && [ -s slides/slide-002.png ] ||
  fail "slides: $(ls slides)"
[ ! -e slides/slide-003.png ] || fail "more slides than waits: $(ls slides)"
# Each slide's text, as its picture's alternative text.
alts() { grep -o 'alt="[^"]*"' "$1" | sed 's/^alt="Slide [0-9]* of [0-9]*:* *//; s/"$//' | tr '\n' '|'; }
[ "$(alts slides/index.html)" = "One|Two|" ] || fail "the slides' texts are $(alts slides/index.html)"
echo "two.gif has $frames frames over $length s; two slides"

# Waits up to 10 s for picture pixel (600, 300) to show colour $1.
await() {
  for _ in $(seq 100); do
    seen=$(screen_colour $(( X + $(window_x 600) )) $(( Y + $(window_y 300) )))
    [ "$seen" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window shows $seen, not $1"
}
blue='#0000AA' green='#00AA00' red='#AA0000'
for colour in 1 2 4; do
  printf 'SCREEN\r\n9\r\nCOLOR\r\n15, %s\r\nCLS\r\nPRINT "Deck %s"\r\nSLEEP\r\n600\r\n' $colour $colour
done >deck.wex
# play TITLE ARGS...: wexapro in a new window titled TITLE (a pattern),
# once the last run's window has gone (X may give the new one its id),
# shown and focused, on slide 1.
play() {
  local title=$1
  shift
  for _ in $(seq 100); do
    xdotool search --name ' - WexaBASIC$' >/dev/null 2>&1 || break
    sleep 0.05
  done
  "$wexapro" "$@" >out.txt 2>err.txt &
  app_pid=$!
  wid=$(window_of "$title") || true
  [ -n "$wid" ] || fail "no window"
  xdotool windowfocus --sync "$wid"
  picture_in_window
  await "$blue"
}
play 'deck.wex - .*WexaBASIC' --present --record deck.gif --slides shown deck
for step in "Right $green" "Right $red" "Left $green" "Right $red"; do
  sleep 0.6
  xdotool key --window "$wid" "${step% *}"
  await "${step#* }"
done
sleep 0.6
xdotool key Escape
app_ended || fail "still running after Esc"
[ "$status" -eq 0 ] || fail "exit status $status"
# Each image's colour at (600, 300) of the 640 x 350 GIF and its delay in
# centiseconds; consecutive images of one colour are one screen (the cyan
# play screen may show for a frame before the first slide).
screens=$(convert deck.gif -coalesce -format '%[hex:p{600,300}] %T\n' info: |
  awk 'NR > 1 && $1 "" != last { print last, sum; sum = 0 }
       { last = $1 ""; sum += $2 } END { print last, sum }')
shown=$(awk '{ printf "%s ", $1 }' <<<"$screens")
[ "${shown#00AAAA }" = "0000AA 00AA00 AA0000 00AA00 AA0000 " ] ||
  fail "deck.gif shows $shown, not slides 1, 2, 3, 2, 3"
# Each slide after the first was up for 0.6 s and more; the last holds for
# the 3 s hold too.
read -r s2 s3 again last < <(tail -4 <<<"$screens" | awk '{ printf "%s ", $2 } END { print "" }')
(( s2 >= 50 && s3 >= 50 && again >= 50 && last >= 350 )) ||
  fail "deck.gif's last screens last $s2, $s3, $again and $last cs"
slides=
for png in shown/slide-*.png; do
  slides+="$(convert "$png" -format '%[hex:p{600,300}]' info:) "
done
[ "$slides" = "0000AA 00AA00 AA0000 00AA00 AA0000 " ] ||
  fail "the slides show $slides, not slides 1, 2, 3, 2, 3"
# A slide gone back to (drawn again by a replay) has its text too.
[ "$(alts shown/index.html)" = "Deck 1|Deck 2|Deck 4|Deck 2|Deck 4|" ] ||
  fail "the slides' texts are $(alts shown/index.html)"
echo "deck.gif shows $shown"

# --slide-seconds 1: the first slide's SLEEP 3 lasts 1 s in the recording,
# while the window shows it its 3 s.
printf 'SCREEN\r\n9\r\nCOLOR\r\n15, 1\r\nCLS\r\nSLEEP\r\n3\r\nCOLOR\r\n15, 2\r\nCLS\r\n' >paced.wex
play 'paced.wex - .*WexaBASIC' --slide-seconds 1 --record paced.gif paced
await "$green"  # after the SLEEP's 3 s
sleep 0.3
xdotool key space
app_ended || fail "still running after a key press"
[ "$status" -eq 0 ] || fail "exit status $status"
paced=$(convert paced.gif -coalesce -format '%[hex:p{600,300}] %T\n' info: |
  awk '$1 "" == "0000AA" { sum += $2 } END { print sum + 0 }')
(( paced >= 95 && paced <= 110 )) ||
  fail "paced.gif shows the first slide for $paced cs, not 1 s"
echo "PASS: two.gif and its slides; deck.gif; paced.gif's slide lasts $paced cs"
