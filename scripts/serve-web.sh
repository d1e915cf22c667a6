#!/usr/bin/env bash
# Serves the web site on 127.0.0.1 for trying it, rebuilding it first when
# it is missing or a source is newer than it. Precompressed files go with
# their Content-Encoding. Prints the site's address.
# Usage: scripts/serve-web.sh [--port N]   (default 8080, or the next free
# port after it when it is taken; a port given that is taken is an error;
# 0: any free port)
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
port=8080 next=--next-free
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || usage_error "--port needs a number"
            port=$2 next=""; shift 2 ;;
    --port=*) port=${1#--port=} next=""; shift ;;
    *) usage_error "unknown argument '$1'" ;;
  esac
done
[[ $port =~ ^[0-9]+$ ]] && [ "$port" -le 65535 ] || usage_error "not a port: '$port'"
cd "$(dirname "$0")/.."

site=build-web/site
stamp=$site/index.html
if [ ! -f "$stamp" ]; then
  echo "serve-web: no site built yet: building it" >&2
  scripts/build-web.sh >/dev/null
else
  # What the site is made of: the programs' sources, the pages, the examples.
  newer=$(find CMakeLists.txt cmake text imaging files platform widgets script interpreter designer web examples \
    scripts/build-web.sh -type f -newer "$stamp" -not -path '*/node_modules/*' -print -quit)
  if [ -n "$newer" ]; then
    echo "serve-web: $newer is newer than the site: rebuilding it" >&2
    scripts/build-web.sh >/dev/null
  fi
fi
exec python3 scripts/serve-web.py --dir "$site" --port "$port" $next
