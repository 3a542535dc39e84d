#!/usr/bin/env bash
# The page's budgets (bench/web/bench.js) against a built page:
#   tools/web/bench.sh [SITE]     (default build/check/web-site, which ./check builds)
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
export KELVO_SITE=$(cd "${1:-$top/build/check/web-site}" && pwd) KELVO_BIN="$top/build/check/bin"
export NODE_PATH="$top/tests/web/node_modules"
exec node "$top/bench/web/bench.js"
