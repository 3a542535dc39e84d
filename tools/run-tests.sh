#!/usr/bin/env bash
# Runs the tests of BUILD through CTest and shows what matters: the failed tests with
# their output and the summary at the end; the passed ones only as a count that goes up
# on a terminal (every hundredth otherwise). The whole output is in BUILD/Testing/ctest.log.
#   run-tests.sh BUILD [CTEST ARGUMENTS...]
set -eu
build=$1
shift
mkdir -p "$build/Testing"
log="$build/Testing/ctest.log"
[ -t 1 ] && tty=1 || tty=0
set +e
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@") 2>&1 | tee "$log" |
  awk -v tty="$tty" '
    /^ *Start +[0-9]+: / { next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$/ {
      passed++
      if (tty) { printf "\rTests passed: %d", passed; counting = 1; fflush() }
      else if (passed % 100 == 0) { print "Tests passed: " passed; fflush() }
      next
    }
    { if (counting) { printf "\n"; counting = 0 } print; fflush() }
    END { if (counting) printf "\n" }'
status=${PIPESTATUS[0]}
exit "$status"
