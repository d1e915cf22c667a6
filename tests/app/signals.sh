#!/usr/bin/env bash
# SIGINT ends a run with exit status 130 and SIGTERM with 143, with nothing
# on stderr (headless: a key wait whose key comes much later).
# Usage: signals.sh WEXAPRO
set -euo pipefail
wexapro=$(realpath "$1")
work=$(mktemp -d /tmp/wexapro-signals-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'CLS\r\n' >wait.wex
printf 'wait 100000000\nkey space\n' >late.txt
for case in INT:130 TERM:143; do
  signal=${case%:*} want=${case#*:}
  "$wexapro" --headless --events late.txt wait 2>err.txt &
  pid=$!
  sleep 0.5
  kill -0 "$pid" || { echo "FAIL: ended before SIG$signal"; exit 1; }
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq "$want" ] || { echo "FAIL: SIG$signal gave status $status, not $want"; exit 1; }
  [ ! -s err.txt ] || { echo "FAIL: stderr after SIG$signal:"; cat err.txt; exit 1; }
  echo "SIG$signal: status $status, stderr empty"
done
echo PASS
