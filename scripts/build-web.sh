#!/usr/bin/env bash
# Builds the static web site (player, designer, examples) into
# build-web/site/, installing emscripten first when it is missing.
# Usage: scripts/build-web.sh [--O0]   (--O0: unoptimized, with run-time
# assertions, into build-web/site-O0/)
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
[ $# -eq 0 ] || { [ $# -eq 1 ] && [ "$1" = --O0 ]; } || usage_error "unknown argument '$1'"
cd "$(dirname "$0")/.."
# The release build at -O2: as small as -Os here (the Asyncify pass decides
# most of the size) and half again as fast at drawing; -O3 is larger.
variant=O2 type=Release flags="-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" site=build-web/site
if [ "${1:-}" = "--O0" ]; then
  variant=O0 type=Debug flags="-DCMAKE_CXX_FLAGS_DEBUG=-O0" site=build-web/site-O0
fi

./scripts/install-deps.sh web

# emscripten's node tools look for their modules where Debian keeps them.
export NODE_PATH=/usr/share/nodejs
build=build-web/$variant
# Configured every time, so a build folder made with other flags follows.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=$type "$flags" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc | awk '{print ($1 > 8) ? 8 : $1}')" --target web_player web_designer >/dev/null

rm -rf "$site"
mkdir -p "$site/examples"
cp web/site/* "$site/"
cp "$build"/web/wexapro.{js,wasm} "$build"/web/wexavis.{js,wasm} "$site/"
cp examples/*.wex "$site/examples/"
# The examples list: each file with the first comment line as its title.
{
  echo "["
  first=1
  for f in examples/*.wex; do
    title=$(head -n1 "$f" | sed -e "s/^'[[:space:]]*//" -e 's/\r$//' -e 's/["\\]//g')
    ((first)) || echo ","
    first=0
    printf '  {"file": "%s", "title": "%s: %s"}' "$(basename "$f")" "$(basename "$f" .wex)" "$title"
  done
  echo
  echo "]"
} > "$site/examples/index.json"
for f in "$site"/*.wasm "$site"/*.js "$site"/*.html "$site"/*.css; do
  gzip -9 -k -n "$f"
  brotli -q 11 -k "$f"
done
echo "$site"
