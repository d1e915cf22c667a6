#!/usr/bin/env bash
# The web tests: builds what is missing (the native programs, the sites),
# installs the pinned puppeteer-core, axe-core and omggif, runs the tests in
# Debian's chromium (both builds of the site: JSPI and the Asyncify
# fallback; the studio's own program is one build).
# With WEXA_NO_SKIP set (CI), a skipped or to-do test fails the run.
# Usage: tests/web/run.sh [node --test options]
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${WEXA_NATIVE:-build}
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" >/dev/null
cmake --build "$native" -j8 --target wexapro wexavis >/dev/null
scripts/build-web.sh >/dev/null
scripts/build-web.sh --O0 >/dev/null
cd tests/web
# The pinned packages (package-lock.json), again when the lock has changed.
[ -f node_modules/.package-lock.json ] && [ ! package-lock.json -nt node_modules/.package-lock.json ] ||
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null
tap=$(mktemp)
trap 'rm -f "$tap"' EXIT
WEXA_NATIVE=$(cd ../.. && realpath "$native") CHROMIUM=${CHROMIUM:-$(command -v chromium)} \
  node --test --test-concurrency=1 --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$tap" "$@" web.test.mjs
if [ -n "${WEXA_NO_SKIP:-}" ] && grep -Eq '^# (skipped|todo) [1-9]' "$tap"; then
  echo "Web tests that did not run, and WEXA_NO_SKIP is set:" >&2
  grep -E '# (SKIP|TODO)' "$tap" >&2 || true
  exit 1
fi
