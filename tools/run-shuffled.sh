#!/usr/bin/env bash
# Runs every test executable of a build once more, its tests in a shuffled order with a
# fixed seed, to show that no test depends on the ones before it.
# Usage: run-shuffled.sh BUILD_DIR [SEED]
set -eu
build=$(cd "$1" && pwd)
seed=${2:-20261220}
logs="$build/Testing/shuffled"
mkdir -p "$logs"
status=0
for test in "$build"/bin/*_tests; do
  [ -x "$test" ] || continue
  if ! (cd "$build" && "$test" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$(basename "$test").log" 2>&1); then
    echo "$(basename "$test") fails in shuffled order (seed $seed):"
    log="$logs/$(basename "$test").log"
    grep -E '^\[  FAILED  \]' "$log" || tail -n 20 "$log"
    # What each failed test printed, from its start to its end (at most 80 lines each).
    awk '/^\[ RUN      \]/ { n = 0; buf = "" }
         { if (n++ < 80) buf = buf $0 "\n" }
         /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { printf "%s", buf; buf = "" }' "$log"
    status=1
  fi
done
[ $status -eq 0 ] && echo "all test executables pass in shuffled order (seed $seed)"
exit $status
