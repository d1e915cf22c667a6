#!/usr/bin/env bash
# The window side by side with DOSBox (Debian's dosbox, installed for this
# benchmark only) in one Xvfb run: milliseconds from start to a mapped
# window and peak resident memory, the median of RUNS starts each; then
# the start of an empty script played headless against a C++ "hello world"
# (goal: at most twice its time).
# Usage: window_bench.sh WEXAPRO [RUNS]
set -euo pipefail
wexapro=$(realpath "$1")
runs=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xvfb-session.sh"
xvfb_session wexa-window-bench

g++ -O2 -o "$work/launch_probe" "$here/launch_probe.cpp" -lX11
printf '#include <iostream>\nint main() { std::cout << "hello world\\n"; }\n' >"$work/hello.cpp"
g++ -O2 -o "$work/hello" "$work/hello.cpp"
cd "$work"
printf 'CLS\r\nPRINT\r\nWaiting\r\n' >wait.wex
printf 'CLS\r\n' >empty.wex

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

probe() {  # name, command...
  local name=$1 out ms kb
  shift
  : >"$work/probe.txt"
  for _ in $(seq "$runs"); do
    "$work/launch_probe" 1 "$@" >>"$work/probe.txt" 2>/dev/null </dev/null
  done
  ms=$(awk '{ print $1 }' "$work/probe.txt" | median)
  kb=$(awk '{ print $3 }' "$work/probe.txt" | median)
  printf '%-28s window after %6s ms, peak resident %6d kB\n' "$name" "$ms" "$kb"
}

probe "wexapro (key wait)" "$wexapro" wait
if command -v dosbox >/dev/null; then
  export HOME=$work  # DOSBox writes its configuration there
  probe "dosbox" dosbox -noconsole
else
  echo "dosbox                       not installed (apt-get install dosbox)"
fi

# Headless start: the mean of 200 starts each.
starts() {  # command...: mean microseconds a start
  local t0 t1
  t0=$(date +%s%N)
  for _ in $(seq 200); do "$@" >/dev/null; done
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 200000 ))
}
hello=$(starts "$work/hello")
empty=$(starts "$wexapro" --headless empty)
version=$(starts "$wexapro" --version)
echo "hello world start            $hello us"
echo "wexapro --version            $version us"
echo "wexapro --headless empty.wex $empty us ($(awk -v a="$empty" -v b="$hello" 'BEGIN { printf "%.2f", a / b }')x hello world)"
