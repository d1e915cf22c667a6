#!/usr/bin/env bash
# The modules keep no state of their own: no variable of the project's code
# (writable data or bss) is defined in libwexa-window.so,
# libwexa-record.so or libwexa-video.so, so every host in them works on the program's own
# (signals, the libraries' log: the shell's services). The program itself
# does hold such state, which shows the look finds it.
# Usage: modules_state.sh PROGRAM MODULE...
set -euo pipefail
ours='(^|[ (])(app|designer|files|hosts|imaging|interpreter|platform|recorder|script|text|widgets)::'
state() {  # the project's variables defined in FILE
  nm -C --format=sysv --defined-only "$1" |
    awk -F'|' '{ s = $7; gsub(/ /, "", s) } s == ".data" || s == ".bss" { print $1 }' |
    sed 's/ *$//' | grep -E "$ours" || true
}
program=$1
shift
[ -n "$(state "$program")" ] || { echo "FAIL: no state found in $program"; exit 1; }
status=0
for module in "$@"; do
  found=$(state "$module")
  if [ -n "$found" ]; then
    echo "FAIL: $(basename "$module") keeps state of its own:"
    echo "$found"
    status=1
  else
    echo "ok: $(basename "$module") keeps no state of its own"
  fi
done
exit $status
