# Sourced by the scripts of this folder, before they do anything: a
# script's usage is its header comment (line 2 up to the first line that is
# no comment).
#
#   script_usage STATUS   prints the usage (on stderr unless STATUS is 0)
#                         and exits with STATUS.
#   usage_error MESSAGE   prints "SCRIPT: MESSAGE" and the usage on stderr,
#                         exits with status 2.
#   help_asked ARG...     -h or --help first: the usage, status 0.
#   no_arguments ARG...   as help_asked; any argument: a usage error.

script_usage() {
  local text
  text=$(awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0")
  if [ "$1" -eq 0 ]; then echo "$text"; else echo "$text" >&2; fi
  exit "$1"
}

usage_error() {
  echo "$(basename "$0"): $1" >&2
  script_usage 2
}

help_asked() {
  case "${1:-}" in
    -h | --help) script_usage 0 ;;
  esac
}

no_arguments() {
  help_asked "$@"
  [ $# -eq 0 ] || usage_error "unknown argument '$1'"
}
