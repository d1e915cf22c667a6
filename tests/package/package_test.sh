#!/usr/bin/env bash
# The Debian packages, installed for real: builds wexabasic and
# wexabasic-video, installs both with apt-get, checks what an installed
# WexaBASIC offers from PATH, runs lintian, removes the video package (a
# video recording then names it), then purges both and checks that nothing
# is left behind.
#
# It installs a system package, so it runs only as root (CI runs it on a
# throwaway machine) and is not a ctest test. Where it cannot run it says so
# and exits 0, or with WEXA_NO_SKIP set (CI: nothing may be skipped) fails.
# Usage: tests/package/package_test.sh [build-dir]   (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-package}

skip() {
  if [ -n "${WEXA_NO_SKIP:-}" ]; then
    echo "FAILED: the package test cannot run, and WEXA_NO_SKIP is set: $*" >&2
    exit 1
  fi
  echo "package test skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "it installs a system package and must run as root"
if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  skip "not a Debian system"
fi
for package in wexabasic wexabasic-video; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then
    skip "$package is already installed here; it is left alone"
  fi
done

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

work=$(mktemp -d /tmp/wexabasic_package_XXXXXX)
installed=0
cleanup() {
  if ((installed)); then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq wexabasic wexabasic-video \
      >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

deb=$(scripts/package.sh "$build" 2>/dev/null | tail -n 1)
deb=$root/$deb
version=$(dpkg-deb -f "$deb" Version)
video_deb=$(dirname "$deb")/wexabasic-video_${version}_$(dpkg-deb -f "$deb" Architecture).deb
echo "packages: $deb $video_deb"
check "wexabasic depends on no video library" \
  bash -c "! dpkg-deb -f '$deb' Depends | grep -q libav"
check "wexabasic recommends wexabasic-video" \
  bash -c "dpkg-deb -f '$deb' Recommends | grep -q 'wexabasic-video (= $version)'"
check "wexabasic-video depends on this wexabasic and libavformat" \
  bash -c "dpkg-deb -f '$video_deb' Depends | grep -q 'wexabasic (= $version).*libavformat'"

# The build tree's picture of an example, to compare the installed one with.
"$build/interpreter/wexapro" --headless --screenshot "$work/built.png" \
  examples/tour.wex >/dev/null
# And its recording (the loading screen names the script: played from $work).
cp examples/tour.wex "$work/tour.wex"
built_wexapro=$(realpath "$build/interpreter/wexapro")
(cd "$work" && "$built_wexapro" --headless --record built.gif tour.wex >/dev/null)

# --- lintian: no errors; anything else is shown ---
lintian_out=$(lintian --fail-on error "$deb" "$video_deb" 2>&1) && lintian_ok=1 || lintian_ok=0
lintian_out=$(grep -v "running with root privileges" <<<"$lintian_out" || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
check "lintian reports no errors" test "$lintian_ok" -eq 1

# --- install ---
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" "$video_deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }
installed=1
dpkg -L wexabasic wexabasic-video | sort >"$work/files"

check "wexapro on PATH is the installed one" test "$(command -v wexapro)" = /usr/bin/wexapro
check "wexavis on PATH is the installed one" test "$(command -v wexavis)" = /usr/bin/wexavis
check "wexapro --version" test "$(wexapro --version)" = "wexapro $version"
check "wexavis -V" test "$(wexavis -V)" = "wexavis $version"
check "--version among other options" test "$(wexapro --headless --version)" = "wexapro $version"
check "--help lists --version" bash -c 'wexavis --help | grep -q -- "-V, --version"'
# After "--", and as the value of --screenshot, -V is a file name.
check "wexapro -- -V looks for the script -V.wex" \
  bash -c "cd '$work' && ! wexapro --headless -- -V >/dev/null 2>err.txt && grep -qi 'loading -V.wex' err.txt"
check "--screenshot -V names the screenshot" \
  bash -c "cd '$work' && wexapro --headless --screenshot -V >/dev/null && test -s ./-V"
for module in window record video; do
  package=wexabasic
  [ "$module" = video ] && package=wexabasic-video
  path=$(dpkg -L "$package" | grep "/wexabasic/libwexa-$module\.so$" || true)
  check "the $module module ($package) is in a private wexabasic/ library folder" test -f "$path"
done
check "the installed wexapro opens its window module (no display: asks for --headless)" \
  bash -c 'env -u DISPLAY -u WAYLAND_DISPLAY wexapro /usr/share/doc/wexabasic/examples/tour.wex 2>&1 | grep -q "DISPLAY is not set"'
check "the programs link no window, sound, video or PDF library (the modules do)" \
  bash -c '! ldd /usr/bin/wexapro /usr/bin/wexavis | grep -Ei "sdl|asound|pulse|libav|cairo|gif"'
check "binaries are stripped" \
  bash -c '! file /usr/bin/wexapro /usr/bin/wexavis /usr/lib/*/wexabasic/libwexa-*.so | grep -q "not stripped"'

# An installed example played from PATH gives the build tree's picture.
(cd "$work" && wexapro --headless --screenshot installed.png \
  /usr/share/doc/wexabasic/examples/tour.wex >/dev/null)
check "installed example renders as in the build tree" cmp "$work/built.png" "$work/installed.png"
check "installed wexapro records as in the build tree (its record module)" \
  bash -c "cd '$work' && wexapro --headless --record installed.gif tour.wex >/dev/null &&
    cmp built.gif installed.gif"
check "installed wexapro records a video (the video module)" \
  bash -c "cd '$work' && wexapro --headless --record installed.mp4 tour.wex >/dev/null &&
    test -s installed.mp4"
check "a GIF recording loads no video library" \
  bash -c "cd '$work' && LD_DEBUG=files wexapro --headless --record traced.gif tour.wex 2>&1 >/dev/null |
    grep -q libwexa-record && ! LD_DEBUG=files wexapro --headless --record traced.gif tour.wex 2>&1 >/dev/null |
    grep -q libav"

# --- man pages ---
for page in wexapro wexavis; do
  check "man -w $page" test "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz"
  check "$page(1) has no groff warnings" \
    bash -c "zcat /usr/share/man/man1/$page.1.gz | groff -ww -z -man 2>&1 | grep -q . && exit 1 || exit 0"
done

# --- desktop entries, MIME type, icons ---
check "desktop-file-validate" desktop-file-validate \
  /usr/share/applications/wexapro.desktop /usr/share/applications/wexavis.desktop
check "MIME database knows *.wex (dpkg trigger)" grep -qx "[0-9]*:text/x-wexabasic:\*\.wex" /usr/share/mime/globs2
printf 'CLS\r\n' >"$work/demo.wex"
mime_type=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$work" \
  XDG_DATA_HOME="$work/.local/share" XDG_CONFIG_HOME="$work/.config" \
  XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$work/demo.wex")
check "xdg-mime query filetype demo.wex names text/x-wexabasic" test "$mime_type" = text/x-wexabasic
opener=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$work" \
  XDG_DATA_HOME="$work/.local/share" XDG_CONFIG_HOME="$work/.config" \
  XDG_DATA_DIRS=/usr/share xdg-mime query default text/x-wexabasic)
check "wexapro.desktop opens text/x-wexabasic" test "$opener" = wexapro.desktop
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x$size/apps/wexabasic.png
  check "icon $size x $size" bash -c "file '$icon' | grep -q 'PNG image data, $size x $size'"
done

# --- bash completion ---
comp=$work/completion
mkdir -p "$comp/talks"
touch "$comp/Show.WEX" "$comp/demo.wex" "$comp/shot.png" "$comp/notes.txt"
complete_words() {  # complete_words WORD... : the candidates for the last word
  (cd "$comp" && bash -c '
    source /usr/share/bash-completion/completions/wexapro
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _wexabasic "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$@" | LC_ALL=C sort | paste -sd' ')
}
while IFS='|' read -r words want; do
  read -ra argv <<<"$words"
  got=$(complete_words "${argv[@]}" '')
  [[ $words == *--scr ]] && got=$(complete_words "${argv[@]}")
  check "completion after '$words': '$want'" test "$got" = "$want"
done <<'END'
wexapro --scr|--screenshot --screenshot-scale
wexapro --headless|Show.WEX demo.wex talks
wexapro --screenshot|shot.png talks
wexapro --events|Show.WEX demo.wex notes.txt shot.png talks
wexapro -- --headless|Show.WEX demo.wex talks
wexavis|-- --edit --events --fullscreen --handout --headless --help --hold --no-mouse --output --paper --record --record-scale --scaling --screenshot --screenshot-scale --slide-seconds --slides --verbose --version -V -h
END

# --- without wexabasic-video: a video names the package, a GIF still works ---
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq wexabasic-video >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }
check "without wexabasic-video a video recording fails, naming the package" \
  bash -c "cd '$work' && ! wexapro --headless --record gone.mp4 tour.wex 2>err.txt >/dev/null &&
    grep -q 'the video writer is in the package wexabasic-video' err.txt && test ! -e gone.mp4"
check "without wexabasic-video a GIF recording works" \
  bash -c "cd '$work' && wexapro --headless --record still.gif tour.wex >/dev/null && cmp built.gif still.gif"

# --- purge: every file the packages listed is gone ---
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq wexabasic wexabasic-video >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }
installed=0
left=()
while read -r path; do
  [ -d "$path" ] && continue  # directories shared with other packages stay
  [ -e "$path" ] || [ -L "$path" ] && left+=("$path")
done <"$work/files"
check "purge leaves none of the package's files (${left[*]:-})" test ${#left[@]} -eq 0
check "purge leaves no /usr/share/doc/wexabasic" test ! -e /usr/share/doc/wexabasic
check "dpkg forgets the packages" \
  bash -c '! dpkg-query -W wexabasic >/dev/null 2>&1 && ! dpkg-query -W wexabasic-video >/dev/null 2>&1'
check "purge leaves no /usr/share/doc/wexabasic-video" test ! -e /usr/share/doc/wexabasic-video
check "MIME database forgets *.wex (dpkg trigger)" bash -c '! grep -q x-wexabasic /usr/share/mime/globs2'

if ((failures)); then
  echo "package test: $failures check(s) failed" >&2
  exit 1
fi
echo "package test: all checks passed"
