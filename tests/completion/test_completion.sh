#!/usr/bin/env bash
# The bash and zsh completion scripts load without error and complete, from
# the program's own words, a command, an option and a file after an option
# that takes one.
set -u
BINARY=$(realpath "${1:?usage: test_completion.sh path/to/vitraro completion-folder}")
FOLDER=$(realpath "${2:?usage: test_completion.sh path/to/vitraro completion-folder}")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/lens.txt"
cd "$work" || exit 1

# bash: the words COMPREPLY holds for a command line, the last word being
# completed.
bash_complete() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _vitraro
    printf "%s\n" "${COMPREPLY[@]}"' bash "$FOLDER/vitraro.bash" "$BINARY" "$@" 2>&1
}
out=$(bash --norc --noprofile -c 'source "$1" && complete -p vitraro' bash "$FOLDER/vitraro.bash" 2>&1) ||
  fail "bash: the script does not load: $out"
[ "$(bash_complete inf)" = info ] || fail "bash: 'inf' completes to: $(bash_complete inf)"
[ "$(bash_complete help sw)" = sweep ] || fail "bash: 'help sw' completes to: $(bash_complete help sw)"
[ "$(bash_complete sweep lens.txt --r)" = --ray ] || fail "bash: 'sweep --r' completes to: $(bash_complete sweep lens.txt --r)"
[ "$(bash_complete draw lens.txt -o le)" = lens.txt ] || fail "bash: '-o le' completes to: $(bash_complete draw lens.txt -o le)"
[ -z "$(bash_complete draw lens.txt --width "")" ] || fail "bash: '--width' completes to: $(bash_complete draw lens.txt --width "")"
[ "$(bash_complete info lens.txt --units m)" = "$(printf 'm\nmm')" ] ||
  fail "bash: '--units m' completes to: $(bash_complete info lens.txt --units m)"
[ "$(bash_complete export lens.txt --format "")" = "$(printf 'json\ncsv\nzmx')" ] ||
  fail "bash: '--format' completes to: $(bash_complete export lens.txt --format "")"

# zsh: the candidates the script offers, compadd and _files standing in for
# the completion system's own.
command -v zsh >/dev/null || fail "zsh is not installed (./dev installs it)"
out=$(zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit && compinit -u -d "$2/.zcompdump" &&
  [[ $_comps[vitraro] == _vitraro ]] && autoload +X _vitraro' zsh "$FOLDER" "$work" 2>&1) ||
  fail "zsh: the script does not load: $out"
zsh_complete() {
  zsh -f -c '
    compadd() { [[ $1 == -- ]] && shift; print -l -- "$@" }
    _files() { print -- "(files)" }
    folder=$1; shift
    words=("$@"); CURRENT=$#; PREFIX=${words[CURRENT]}
    source "$folder/_vitraro"' zsh "$FOLDER" "$BINARY" "$@" 2>&1
}
grep -qx info <<<"$(zsh_complete inf)" || fail "zsh: 'inf' offers: $(zsh_complete inf)"
grep -qx sweep <<<"$(zsh_complete help sw)" || fail "zsh: 'help sw' offers: $(zsh_complete help sw)"
grep -qx -- --ray <<<"$(zsh_complete sweep lens.txt --r)" || fail "zsh: 'sweep --r' offers: $(zsh_complete sweep lens.txt --r)"
[ "$(zsh_complete draw lens.txt -o le)" = "(files)" ] || fail "zsh: '-o le' offers: $(zsh_complete draw lens.txt -o le)"
[ -z "$(zsh_complete draw lens.txt --width "")" ] || fail "zsh: '--width' offers: $(zsh_complete draw lens.txt --width "")"
[ "$(zsh_complete export lens.txt --format "")" = "$(printf 'json\ncsv\nzmx')" ] ||
  fail "zsh: '--format' offers: $(zsh_complete export lens.txt --format "")"
[ "$(zsh_complete info lens.txt --units "")" = "$(printf 'm\ncm\nmm\num\nnm')" ] ||
  fail "zsh: '--units' offers: $(zsh_complete info lens.txt --units "")"
echo ok
