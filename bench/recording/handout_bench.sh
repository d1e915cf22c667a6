#!/usr/bin/env bash
# A one-hour show of 720 slides (each drawn anew, with text, a window and a
# button, then SLEEP 5) written headless as a PDF handout, one and six
# slides a page, and as a slide folder: real time, peak resident memory and
# the file's size.
# Usage: handout_bench.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
work=$(mktemp -d /tmp/handout-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

{
  printf 'SCREEN\r\n9\r\n'
  for i in $(seq 1 720); do
    printf 'CLS\r\nCOLOR\r\n15, 1\r\nCENTER\r\n2, Slide %d of the hour\r\n' "$i"
    printf 'LOCATE\r\n5, 4\r\nPRINT "- a point made on slide %d"\r\n' "$i"
    printf 'LOCATE\r\n6, 4\r\nPRINT "- and another, with a longer line of text"\r\n'
    printf 'BOX\r\n7, 100, 120, 540, 300, Window %d, 15, 0, 1, 0\r\n' "$i"
    printf 'BUTTON\r\n250, 250, 0, Button %d, 1\r\n' "$i"
    printf 'SLEEP\r\n5\r\n'
  done
} >hour.wex

run() {  # what, output, options...
  local what=$1 out=$2
  shift 2
  /usr/bin/time -f '%e %M' -o time.txt "$wexapro" --headless --slides "$out" "$@" \
    hour.wex >/dev/null 2>err.txt || { echo "wexapro failed:"; cat err.txt; exit 1; }
  read -r real kib <time.txt
  local size
  size=$(du -sk "$out" | cut -f1)
  printf '%-22s %6.2f s  peak %7d KiB  %7d KiB written\n' "$what" "$real" "$kib" "$size"
  rm -rf "$out"
}

run "PDF, 1 a page" slides.pdf --paper a4
run "PDF, 6 a page" slides.pdf --paper a4 --handout 6
run "PDF, 3 a page (notes)" slides.pdf --paper letter --handout 3
run "slide folder" folder
