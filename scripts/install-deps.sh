#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are missing (every
# group when none is named), through sudo when not root. Nothing installed
# is upgraded; when nothing is missing it prints nothing and runs no apt-get.
# Usage: scripts/install-deps.sh [GROUP...]
#
#   build    compiler, CMake, Python, SDL2, libpng, giflib, libav*, cairo
#   test     poppler-utils, GoogleTest, Google Benchmark, Xvfb, xdotool, ImageMagick,
#            zsh (the completions test), ffprobe (ffmpeg)
#   fuzz     clang with its sanitizer and libFuzzer runtimes
#   web      emscripten, brotli and Chromium: the web site and its tests
#   package  man pages, the Debian package and its checks
#   coverage gcovr: the line coverage table of scripts/coverage.sh
set -euo pipefail

declare -A groups=(
  [build]="cmake g++ make pkg-config python3 libsdl2-dev libpng-dev libgif-dev libavformat-dev libavcodec-dev libavutil-dev libcairo2-dev"
  [test]="poppler-utils libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-apps zsh ffmpeg"
  [fuzz]="clang libclang-rt-14-dev"
  [web]="emscripten brotli chromium python3"
  [package]="scdoc file dpkg-dev lintian man-db groff-base desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl"
  [coverage]="gcovr"
)

source "$(dirname "$0")/usage.sh"
help_asked "$@"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(build test fuzz web package coverage)
packages=()
for name in "${names[@]}"; do
  [ -n "${groups[$name]+set}" ] || usage_error "no group '$name'"
  read -ra list <<<"${groups[$name]}"
  packages+=("${list[@]}")
done
# node and npm for the web tests, unless this machine has its own.
if [[ " ${names[*]} " == *" web "* ]]; then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

# One dpkg-query for all; a package it does not know is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing missing packages: ${missing[*]}" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${sudo[@]}" apt-get update -qq &&
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
         --no-install-recommends --no-upgrade "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "Could not install: ${missing[*]}" >&2
  exit 1
fi
