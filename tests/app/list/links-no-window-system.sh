#!/usr/bin/env bash
# The report runs where no window system is installed: the libraries it
# loads name neither Qt nor X11 (nor the GL and xcb libraries they bring).
set -euo pipefail
program=$1
libraries=$(ldd "$program")
if grep -E 'libQt|libX11|libxcb|libGL|libOpenGL|libEGL' <<<"$libraries"; then
    echo "$program loads window-system libraries (above)"
    exit 1
fi
