#!/usr/bin/env bash
# Builds the static web site (player, designer, studio, examples) into
# build-web/site/, installing emscripten and the build's npm tools first
# when they are missing. Two builds of each program: JSPI (wexapro.js,
# .wasm), which the page runs where the browser has JSPI, and Asyncify
# (wexapro-asyncify.*) for the others; the studio's own program, which
# never waits, is one build (wexastudio.*), and its editor and export
# encoders are bundled from web/studio/ (CodeMirror, omggif, fflate).
# Progress goes to stderr, the site's folder to stdout.
# Usage: scripts/build-web.sh [--O0]   (--O0: unoptimized, with run-time
# assertions, into build-web/site-O0/)
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
[ $# -eq 0 ] || { [ $# -eq 1 ] && [ "$1" = --O0 ]; } || usage_error "unknown argument '$1'"
cd "$(dirname "$0")/.."
# The release build at -O2: as small as -Os here and half again as fast at
# drawing; -O3 is larger.
variant=O2 type=Release flags="-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" site=build-web/site
if [ "${1:-}" = "--O0" ]; then
  variant=O0 type=Debug flags="-DCMAKE_CXX_FLAGS_DEBUG=-O0" site=build-web/site-O0
fi
step=0 steps=8
say() { step=$((step + 1)); echo "build-web ($variant) [$step/$steps] $*" >&2; }

./scripts/install-deps.sh web

# The pinned wasm-opt, JavaScript minifier and bundler, and the studio's
# libraries (web/package-lock.json).
if [ ! -x web/node_modules/.bin/wasm-opt ] || [ ! -x web/node_modules/.bin/terser ] ||
   [ ! -x web/node_modules/.bin/esbuild ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  echo "build-web: installing the build's npm tools" >&2
  (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# emscripten's node tools look for their modules where Debian keeps them.
export NODE_PATH=/usr/share/nodejs
log=$(mktemp)
trap 'rm -f "$log"' EXIT
jobs=$(nproc | awk '{print ($1 > 8) ? 8 : $1}')
# build SUSPEND: the two programs of one build, in build-web/VARIANT-suspend/.
build() {
  local suspend=$1 dir=build-web/$variant-${1,,} targets=(web_player web_designer)
  [ "$suspend" = JSPI ] && targets+=(web_studio)
  say "$suspend build: configuring"
  # Configured every time, so a build folder made with other flags follows.
  if ! emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=$type "$flags" \
      -DWEXA_WEB_SUSPEND="$suspend" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  say "$suspend build: compiling and linking"
  # cmake's own progress, a line a target; emscripten's when it builds a
  # system library.
  local status
  set +e
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}" 2>&1 | tee "$log" |
    { grep --line-buffered -E '^\[ *[0-9]+%\] (Built target|Linking)|generating system' |
      sed -u "s/^/  /" >&2; true; }
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    exit 1
  fi
}
build JSPI
build ASYNCIFY

say "the site: $site"
rm -rf "$site"
mkdir -p "$site/examples"
cp web/site/* "$site/"
# The guest page of other sites' frames: the player, the picture alone.
sed 's/<body>/<body class="embed">/' web/site/index.html >"$site/embed.html"
for name in wexapro wexavis; do
  cp build-web/$variant-jspi/web/$name.{js,wasm} build-web/$variant-asyncify/web/$name-asyncify.{js,wasm} "$site/"
done
cp build-web/$variant-jspi/web/wexastudio.{js,wasm} "$site/"
say "bundling the studio's editor and export encoders"
minify=()
[ "$variant" = O2 ] && minify=(--minify)
for part in editor export; do
  web/node_modules/.bin/esbuild "web/studio/$part.js" --bundle --format=iife \
    --global-name="Studio${part^}" --target=es2020 --log-level=warning "${minify[@]}" \
    --outfile="$site/studio-$part.js"
done
if [ "$variant" = O2 ]; then
  say "optimizing the code again and minifying the scripts"
  features="--enable-bulk-memory --enable-sign-ext --enable-mutable-globals"
  for f in "$site"/*.wasm; do
    eh=""
    [[ $f == *-asyncify.wasm ]] || eh=--enable-exception-handling
    # shellcheck disable=SC2086
    web/node_modules/.bin/wasm-opt -Os $features $eh "$f" -o "$f.new"
    mv "$f.new" "$f"
  done
  for f in "$site"/*.js; do
    [[ $f == */studio-*.js ]] && continue  # bundled minified
    web/node_modules/.bin/terser "$f" --compress --mangle -o "$f.new"
    mv "$f.new" "$f"
  done
else
  step=$((step + 1))
fi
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
say "compressing (gzip, brotli)"
for f in "$site"/*.wasm "$site"/*.js "$site"/*.html "$site"/*.css; do
  gzip -9 -k -n "$f"
  brotli -q 11 -k "$f"
done
echo "$site"
