#!/usr/bin/env bash
# The long run's counts come from what the games did: one virtual hour of automatic games
# (room 1 of STANDARD.KSZ is cleared in every one of them) must report games, frames,
# cleared rooms and deaths above zero.
#   long_run_test.sh KELVO_LONG_RUN
set -eu
program=$1
if [ ! -x "$program" ]; then
  echo "skipped: $program is not built (./check builds it with the kelvo_benchmarks target)"
  exit 77
fi
out=$("$program" 1 2>/dev/null) || { echo "the long run failed:"; echo "$out"; exit 1; }
echo "$out"
line=$(grep -E '^  automatic games [0-9]+, frames [0-9]+, rooms cleared [0-9]+, deaths [0-9]+' \
  <<<"$out") || { echo "no line of counts"; exit 1; }
read -r games frames cleared deaths < <(sed -E \
  's/.*games ([0-9]+), frames ([0-9]+), rooms cleared ([0-9]+), deaths ([0-9]+).*/\1 \2 \3 \4/' \
  <<<"$line")
status=0
for name in games frames cleared deaths; do
  if [ "${!name}" -eq 0 ]; then echo "FAIL: $name counted 0"; status=1; fi
done
exit $status
