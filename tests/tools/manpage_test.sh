#!/usr/bin/env bash
# The man page documents what the program says of itself: every host option and every
# script line of `kelvo --help`, every environment variable its sources read, and the
# exit status of a table of runs.
#   manpage_test.sh PROGRAM MANPAGE
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
page=$2
fail() { echo "man page test: $*" >&2; exit 1; }
help=$("$program" --help) || fail "--help did not end with status 0"
# The page's text without its font changes and with plain hyphens.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
section() { printf '%s\n' "$text" | sed -n "/^\.SH $1\$/,/^\.SH /p"; }
options=$(section 'HOST OPTIONS')
[ -n "$options" ] || fail "no HOST OPTIONS section"

# Host options: each on a tagged line of the section.
for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  printf '%s\n' "$options" | grep -E '^\.B[IR]* ' | grep -qF -- "$option" ||
    fail "--help names $option, the man page's HOST OPTIONS do not"
done
# Script lines: the first word of each alternative after "Script lines:".
lines=$(printf '%s\n' "$help" | sed -n '/^Script lines:/,$p' | sed 's/^Script lines://' |
  tr '|' '\n' | awk '{print $1}' | tr '/' '\n' | grep -vx -e '' -e off | sort -u)
[ -n "$lines" ] || fail "no script lines in --help"
script_item=$(printf '%s\n' "$options" | sed -n '/--script " FILE"/,/^\.TP/p')
for line in $lines; do
  printf '%s\n' "$script_item" | grep -qE "(^|[^a-z])$line([^a-z]|\$)" ||
    fail "--help names the script line '$line', the man page's --script does not"
done

# Environment: every variable the program's sources read has an item of its own (the
# tagged lines of ENVIRONMENT), and so have those the player's command reads.
environment=$(section ENVIRONMENT | grep -A1 '^\.TP' | grep -E '^\.B[IR]* ')
sources=$(cd "$(dirname "$page")/.." && pwd)
read_variables=$(grep -rhoE '(getenv|Variable)\("[A-Z_]+"\)' "$sources/src" --include='*.cpp' |
  sed -E 's/.*\("([A-Z_]+)"\)/\1/' | sort -u)
[ -n "$read_variables" ] || fail "found no variable the program reads"
for variable in $read_variables XDG_DATA_HOME HOME; do
  printf '%s\n' "$environment" | grep -qE "(^|[ \"])$variable([ \",]|\$)" ||
    fail "the program reads $variable, the man page's ENVIRONMENT does not name it"
done

# Exit statuses: each one observed is described; 1 (the fatal stops) too.
statuses=$(section 'EXIT STATUS')
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'quit\n' >"$scratch/quit.txt"
while IFS='|' read -r expected parameters; do
  [ -z "$expected" ] && continue
  set +e
  # shellcheck disable=SC2086
  (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" $parameters) \
    </dev/null >/dev/null 2>&1
  status=$?
  set -e
  [ "$status" = "$expected" ] || fail "kelvo $parameters ended with $status, not $expected"
done <<'RUNS'
0|--help
0|--version
0|--headless /?
0|--headless --script quit.txt
2|--no-such-option
2|--seed nine
2|--headless --script missing.txt
2|/V
2|--headless €
RUNS
for status in 0 1 2; do
  printf '%s\n' "$statuses" | grep -qx "\.B $status" || fail "exit status $status is not described"
done
echo "man page test: passed"
