#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 60) on its seed corpus, all in parallel. A crash leaves its input in
# build-fuzz/crashes/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWEXA_FUZZ=ON -DWEXA_TESTS=OFF -DWEXA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/crashes
pids=()
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  (
    cd build-fuzz
    # Seeds and the kept regression inputs first, then a run of $seconds s.
    "../$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=crashes/"$name"- -print_final_stats=1 \
      "corpus/$name" "../fuzz/corpus/$name" >"$name.log" 2>&1
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for log in build-fuzz/*.log; do
  name=$(basename "$log" .log)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "$name: $execs executions"
done
if [ "$status" -ne 0 ]; then
  echo "A fuzz target failed; see build-fuzz/*.log and build-fuzz/crashes/." >&2
  tail -n 40 build-fuzz/*.log >&2
fi
exit "$status"
