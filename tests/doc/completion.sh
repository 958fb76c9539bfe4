#!/usr/bin/env bash
# The bash completion of veltrane-list offers every option that
# veltrane-list --help lists, the formats after --format and directories for
# the drives.
#
#   completion.sh COMPLETION-SCRIPT VELTRANE-LIST
set -euo pipefail
script=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/data"
touch "$work/dull.txt"

source "$script"
compopt() { :; }  # only a running completion may set its options
fails=0

# expect "WANTED REPLIES" WORD...: completes the last word of the command line
# made of the words, as bash splits them.
expect() {
    local wanted=$1
    shift
    COMP_WORDS=(veltrane-list "$@")
    COMP_CWORD=$#
    _veltrane_list
    local got="${COMPREPLY[*]}"
    if [[ $got != "$wanted" ]]; then
        echo "veltrane-list $*<TAB>: wanted '$wanted', got '$got'"
        fails=$((fails + 1))
    fi
}

options=$("$program" --help | grep -oE '^ +--[a-z][a-z-]*' | tr -d ' ' | sort | xargs)
COMP_WORDS=(veltrane-list --)
COMP_CWORD=1
_veltrane_list
offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
if [[ $offered != "$options" ]]; then
    echo "offered '$offered', but --help lists '$options'"
    fails=$((fails + 1))
fi

cd "$work"
expect "--format" --for
expect "lines tsv json paths0" --format ""
expect "tsv" --format t
expect "paths0" --format = p
expect "--format=json" --format=j
expect "" --jobs ""
expect "data docs" ""
expect "docs" --format tsv do
expect "docs" C = do
expect "c=docs" c=do
expect "dull.txt" --save du
expect "size" --sort s
expect "--sort=name" --sort=n
expect "first-drive" --keep f
expect "--keep=shortest-path" --keep=sh
expect "docs" --protect do
expect "" --min-size ""
expect "" --only ""
expect "" --exclude do
expect "$work/docs" --exclude "$work/do"
exit $((fails > 0))
