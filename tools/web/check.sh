#!/usr/bin/env bash
# The browser's part of ./check: builds the page once (tools/web/build.sh) from the
# native build's data and runs the browser tests against it and the native program.
#   tools/web/check.sh BUILD       (BUILD: a native build folder, e.g. build/check)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
"$top/tools/ensure-packages.sh" "$here/packages.txt"
# Debian's nodejs comes without npm; other node packages bring their own.
command -v npm >/dev/null || "$top/tools/ensure-packages.sh" <(echo npm)
site=$("$here/build.sh" "$build/bin/data" "$build/web-site")
"$top/tests/web/run.sh" "$site" "$build/bin"
