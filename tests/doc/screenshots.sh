#!/usr/bin/env bash
# The screenshot program draws its three pictures with the window as it is
# now, and draws them alike twice: the README's pictures can be made again.
#
#   screenshots.sh VELTRANE-SCREENSHOTS
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
for run in first second; do
    "$program" "$work/$run" >/dev/null 2>"$work/$run.err" || {
        cat "$work/$run.err"
        exit 1
    }
done
for picture in search compare drives; do
    if [[ $(head -c 8 "$work/first/$picture.png" | od -An -tx1 | tr -d ' ') != 89504e470d0a1a0a ]]; then
        echo "$picture.png is not a PNG file"
        fails=$((fails + 1))
    elif ! cmp -s "$work/first/$picture.png" "$work/second/$picture.png"; then
        echo "$picture.png differs from one run to the next"
        fails=$((fails + 1))
    fi
done
exit $((fails > 0))
