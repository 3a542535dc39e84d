#!/usr/bin/env bash
# tools/build.sh on a small project: progress while something is built, nothing at all
# when nothing is to be built, and the errors of a failed build.
#   build_output_test.sh SOURCE_DIR [CMAKE]
set -eu
source_dir=$(cd "$1" && pwd)
cmake=${2:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "build output test: $*" >&2; exit 1; }
mkdir -p "$scratch/project"
cat >"$scratch/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(Small NONE)
add_custom_command(OUTPUT made.txt COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/in.txt made.txt
                   DEPENDS ${CMAKE_SOURCE_DIR}/in.txt COMMENT "Making made.txt")
add_custom_target(made ALL DEPENDS made.txt)
add_custom_target(also ALL COMMAND ${CMAKE_COMMAND} -E true)
PROJECT
printf 'one\n' >"$scratch/project/in.txt"
"$cmake" -S "$scratch/project" -B "$scratch/build" >/dev/null
build() { PATH="$(dirname "$cmake"):$PATH" "$source_dir/tools/build.sh" "$scratch/build" "$@"; }
out=$(build) || fail "the first build failed: $out"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "Building: 100%" ] || fail "no progress while building: [$out]"
# The second target always runs a command but builds nothing of its own; the default one
# is up to date.
out=$(build) || fail "the second build failed: $out"
[ -z "$out" ] || fail "a build with nothing to build printed [$out]"
printf 'two\n' >"$scratch/project/in.txt"
out=$(build) || fail "the rebuild failed: $out"
[ -n "$out" ] || fail "a rebuild printed no progress"
rm "$scratch/project/in.txt"
if out=$(build); then fail "a broken build passed"; fi
printf '%s\n' "$out" | grep -q "^The build failed" || fail "a broken build said [$out]"
echo "build output test: passed"
