#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 60) on its seed corpus and its kept regression inputs, with its keyword
# dictionary (fuzz/dicts/), all in parallel. Names after SECONDS pick
# targets (check, events, item_reader, records, sinks, video, wexapro,
# wexavis; default all). A crash, a leak or a timeout leaves its input in
# build-fuzz/crashes/ and fails the script. What the runs add is kept in
# build-fuzz/corpus/. WEXA_WERROR=ON in the environment makes every compiler
# warning an error.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
[[ ${1:-60} =~ ^[0-9]+$ ]] || usage_error "SECONDS must be a whole number, not '$1'"
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
./scripts/install-deps.sh build fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWEXA_FUZZ=ON -DWEXA_TESTS=OFF -DWEXA_BENCH=OFF -DWEXA_WERROR="${WEXA_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
mkdir -p build-fuzz/crashes
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in build-fuzz/fuzz/*_fuzz; do names+=("$(basename "$target" _fuzz)"); done
fi
# The dictionary of each target: the words its input is made of.
dictionary() {
  case $1 in
    check|item_reader|wexapro) echo script ;;
    sinks|video) echo sinks ;;
    *) echo "$1" ;;
  esac
}
for name in "${names[@]}"; do
  [ -x "build-fuzz/fuzz/${name}_fuzz" ] || { echo "no fuzz target $name" >&2; exit 2; }
  [ -f "fuzz/dicts/$(dictionary "$name").dict" ] || { echo "no dictionary for $name" >&2; exit 2; }
  [ -d "fuzz/corpus/$name" ] || { echo "no seed corpus for $name" >&2; exit 2; }
done
pids=()
for name in "${names[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  (
    cd build-fuzz
    # New inputs go to the first corpus folder; the seeds stay as they are.
    "fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict="../fuzz/dicts/$(dictionary "$name").dict" \
      -artifact_prefix=crashes/"$name"- -print_final_stats=1 \
      "corpus/$name" "../fuzz/corpus/$name" >"$name.log" 2>&1
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for name in "${names[@]}"; do
  log=build-fuzz/$name.log
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "$name: $execs executions in ${seconds} s ($rate/s), ${cov:-cov: ?}"
done
if [ "$status" -ne 0 ]; then
  echo "A fuzz target failed; see build-fuzz/*.log and build-fuzz/crashes/." >&2
  for name in "${names[@]}"; do tail -n 40 "build-fuzz/$name.log" >&2; done
fi
exit "$status"
