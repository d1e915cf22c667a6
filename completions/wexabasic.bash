# bash completion for wexapro and wexavis: each program's options, each
# option's value by its kind, and .wex scripts after the options (wexapro).

# Folders and files matching $cur; with extensions, only the files that end
# in one of them (in any case).
_wexabasic_files() {
  local f ext
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
  while IFS= read -r f; do
    [[ -d $f ]] && continue
    if (($# == 0)); then
      COMPREPLY+=("$f")
      continue
    fi
    for ext; do
      [[ ${f,,} == *."$ext" ]] && { COMPREPLY+=("$f"); break; }
    done
  done < <(compgen -f -- "$cur")
}

# Whether option $2 of program $1 takes a value.
_wexabasic_takes_value() {
  case $2 in
    --events | --screenshot | --record | --slides | --paper | --handout | --hold | --scaling | \
      --screenshot-scale | --record-scale | --slide-seconds)
      return 0 ;;
    --output | --edit) [[ $1 == wexavis ]] ;;
    *) return 1 ;;
  esac
}

_wexabasic() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local options="--headless --events --screenshot --record --slides --record-scale
    --slide-seconds --paper --handout --hold --screenshot-scale --scaling --no-mouse
    --fullscreen --verbose
    -h --help -V --version --"
  if [[ $1 == wexavis ]]; then
    options+=" --output --edit"
  else
    options+=" --record-loading --present --loop --watch --utf8 --check --fix"
  fi
  COMPREPLY=()
  # "--opt=value" comes as three words: --opt, =, value.
  [[ $cur == = ]] && cur=
  # The options end at "--" or at the first argument. value_of: the option
  # whose value is being completed.
  local in_options=1 value_of= i=1 word
  while ((i < COMP_CWORD)); do
    word=${COMP_WORDS[i]}
    case $word in
      --) in_options=0; break ;;
      -h | -V | --?*=*) ;;
      --?*)
        if _wexabasic_takes_value "$1" "$word"; then
          local value_at=$((i + 1))
          [[ ${COMP_WORDS[i + 1]} == = ]] && value_at=$((i + 2))
          if ((value_at >= COMP_CWORD)); then
            value_of=$word
            break
          fi
          i=$((value_at + 1))
          continue
        fi ;;
      *) in_options=0; break ;;
    esac
    ((i++))
  done
  case $value_of in
    '') ;;
    --events | --output) _wexabasic_files; return ;;
    # The file to edit may be left out: an option in its place.
    --edit) [[ $cur == -* ]] || { _wexabasic_files wex; return; } ;;
    --screenshot) _wexabasic_files png; return ;;
    --record) _wexabasic_files gif webm mp4; return ;;
    --slides) _wexabasic_files pdf; return ;;  # a folder or a PDF handout
    --hold | --slide-seconds) return ;;  # a number of seconds
    --record-scale) mapfile -t COMPREPLY < <(compgen -W 'native 4:3' -- "$cur"); return ;;
    --paper) mapfile -t COMPREPLY < <(compgen -W 'a4 letter' -- "$cur"); return ;;
    --handout) mapfile -t COMPREPLY < <(compgen -W '1 2 3 6' -- "$cur"); return ;;
    --scaling) mapfile -t COMPREPLY < <(compgen -W 'sharp nearest integer' -- "$cur"); return ;;
    --screenshot-scale) mapfile -t COMPREPLY < <(compgen -W 'native sharp' -- "$cur"); return ;;
  esac
  if ((in_options)) && [[ $cur == -* || $1 == wexavis ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  [[ $1 == wexapro ]] && _wexabasic_files wex
}
complete -F _wexabasic wexapro wexavis
