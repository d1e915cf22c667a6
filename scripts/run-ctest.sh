#!/usr/bin/env bash
# Runs ctest in BUILD with the options given, showing the output of each
# failing test. With WEXA_NO_SKIP set (CI), nothing may be skipped: a test
# that ctest did not run (skipped, disabled, its program missing) fails the
# run as well, and is named.
# Usage: scripts/run-ctest.sh BUILD [ctest option]...
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
case "${1:-}" in
  "") usage_error "no build folder given" ;;
  -*) usage_error "unknown option '$1'" ;;
esac
build=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error "$@" | tee "$log" || status=1
if [ -n "${WEXA_NO_SKIP:-}" ] &&
   grep -Eq '\*\*\*(Skipped|Not Run)|^The following tests did not run' "$log"; then
  echo "Tests that did not run, and WEXA_NO_SKIP is set:" >&2
  grep -E '\*\*\*(Skipped|Not Run)' "$log" >&2 || true
  status=1
fi
exit "$status"
