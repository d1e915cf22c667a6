#!/usr/bin/env bash
# Builds everything with g++ --coverage in build-coverage/, runs the whole
# test suite there (the window runs under Xvfb included) and prints the line
# coverage of each source folder; build-coverage/coverage/index.html shows
# it line by line. A failing test is reported and fails the script, after
# the table. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the
# number of jobs (default: one for each core).
# Usage: scripts/coverage.sh
set -euo pipefail
source "$(dirname "$0")/usage.sh"
no_arguments "$@"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build test coverage
build=build-coverage
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DWEXA_COVERAGE=ON -DWEXA_TESTS=ON \
  -DWEXA_BENCH=OFF -DWEXA_WERROR="${WEXA_WERROR:-OFF}" >/dev/null
cmake --build "$build"
# Counts of an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete
status=0
scripts/run-ctest.sh "$build" || status=1

# The project's own sources: not the tests, benchmarks, fuzz targets, the
# browser build (not built here) or generated files in the build tree.
mkdir -p "$build/coverage"
gcovr --root . --object-directory "$build" \
  --filter '(platform|recorder|widgets|script|interpreter|designer)/' \
  --exclude-unreachable-branches --gcov-ignore-parse-errors \
  --json-summary "$build/coverage/summary.json" \
  --html-details "$build/coverage/index.html" >/dev/null
python3 - "$build/coverage/summary.json" <<'EOF'
import collections, json, os, sys
files = json.load(open(sys.argv[1]))["files"]
folders = collections.defaultdict(lambda: [0, 0])
for f in files:
    # Headers are seen through the include roots' links in the build tree.
    counts = folders[os.path.dirname(os.path.relpath(os.path.realpath(f["filename"])))]
    counts[0] += f["line_covered"]
    counts[1] += f["line_total"]
print(f"{'folder':<16} {'lines':>7} {'covered':>8} {'percent':>8}")
covered = total = 0
for folder, (c, t) in sorted(folders.items()):
    covered, total = covered + c, total + t
    print(f"{folder:<16} {t:>7} {c:>8} {100 * c / t:>7.1f}%")
print(f"{'all':<16} {total:>7} {covered:>8} {100 * covered / total:>7.1f}%")
EOF
[ "$status" -eq 0 ] || echo "Some tests failed; the figures above lack what they did not reach." >&2
exit "$status"
