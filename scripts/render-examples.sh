#!/usr/bin/env bash
# Renders every example script headless into docs/images/<name>.png, and
# each script of the format reference (docs/scripts/) into
# docs/images/scripts/<name>.png: the screen as it stands when the script
# has ended. Then the tour as an animated GIF (docs/images/tour.gif) and a
# design session played from docs/designer-session.events
# (docs/images/designer-session.gif) and an editing session played from
# docs/editor-session.events on a copy of docs/editor-session.wex
# (docs/images/editor-session.gif), all recorded headless: re-running
# gives the same bytes.
# Usage: scripts/render-examples.sh [build-dir]   (default: build)
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
[ $# -le 1 ] || usage_error "one build folder at most"
[[ ${1:-} != -* ]] || usage_error "unknown option '$1'"
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target wexapro wexavis >/dev/null
mkdir -p docs/images docs/images/scripts
status=0
for script in examples/*.wex docs/scripts/*.wex; do
  name=$(basename "$script" .wex)
  out=docs/images/$name.png
  [ "${script#docs/}" = "$script" ] || out=docs/images/scripts/$name.png
  if "$build/interpreter/wexapro" --headless --screenshot "$out" \
      "$script" >/dev/null; then
    echo "$out"
  else
    echo "$script: wexapro failed (exit status $?)" >&2
    status=1
  fi
done
if "$build/interpreter/wexapro" --headless --record docs/images/tour.gif \
    examples/tour.wex >/dev/null; then
  echo docs/images/tour.gif
else
  echo "examples/tour.wex: recording failed (exit status $?)" >&2
  status=1
fi
# The designer writes temp.wex where it runs: a scratch folder.
root=$(pwd)
wexavis=$(realpath "$build/designer/wexavis")
session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
# record_session NAME [OPTIONS...]: wexavis in the scratch folder on
# docs/NAME.events, recorded as docs/images/NAME.gif.
record_session() {
  local name=$1
  shift
  if (cd "$session" && "$wexavis" --headless "$@" \
        --events "$root/docs/$name.events" \
        --record "$root/docs/images/$name.gif" >/dev/null); then
    echo "docs/images/$name.gif"
  else
    echo "docs/$name.events: recording failed (exit status $?)" >&2
    status=1
  fi
}
record_session designer-session
cp docs/editor-session.wex "$session/menu.wex"
record_session editor-session --edit menu.wex
exit $status
