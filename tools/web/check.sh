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
# The tests' report (TAP) goes into BUILD/Testing/web-tests.log; shown are the failed
# tests with their diagnostics and the counts, the passed ones only counted (a count that
# goes up on a terminal). npm keeps its update notice to itself.
export NPM_CONFIG_UPDATE_NOTIFIER=false
mkdir -p "$build/Testing"
log="$build/Testing/web-tests.log"
[ -t 1 ] && tty=1 || tty=0
set +e
"$top/tests/web/run.sh" "$site" "$build/bin" 2>&1 | tee "$log" |
  awk -v tty="$tty" '
    function newline() { if (counting) { printf "\n"; counting = 0 } }
    /^ok [0-9]+ / {
      passed++
      if (tty) { printf "\rBrowser tests passed: %d", passed; counting = 1; fflush() }
      next
    }
    /^ *not ok [0-9]+ / { newline(); print; failure = 1; fflush(); next }
    /^ *---$/ { yaml = 1; if (failure) print; next }
    /^ *\.\.\.$/ { if (failure) print; yaml = 0; failure = 0; fflush(); next }
    yaml { if (failure) print; next }
    /^ *(ok|not ok) [0-9]+ / { failure = 0; next }
    /^# (tests|pass|fail) / { counts = counts " " substr($0, 3) ","; next }
    /^# (cancelled|skipped|todo) [1-9]/ { counts = counts " " substr($0, 3) ","; next }
    /^# (cancelled|skipped|todo) 0$/ { next }
    /^(TAP version|# Subtest:|# duration_ms|# suites|    # Subtest:)/ { next }
    /^ *# Subtest:/ { next }
    /^ *(1\.\.[0-9]+)$/ { next }
    { newline(); print; fflush() }
    END {
      newline()
      sub(/,$/, "", counts)
      print "Browser tests:" counts
    }'
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || echo "The browser tests failed; their whole report is in $log"
exit "$status"
