#!/usr/bin/env bash
# The packages scripts/package built: each holds its own files, the report's
# dependencies name no window system, both programs say the packages'
# version, lintian reports no error, and the desktop entry and metainfo they
# ship pass the desktop's own validators.
#
#   check-packages.sh PACKAGE-DIR
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() {
    echo "$*"
    fails=$((fails + 1))
}

window=$(echo "$dir"/veltrane_*.deb)
report=$(echo "$dir"/veltrane-list_*.deb)
for deb in "$window" "$report"; do
    [[ -f $deb ]] || { echo "no package $deb"; exit 1; }
done

# has DEB FILE...: the package holds each file.
has() {
    local deb=$1 contents
    shift
    contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
    for file in "$@"; do
        grep -qxF "$file" <<<"$contents" || fail "$(basename "$deb") lacks $file"
    done
}
icons=(/usr/share/icons/hicolor/scalable/apps/veltrane.svg)
for size in 16 32 48 64 128 256; do
    icons+=("/usr/share/icons/hicolor/${size}x$size/apps/veltrane.png")
done
has "$window" /usr/bin/veltrane /usr/share/veltrane/veltrane-help.html \
    /usr/share/applications/veltrane.desktop /usr/share/metainfo/org.veltrane.Veltrane.metainfo.xml \
    "${icons[@]}" /usr/share/man/man1/veltrane.1.gz /usr/share/doc/veltrane/copyright \
    /usr/share/doc/veltrane/changelog.gz
has "$report" /usr/bin/veltrane-list /usr/share/man/man1/veltrane-list.1.gz \
    /usr/share/bash-completion/completions/veltrane-list /usr/share/doc/veltrane-list/copyright \
    /usr/share/doc/veltrane-list/changelog.gz
if dpkg-deb --contents "$window" | grep -q 'veltrane-list'; then
    fail "veltrane holds files of veltrane-list"
fi
if dpkg-deb --contents "$report" | grep -qE 'applications/|icons/|metainfo/|bin/veltrane$'; then
    fail "veltrane-list holds files of the window program"
fi

for deb in "$window" "$report"; do
    [[ $(dpkg-deb --field "$deb" Section) == utils ]] || fail "$(basename "$deb"): section is not utils"
done
version=$(dpkg-deb --field "$window" Version)
[[ $(dpkg-deb --field "$report" Version) == "$version" ]] || fail "the packages' versions differ"

# The report installs on a server: nothing it depends on, directly or
# through the packages it brings, is of a window system. (Every X library
# brings libx11 or libxcb.)
window_system='^(lib)?(qt[0-9]|x11|xcb|gl[0-9x]|glvnd|egl|opengl|wayland|gtk|xkbcommon)'
report_depends=$(dpkg-deb --field "$report" Depends)
direct=$(sed 's/([^)]*)//g; s/[,|]/\n/g' <<<"$report_depends" | tr -d ' ' | grep -v '^$')
if grep -iE "$window_system" <<<"$direct"; then
    fail "veltrane-list depends on window-system packages (above): $report_depends"
fi
brought=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $direct 2>/dev/null | grep -v '^ ' | sort -u)
if grep -iE "$window_system" <<<"$brought"; then
    fail "veltrane-list brings window-system packages (above)"
fi
window_depends=$(dpkg-deb --field "$window" Depends)
[[ $window_depends == *"veltrane-list (= $version)"* ]] || fail "veltrane does not depend on veltrane-list (= $version): $window_depends"
[[ $window_depends == *libqt6widgets6* ]] || fail "veltrane's dependencies come not from its binary: $window_depends"
[[ $(dpkg-deb --field "$window" Recommends) == *qt6-wayland* ]] || fail "veltrane does not recommend qt6-wayland"

# The programs in the packages say the packages' version.
dpkg-deb -x "$window" "$work/unpacked"
dpkg-deb -x "$report" "$work/unpacked"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/unpacked/usr/bin/veltrane" --version)
[[ $said == "veltrane $version" ]] || fail "veltrane --version says '$said', the package $version"
said=$("$work/unpacked/usr/bin/veltrane-list" --version)
[[ $said == "veltrane-list (Veltrane) $version" ]] || fail "veltrane-list --version says '$said', the package $version"

desktop-file-validate "$work/unpacked/usr/share/applications/veltrane.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/org.veltrane.Veltrane.metainfo.xml" >"$work/appstream" ||
    { cat "$work/appstream"; fail "appstreamcli validate"; }

# lintian prints its warnings for the reader; an error fails.
lintian --fail-on error "$window" "$report" 2>&1 | grep -v 'running with root privileges' ||
    [[ ${PIPESTATUS[0]} -eq 0 ]] || fail "lintian reports errors"
exit $((fails > 0))
