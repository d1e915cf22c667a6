#!/usr/bin/env bash
# Renders every example script headless into docs/images/<name>.png, and
# each script of the format reference (docs/scripts/) into
# docs/images/scripts/<name>.png: the screen as it stands when the script
# has ended.
# Usage: scripts/render-examples.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target wexapro >/dev/null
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
exit $status
