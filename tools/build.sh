#!/usr/bin/env bash
# Builds BUILD (configured already) and the given targets besides its default one, with
# the whole output in BUILD/build.log and its progress on the screen once something is
# built: a line that counts up on a terminal, a line every tenth otherwise. A build with
# nothing to do prints nothing; a failed build shows its errors.
#   build.sh BUILD [TARGET...]
set -eu
build=$1
shift
log="$build/build.log"
: >"$log"
progress() {  # progress LABEL TTY: the build's percentages, read from its output
  awk -v label="$1" -v tty="$2" '
    match($0, /^\[ *[0-9]+%\]/) {
      p = substr($0, RSTART + 1, RLENGTH - 2) + 0
      # "Built target" lines come in every build; any other step is work.
      if (!working && $0 ~ /^\[ *[0-9]+%\] Built target /) next
      working = 1
      if (tty) { printf "\r%s: %3d%%", label, p; fflush() }
      else if (p >= shown + 10 || (p == 100 && shown < 100)) { print label ": " p "%"; shown = p; fflush() }
    }
    END { if (tty && working) printf "\n" }'
}
[ -t 1 ] && tty=1 || tty=0
status=0
for target in "" "$@"; do
  set +e
  cmake --build "$build" -j "$(nproc)" ${target:+--target "$target"} 2>&1 | tee -a "$log" |
    progress "Building${target:+ $target}" "$tty"
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || break
done
if [ "$status" -ne 0 ]; then
  echo "The build failed; its errors (the whole output is in $log):"
  errors=$(grep -E -B2 -A8 '(error|Error|FAILED|undefined reference)' "$log" | head -n 200) || true
  if [ -n "$errors" ]; then printf '%s\n' "$errors"; else tail -n 40 "$log"; fi
  exit "$status"
fi
