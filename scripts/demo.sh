#!/usr/bin/env bash
# Installs what is missing, builds, and plays examples/tour.wex: in a window
# when there is a display, otherwise headless into tour.png.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target wexapro wexavis
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Playing examples/tour.wex (press a key at the end; Alt+Enter: fullscreen)."
  exec ./build/interpreter/wexapro examples/tour
else
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): playing"
  echo "examples/tour.wex headless and saving its last screen to tour.png."
  ./build/interpreter/wexapro --headless --screenshot tour.png examples/tour
  echo "Saved tour.png."
fi
