#!/usr/bin/env bash
# The manual pages format without a warning, and veltrane-list(1) speaks of
# every option that veltrane-list --help lists.
#
#   manual-pages.sh MANDIR VELTRANE-LIST
set -euo pipefail
mandir=$1
program=$2
fails=0

if command -v groff >/dev/null; then
    check=(groff -z -ww -man)
elif command -v man >/dev/null; then
    check=(man --warnings -l)
else
    echo "neither groff nor man is installed"
    exit 77
fi
for page in "$mandir"/veltrane.1 "$mandir"/veltrane-list.1; do
    warnings=$(LC_ALL=C.UTF-8 "${check[@]}" "$page" 2>&1 >/dev/null)
    if [[ -n $warnings ]]; then
        echo "$page:"
        echo "$warnings"
        fails=$((fails + 1))
    fi
done

# In roff a dash in an option is written \-.
for option in $("$program" --help | grep -oE '^ +--[a-z][a-z-]*' | tr -d ' '); do
    if ! grep -qF -- "${option//-/\\-}" "$mandir/veltrane-list.1"; then
        echo "veltrane-list.1 does not describe $option"
        fails=$((fails + 1))
    fi
done
for format in lines tsv json paths0; do
    if ! grep -qxF ".B $format" "$mandir/veltrane-list.1"; then
        echo "veltrane-list.1 has no entry for the format $format"
        fails=$((fails + 1))
    fi
done
exit $((fails > 0))
