#!/usr/bin/env bash
# Every script of scripts/ that runs (executable) prints its usage for -h
# and --help with status 0, and its usage on stderr with status 2 for an
# argument it does not take, in both cases doing nothing else: the tools it
# would install, build or run with are stubs that fail the test when called.
# Usage: help_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d /tmp/wexa_script_help_XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get sudo dpkg-query dpkg-buildflags dpkg-parsechangelog \
    dpkg-architecture cmake ctest cpack emcmake emmake clang clang++ g++ \
    python3 npm node Xvfb xdotool; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
for script in "$source_dir"/scripts/*.sh; do
  [ -x "$script" ] || continue  # sourced by the others
  name=scripts/$(basename "$script")
  while read -r want args; do
    rm -f "$work/called"
    read -ra argv <<<"$args"
    PATH="$work/bin:$PATH" timeout 20 "$script" "${argv[@]}" \
      >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [ "$status" -eq "$want" ] || fail "$name $args: exit status $status, not $want"
    if [ "$want" -eq 0 ]; then
      grep -q "^Usage: $name" "$work/out" || fail "$name $args prints no usage on stdout"
      [ ! -s "$work/err" ] || fail "$name $args writes to stderr: $(head -3 "$work/err")"
    else
      grep -q "^Usage: $name" "$work/err" || fail "$name $args prints no usage on stderr"
    fi
    [ ! -e "$work/called" ] || fail "$name $args ran: $(head -3 "$work/called")"
  done <<'END'
0 --help
0 -h
2 --no-such-option
END
  echo "ok: $name"
done
if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
