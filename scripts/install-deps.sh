#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libpng-dev
  libgif-dev libavformat-dev libavcodec-dev libavutil-dev libcairo2-dev
  poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-apps
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
