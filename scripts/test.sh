#!/usr/bin/env bash
# Installs what the build and the tests need and is missing, builds
# everything in build/ and runs every test. WEXA_WERROR=ON in the
# environment makes every compiler warning an error, WEXA_NO_SKIP=1 a
# skipped test a failure (CI sets both).
# Usage: scripts/test.sh
set -euo pipefail
source "$(dirname "$0")/usage.sh"
no_arguments "$@"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEXA_TESTS=ON -DWEXA_BENCH=ON \
  -DWEXA_WERROR="${WEXA_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
scripts/run-ctest.sh build -j"$(nproc)"
