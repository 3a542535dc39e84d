#!/usr/bin/env bash
# The fuzz step of ./check: installs clang-16 (tools/fuzz-packages.txt), builds the
# harnesses in build/fuzz and runs each for a few seconds (FUZZ_SECONDS, default 3).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/ensure-packages.sh" "$top/tools/fuzz-packages.txt"
build="$top/build/fuzz"
mkdir -p "$build"
CC=clang-16 CXX=clang++-16 cmake -S "$top" -B "$build" -DKELVO_FUZZ=ON -DKELVO_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$build" -j "$(nproc)" --target fuzz_harnesses >"$build/build.log" 2>&1; then
  cat "$build/build.log"; exit 1
fi
echo "Fuzzing each reader for ${FUZZ_SECONDS:-3} s"
"$top/fuzz/run-harnesses.sh" "$build/bin" "$build/fuzz/seeds" "$build/fuzz/work" \
  --seconds "${FUZZ_SECONDS:-3}" $(cat "$build/fuzz/harnesses.txt")
