#!/usr/bin/env bash
# Headless recordings by wexapro: the tour to GIF (goal: at least 200 times
# faster than the show's own duration) and to 4:3 WebM and MP4 (at least
# 30 times); the libraries a run loads and its wall time, for a screenshot,
# a GIF and an MP4 (goal: a GIF loads no video library); and the peak
# memory of a looping show of 6 and of 60 minutes of virtual time recorded
# to GIF and MP4 (goal: flat with the show's length).
# Usage: recording_bench.sh WEXAPRO [TOUR.wex]
set -euo pipefail
wexapro=$(realpath "$1")
tour=$(realpath "${2:-$(dirname "$0")/../../examples/tour.wex}")
work=$(mktemp -d /tmp/recording-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seconds of real time and peak resident KiB of one headless run.
measure() {  # output, script
  /usr/bin/time -f '%e %M' -o time.txt \
    "$wexapro" --headless --record "$1" "$2" >/dev/null 2>err.txt ||
    { echo "wexapro failed:"; cat err.txt; exit 1; }
  read -r real kib <time.txt
}
# The show's virtual duration (from its first screen, the loading screen
# left out): the GIF's delays less the 3-second hold.
show_seconds() {
  ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" |
    awk '{ printf "%.2f", $1 - 3 }'
}
best() {  # output, script: the fastest of five runs in $real
  local b=
  for _ in 1 2 3 4 5; do
    measure "$1" "$2"
    if [ -z "$b" ] || awk -v a="$real" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$real; fi
  done
  real=$b
}

measure tour.gif "$tour"
show=$(show_seconds tour.gif)
for out in tour.gif tour.webm tour.mp4; do
  best "$out" "$tour"
  awk -v o="$out" -v s="$show" -v r="$real" -v k="$kib" 'BEGIN {
    printf "%-10s show %6.2f s  recorded in %5.2f s  %6.0fx real time  peak %d KiB\n",
      o, s, r, s / (r > 0.005 ? r : 0.005), k }'
done

# The shared libraries one run loads (LD_DEBUG), and its best wall time.
for what in "--screenshot tour.png" "--record tour.gif" "--record tour.mp4"; do
  read -r option file <<<"$what"
  libs=$(LD_DEBUG=files "$wexapro" --headless "$option" "$file" "$tour" 2>&1 >/dev/null |
    { grep -o 'file=[^ ]*\.so[^ ]*' || true; } | sort -u | wc -l)
  video=$(LD_DEBUG=files "$wexapro" --headless "$option" "$file" "$tour" 2>&1 >/dev/null |
    { grep -o 'file=[^ ]*libav[^ ]*' || true; } | sort -u | wc -l)
  b=
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$wexapro" --headless "$option" "$file" "$tour" >/dev/null 2>&1
    r=$(( ($(date +%s%N) - start) / 1000 ))  # microseconds
    if [ -z "$b" ] || (( r < b )); then b=$r; fi
  done
  awk -v w="$what" -v l="$libs" -v v="$video" -v b="$b" 'BEGIN {
    printf "%-22s loads %3d libraries (%d libav*), best of five %6.1f ms\n", w, l, v, b / 1000 }'
done

# A looping show: every 5 s of virtual time a new screen, for MINUTES.
loop_show() {  # minutes, file
  local n=$(( $1 * 12 )) i
  {
    printf 'SCREEN\r\n9\r\n'
    for (( i = 0; i < n; i++ )); do
      printf 'CLS\r\nBOX\r\n%d, %d, %d, %d, %d, Slide %d, 15, 0, 1, 0\r\nSLEEP\r\n5\r\n' \
        $(( 1 + i % 14 )) $(( i % 200 )) $(( i % 100 )) $(( 400 + i % 200 )) $(( 200 + i % 140 )) "$i"
    done
  } >"$2"
}
for minutes in 6 60; do
  loop_show "$minutes" "loop$minutes.wex"
  for out in gif mp4; do
    measure "loop$minutes.$out" "loop$minutes.wex"
    printf '%2d-minute show to %-4s recorded in %6.2f s, peak %d KiB\n' \
      "$minutes" "$out" "$real" "$kib"
  done
done
