#!/usr/bin/env bash
# Builds the Debian packages wexabasic_<version>_<arch>.deb and
# wexabasic-video_<version>_<arch>.deb (the video writer) with Debian's
# hardening flags, in a build folder of its own.
# Usage: scripts/package.sh [build-dir]   (default: build-package)
# Prints the paths of the packages, wexabasic's last.
set -euo pipefail
source "$(dirname "$0")/usage.sh"
help_asked "$@"
[ $# -le 1 ] || usage_error "one build folder at most"
[[ ${1:-} != -* ]] || usage_error "unknown option '$1'"
cd "$(dirname "$0")/.."
build=${1:-build-package}
./scripts/install-deps.sh build package

# Debian's compiler and linker flags (hardening, optimisation), and the time
# of the latest changelog entry for reproducible dates.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="${CPPFLAGS:-} ${CXXFLAGS:-}"  # CMake reads no CPPFLAGS
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l data/debian/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

# The modules go to the multiarch library folder's private
# wexabasic/ (a plugin: no ldconfig for it).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEXA_INSTALL=ON \
  -DCMAKE_INSTALL_LIBDIR="lib/$multiarch" \
  -DWEXA_TESTS=OFF -DWEXA_BENCH=OFF -DWEXA_FUZZ=OFF -DWEXA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# The Debian changelog and the programs must agree on the version.
changelog=$(dpkg-parsechangelog -l data/debian/changelog -S Version)
version=$("$build/interpreter/wexapro" --version)
if [ "$version" != "wexapro $changelog" ]; then
  echo "package.sh: data/debian/changelog is at $changelog, the program says '$version'" >&2
  exit 1
fi

(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/wexabasic-video_"$changelog"_*.deb
ls "$build"/wexabasic_"$changelog"_*.deb
