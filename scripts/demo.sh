#!/usr/bin/env bash
# Installs what the two programs need and is missing, builds them, and plays
# examples/tour.wex: in a window when there is a display, otherwise headless
# into build/tour.png.
# Usage: scripts/demo.sh
set -euo pipefail
source "$(dirname "$0")/usage.sh"
no_arguments "$@"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build
# A fresh build folder leaves out the tests and benchmarks, whose packages
# the demo does not install; one made by scripts/test.sh is used as it is.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEXA_TESTS=OFF -DWEXA_BENCH=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target wexapro wexavis
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Playing examples/tour.wex (press a key at the end; Alt+Enter: fullscreen)."
  exec ./build/interpreter/wexapro examples/tour
else
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): playing"
  echo "examples/tour.wex headless and saving its last screen to build/tour.png."
  ./build/interpreter/wexapro --headless --screenshot build/tour.png examples/tour
  echo "Saved build/tour.png."
fi
