#!/usr/bin/env bash
# Serves the web site on 127.0.0.1 for trying it (builds it first if needed).
# Usage: scripts/serve-web.sh [port]   (default 8080)
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
[ $# -le 1 ] || usage_error "one port at most"
[[ ${1:-8080} =~ ^[0-9]+$ ]] || usage_error "PORT must be a number, not '$1'"
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || scripts/build-web.sh
port=${1:-8080}
echo "http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
