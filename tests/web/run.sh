#!/usr/bin/env bash
# Runs the browser tests: tests/web/run.sh SITE BIN (the built page, the native build's
# bin folder with the program and its data). Installs the npm packages of the lock file
# when they are missing or older than it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
export KELVO_SITE=$(cd "$1" && pwd) KELVO_BIN=$(cd "$2" && pwd)
cd "$here"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  npm ci --no-audit --no-fund >/dev/null
  touch node_modules
fi
exec node --test --test-concurrency=1 "$here"/*.test.js
