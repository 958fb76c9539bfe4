#!/usr/bin/env bash
# cmake --install puts the programs, the help, the manual pages, the
# completion, the desktop entry, the metainfo and the icons where a Linux
# system looks for them.
#
#   install.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fails=0
files=(bin/veltrane bin/veltrane-list share/veltrane/veltrane-help.html
    share/man/man1/veltrane.1 share/man/man1/veltrane-list.1
    share/bash-completion/completions/veltrane-list share/applications/veltrane.desktop
    share/metainfo/org.veltrane.Veltrane.metainfo.xml share/icons/hicolor/scalable/apps/veltrane.svg)
for size in 16 32 48 64 128 256; do
    files+=("share/icons/hicolor/${size}x$size/apps/veltrane.png")
done
for file in "${files[@]}"; do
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
