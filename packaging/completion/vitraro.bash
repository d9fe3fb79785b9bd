# Bash completion for vitraro. The commands, their options and which options
# take a file come from the program itself (vitraro --completion-words), so
# that the completion always matches the program it completes.

_vitraro_words() { "$_vitraro_program" --completion-words "$@" 2>/dev/null; }

_vitraro() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  _vitraro_program=${COMP_WORDS[0]}
  [[ -x $_vitraro_program ]] || _vitraro_program=vitraro
  COMPREPLY=()
  # The command comes first.
  if ((COMP_CWORD == 1)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$(_vitraro_words)" -- "$cur"))
    fi
    return 0
  fi
  local command=${COMP_WORDS[1]}
  if [[ $command == help ]]; then
    ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W "$(_vitraro_words)" -- "$cur"))
    return 0
  fi
  local options name value names=""
  options=$(_vitraro_words "$command") || return 0
  # Each line: an option, after a tab the metavariable of its value, and
  # after another the words the value may be, when it is one of a few.
  while IFS=$'\t' read -r name value words; do
    if [[ -n $value && $name == "$prev" ]]; then
      if [[ -n $words ]]; then
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        return 0
      fi
      case $value in
      DESIGN | RESULTS | FILE | FILE.* | NEWDESIGN) COMPREPLY=($(compgen -f -- "$cur")) ;;
      esac
      return 0
    fi
    names+=" $name"
  done <<<"$options"
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$names" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
  return 0
}
complete -o filenames -F _vitraro vitraro
