# Sourced by the scripts that run a program in a real window under Xvfb.
#
#   needs TOOL...       skips the test (exit status 77) unless each TOOL is
#                       a command here; with WEXA_NO_SKIP set (CI) nothing
#                       may be skipped, and it fails instead.
#   xvfb_session NAME [DEPTH]
#                       needs Xvfb and xdotool; makes $work (a temporary
#                       folder, removed at exit), starts Xvfb -noreset on a
#                       free display (1280 x 1024, DEPTH bits a pixel,
#                       default 24) and exports DISPLAY; kills $app_pid and
#                       Xvfb at exit.
#   window_of TITLE     the id of the visible window named TITLE (waits up
#                       to 10 s); empty when none came.
#   start_app TITLE PROGRAM ARGS...
#                       runs PROGRAM ARGS... in the background, stdout and
#                       stderr in $work/out.txt and $work/err.txt, as
#                       $app_pid and $app_name; $wid is its window named
#                       TITLE (fails when none comes).
#   cpu_percent S       percent of one core that $app_pid used over S s.
#   picture_in_window   the geometry of window $wid (WIDTH, HEIGHT, X, Y)
#                       and where it shows the 640 x 350 picture, at 4:3 in
#                       its middle: vw x vh at vx, vy (in the window).
#   window_x PX, window_y PY
#                       the window column (row) in the middle of picture
#                       column PX (row PY), after picture_in_window.
#   move_to PX PY       the pointer to picture pixel (PX, PY) of window
#                       $wid, after picture_in_window; then a pause.
#   screen_colour X Y   the colour of screen pixel (X, Y) as #RRGGBB
#                       (ImageMagick's import).
#   close_window        asks window $wid to close, as a window manager's
#                       close button does ($WEXA_CLOSE_WINDOW, made by the
#                       build in tests/hosts/window).
#   app_ended           waits up to 5 s for $app_pid to end; false while it
#                       still runs; else its exit status in $status, once
#                       the X server has let its window $wid go too (the
#                       next program's window may get the same id).
#   fail MESSAGE        prints FAIL: MESSAGE and the stderr of $app_name
#                       (kept in $work/err.txt), then exits 1.
#
# The programs run with silent audio, and in sanitized builds without leak
# checks: the window system's libraries keep allocations until exit (leaks of
# our own are found by the tests that open no window).

xvfb_pid= app_pid= work= app_name=

xvfb_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "$work" ] && rm -rf "$work"
}

needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    if [ -n "${WEXA_NO_SKIP:-}" ]; then
      echo "FAIL: $tool is not installed, and WEXA_NO_SKIP is set (scripts/install-deps.sh test)"
      exit 1
    fi
    echo "SKIP: $tool not installed"
    exit 77
  done
}

xvfb_session() {
  local n
  needs Xvfb xdotool
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  trap xvfb_cleanup EXIT
  n=$(( 60 + $$ % 500 ))
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "1280x1024x${2:-24}" -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  for _ in $(seq 200); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
}

window_of() {
  timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

start_app() {
  local title=$1
  shift
  app_name=$(basename "$1")
  "$@" >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  wid=$(window_of "$title") || true
  [ -n "$wid" ] || fail "no window"
}

cpu_percent() {
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
  sleep "$1"
  t1=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$1" \
    'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

picture_in_window() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if (( WIDTH * 3 > HEIGHT * 4 )); then vh=$HEIGHT vw=$(( HEIGHT * 4 / 3 ));
  else vw=$WIDTH vh=$(( WIDTH * 3 / 4 )); fi
  vx=$(( (WIDTH - vw) / 2 )) vy=$(( (HEIGHT - vh) / 2 ))
}

window_x() { echo $(( vx + (2 * $1 + 1) * vw / 1280 )); }
window_y() { echo $(( vy + (2 * $1 + 1) * vh / 700 )); }

move_to() {
  xdotool mousemove --window "$wid" "$(window_x "$1")" "$(window_y "$2")"
  sleep 0.1
}

screen_colour() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -1
}

close_window() {
  [ -x "${WEXA_CLOSE_WINDOW:-}" ] || fail "no close_window helper (WEXA_CLOSE_WINDOW)"
  "$WEXA_CLOSE_WINDOW" "$wid"
}

app_ended() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && return 1
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  for _ in $(seq 100); do
    [ -n "${wid:-}" ] && xdotool getwindowname "$wid" >/dev/null 2>&1 || break
    sleep 0.05
  done
}

fail() {
  echo "FAIL: $*"
  echo "--- stderr of $app_name:"; cat "$work/err.txt" 2>/dev/null || true
  exit 1
}
