#!/usr/bin/env bash
# cmake --install puts the programs, the manual pages and the completion where
# a Linux system looks for them.
#
#   install.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fails=0
for file in bin/veltrane bin/veltrane-list share/man/man1/veltrane.1 share/man/man1/veltrane-list.1 \
    share/bash-completion/completions/veltrane-list; do
    if [[ ! -s $prefix/$file ]]; then
        echo "not installed: $file"
        fails=$((fails + 1))
    fi
done
if ! MANPATH="$prefix/share/man" man -w veltrane-list >/dev/null 2>&1 && command -v man >/dev/null; then
    echo "man does not find veltrane-list under $prefix/share/man"
    fails=$((fails + 1))
fi
exit $((fails > 0))
