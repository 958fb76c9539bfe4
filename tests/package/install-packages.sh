#!/usr/bin/env bash
# Installs the packages scripts/package built as a user would, with apt-get,
# checks that the programs run, that the manual, the desktop entry, the icons
# and the metainfo are where the system looks for them and that no default
# application changed, then removes the packages and checks that none of
# their files is left. As root; it refuses to run where either package is
# installed already, since it removes them.
#
#   install-packages.sh PACKAGE-DIR
set -euo pipefail
dir=$(realpath "$1")
packages=(veltrane veltrane-list)
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    if [[ -n $status && $status != not-installed && $status != config-files ]]; then
        echo "install-packages.sh: $package is installed here already; it is left alone" >&2
        exit 1
    fi
done
work=$(mktemp -d)
fails=0
fail() {
    echo "$*"
    fails=$((fails + 1))
}

remove() {
    for package in "${packages[@]}"; do
        dpkg -L "$package" 2>/dev/null >>"$work/files" || true
    done
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "${packages[@]}" >"$work/remove.log" 2>&1 ||
        { cat "$work/remove.log"; fail "apt-get remove failed"; }
    # Directories are shared with other packages; files are the packages' own.
    while IFS= read -r path; do
        if [[ -e $path && ! -d $path ]]; then
            fail "left after apt-get remove: $path"
        fi
    done <"$work/files"
    rm -rf "$work"
    exit $((fails > 0))
}

command -v xdg-mime >/dev/null || { echo "install-packages.sh: xdg-mime is missing (Debian: xdg-utils)" >&2; exit 1; }
folders_before=$(xdg-mime query default inode/directory 2>&1 || true)
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    "$dir"/veltrane_*.deb "$dir"/veltrane-list_*.deb >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get install failed"; exit 1; }

version=$(dpkg-query -W -f='${Version}' veltrane)
said=$(/usr/bin/veltrane-list --version) || fail "/usr/bin/veltrane-list --version failed"
[[ $said == "veltrane-list (Veltrane) $version" ]] || fail "veltrane-list --version: $said"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/veltrane --help) ||
    fail "/usr/bin/veltrane --help failed without a display"
[[ $said == "Usage: veltrane "* ]] || fail "veltrane --help: $said"
[[ $(man -w veltrane-list) == /usr/share/man/man1/veltrane-list.1.gz ]] ||
    fail "man -w veltrane-list: $(man -w veltrane-list 2>&1)"

# Where a launcher, an icon theme and a software centre look.
for file in /usr/share/applications/veltrane.desktop /usr/share/metainfo/org.veltrane.Veltrane.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/veltrane.svg /usr/share/veltrane/veltrane-help.html; do
    [[ -s $file ]] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
    [[ -s /usr/share/icons/hicolor/${size}x$size/apps/veltrane.png ]] || fail "no ${size}-pixel icon"
done
desktop-file-validate /usr/share/applications/veltrane.desktop || fail "the installed desktop entry"
folders_after=$(xdg-mime query default inode/directory 2>&1 || true)
[[ $folders_after == "$folders_before" ]] ||
    fail "the default for folders was '$folders_before', is '$folders_after' after the install"
