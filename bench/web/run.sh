#!/usr/bin/env bash
# Web benchmarks: download size, navigation to the first frame, the tab's
# CPU while a program waits, and a drawing-heavy script against the native
# build, for both builds of the site (run.mjs); the studio's first usable
# editor, its check and slide after a pause in typing, and its size
# (studio.mjs). Builds the site and what is missing first (as
# tests/web/run.sh does); exits 1 when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j8 --target wexapro >/dev/null
scripts/build-web.sh >/dev/null
[ -f tests/web/node_modules/.package-lock.json ] &&
  [ ! tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ] ||
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
export NODE_PATH=$PWD/tests/web/node_modules CHROMIUM=${CHROMIUM:-$(command -v chromium)}
status=0
node bench/web/run.mjs || status=1
node bench/web/studio.mjs || status=1
exit "$status"
