#!/usr/bin/env bash
# Builds Kelvo for a web browser into OUT (default build/web/site): the page, its scripts,
# manifest and icons, kelvo.js and kelvo.wasm. DATA is a native build's data folder
# (bin/data), whose font, pictures and scenery the page's program carries; the icons are
# the same build's (icons/ beside bin/).
#   tools/web/build.sh DATA [OUT]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
data=$(cd "$1" && pwd)
icons=$(cd "$data/../../icons" && pwd)
out="${2:-$top/build/web/site}"
build="$top/build/web/cmake"
# Debian's emscripten finds its JavaScript modules (acorn) only there when a newer node
# comes first on the PATH.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$build" "$out"
emcmake cmake -S "$here" -B "$build" -DKELVO_DATA_DIR="$data" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
if ! cmake --build "$build" -j "${KELVO_WEB_JOBS:-8}" >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2; exit 1
fi
cp "$build/kelvo.js" "$build/kelvo.wasm" "$top"/web/{index.html,kelvo-page.js,kelvo-store.js,kelvo-sw.js,manifest.webmanifest} \
  "$icons"/kelvo.svg "$icons"/kelvo-{32,48,64,128}.png "$out/"
echo "$out"
