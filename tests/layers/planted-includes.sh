#!/usr/bin/env bash
# The layering check on a small tree of the project's layers: a clean tree
# passes; each planted include across the table fails, naming its file and line.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT

cp "$top/layers.txt" "$fixture/"
mkdir -p "$fixture/catalogue" "$fixture/platform/ui" "$fixture/platform/core"
printf '#pragma once\n' >"$fixture/platform/core/Text.h"
printf '#pragma once\n' >"$fixture/platform/ui/Wnd.h"
printf '#include "catalogue/Scan.h"\n\n#include "platform/core/Text.h"\n' >"$fixture/catalogue/Scan.cpp"
printf '#pragma once\n' >"$fixture/catalogue/Scan.h"

fails=0
expect() {  # expect STATUS TEXT: the check's exit status and a line of its output
    local status=0 output
    output=$("$top/scripts/check-layers" "$fixture") || status=$?
    if [[ $status -ne $1 || ( -n $2 && $output != *"$2"* ) ]]; then
        echo "expected status $1 and '$2', got status $status:"
        echo "$output"
        fails=$((fails + 1))
    fi
}

expect 0 ""

printf '#include "catalogue/Scan.h"\n\n#include "platform/ui/Wnd.h"\n' >"$fixture/catalogue/Scan.cpp"
expect 1 "catalogue/Scan.cpp:3: catalogue may not include platform/ui"
printf '#include "catalogue/Scan.h"\n' >"$fixture/catalogue/Scan.cpp"

printf '#pragma once\n\n#include <QWidget>\n' >"$fixture/platform/ui/Wnd.h"
expect 1 "platform/ui/Wnd.h:3: headers stay free of the window system"
printf '#pragma once\n' >"$fixture/platform/ui/Wnd.h"

printf '#include <QString>\n' >"$fixture/catalogue/Scan.cpp"
expect 1 "catalogue/Scan.cpp:1: catalogue may not include the window-system header <QString>"

printf '#include "Scan.h"\n' >"$fixture/catalogue/Scan.cpp"
expect 1 "catalogue/Scan.cpp:1: include \"Scan.h\" names no folder"

exit $((fails > 0))
