#!/usr/bin/env bash
# Peak memory and time of `wexapro --check` on large scripts of the kinds
# that used to cost memory per line or per diagnostic, beside the headless
# player on the same file: only CRs, a warning every two lines, one item as
# long as the file, and a UTF-8 script of characters code page 437 lacks.
# Flat memory shows as the same peak resident set at every size. Usage:
# check_script.sh WEXAPRO [MB...] (default 16 and 256).
set -euo pipefail
wexapro=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(16 256)
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d /tmp/wexa-check-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One MiB of a unit, repeated.
mib() {
  local chunk=$1
  while [ ${#chunk} -lt 1048576 ]; do chunk+=$chunk; done
  printf '%s' "${chunk:0:1048576}"
}
mib $'\r' >crs.bin
mib $'BEEP\r\n3\r\n' >warnings.bin
mib 'A' >item.bin
mib $'\xe2\x82\xac' >euro.bin

# FILE KIND MB: the script of KIND, MB MiB long.
make_script() {
  local file=$1 kind=$2 mb=$3 i
  : >"$file"
  case $kind in
    item) printf 'COLOUR' >>"$file" ;;
    euro) printf '\xef\xbb\xbf' >>"$file" ;;
  esac
  for ((i = 0; i < mb; i++)); do cat "$kind.bin" >>"$file"; done
  printf '\r\n' >>"$file"
}

# RUN LABEL ARGS...: one line of figures.
run() {
  local label=$1
  shift
  /usr/bin/time -f '%M %e' -o time.txt "$wexapro" "$@" >/dev/null 2>err.txt || true
  read -r rss wall <time.txt
  printf '%-10s %-8s %-8s %-12s %-8s\n' "$kind" "${mb}MB" "$label" "$rss" "$wall"
}

printf '%-10s %-8s %-8s %-12s %-8s\n' kind size program peak_rss_kb wall_s
for kind in crs warnings item euro; do
  for mb in "${sizes[@]}"; do
    make_script S.WEX "$kind" "$mb"
    cat S.WEX >/dev/null  # from the page cache, like the runs
    run check --check S.WEX
    run play --headless S.WEX
  done
done
