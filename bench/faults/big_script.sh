#!/usr/bin/env bash
# Peak memory and time of wexapro playing large scripts headless: scripts of
# 2, 20 and 200 MB (or the sizes given) of ordinary commands (text, colours,
# cursor moves, centred quoted text, a button and a window per block),
# generated in a temporary directory and removed after. Flat memory shows as
# the same peak resident set at every size. Usage: big_script.sh WEXAPRO [MB...]
set -euo pipefail
wexapro=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2 20 200)
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d /tmp/wexa-big-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

block=$'\' a comment, with a comma\r\nPRINT "Hello";\r\nCOLOR\r\n 14 , 1 \r\n'
block+=$'LOCATE\r\n 2 , 3 \r\nCENTER\r\n 5 \r\n"Centred, quoted"\r\nPRINT .\r\n'
block+=$'BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n'
block+=$'BOX\r\n 7 \r\n 20 \r\n 60 \r\n 300 \r\n 200 \r\nWindow\r\n 15 \r\n 0 \r\n 0 \r\n 1 \r\n'
# One MiB of whole blocks.
chunk=$block
while [ ${#chunk} -lt 1048576 ]; do chunk+=$chunk; done
printf '%s' "$chunk" >chunk.bin

printf '%-8s %-12s %-10s %-10s %-10s %-12s\n' size peak_rss_kb wall_s user_s sys_s MB_per_s
for mb in "${sizes[@]}"; do
  : >BIG.WEX
  for ((i = 0; i < mb; i++)); do cat chunk.bin >>BIG.WEX; done
  printf 'PRINT "THE END"\r\n' >>BIG.WEX
  cat BIG.WEX >/dev/null  # from the page cache, like the runs below
  bytes=$(stat -c %s BIG.WEX)
  /usr/bin/time -f '%M %e %U %S' -o time.txt "$wexapro" --headless big >/dev/null 2>err.txt ||
    { echo "wexapro failed on $mb MB:"; cat err.txt; exit 1; }
  read -r rss wall user sys <time.txt
  rate=$(awk -v b="$bytes" -v t="$wall" 'BEGIN { printf "%.0f", (t > 0 ? b / 1048576 / t : 0) }')
  printf '%-8s %-12s %-10s %-10s %-10s %-12s\n' "${mb}MB" "$rss" "$wall" "$user" "$sys" "$rate"
done
