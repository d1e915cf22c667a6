# bash completion for wexapro and wexavis: the options, PNG files after
# --screenshot, any file after --events, and .wex scripts (wexapro).

# Files and directories matching $cur; with an extension, only files that
# end in it (in any case).
_wexabasic_files() {
  local ext=$1 f
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
  while IFS= read -r f; do
    [[ -d $f ]] && continue
    [[ -z $ext || ${f,,} == *."$ext" ]] && COMPREPLY+=("$f")
  done < <(compgen -f -- "$cur")
}

_wexabasic() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local options=1 i=1
  COMPREPLY=()
  # "--opt=value" comes as three words: --opt, =, value.
  if [[ $cur == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=
  elif [[ $prev == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  # The options end at "--" or at the first argument.
  while ((i < COMP_CWORD)); do
    case ${COMP_WORDS[i]} in
      --) options=0; break ;;
      --events | --screenshot | --scaling | --screenshot-scale)
        if [[ ${COMP_WORDS[i + 1]} == = ]]; then ((i += 3)); else ((i += 2)); fi
        continue ;;
      --?*) ;;
      *) options=0; break ;;
    esac
    ((i++))
  done
  if ((options)); then
    case $prev in
      --events) _wexabasic_files ""; return ;;
      --screenshot) _wexabasic_files png; return ;;
      --scaling) mapfile -t COMPREPLY < <(compgen -W 'sharp nearest integer' -- "$cur"); return ;;
      --screenshot-scale) mapfile -t COMPREPLY < <(compgen -W 'native sharp' -- "$cur"); return ;;
    esac
    if [[ $cur == -* || $1 == wexavis ]]; then
      mapfile -t COMPREPLY < <(compgen -W '--headless --events --screenshot
        --screenshot-scale --scaling --no-mouse --help --version --' -- "$cur")
      return
    fi
  fi
  [[ $1 == wexapro ]] && _wexabasic_files wex
}
complete -F _wexabasic wexapro wexavis
