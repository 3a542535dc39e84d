#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as the root .clang-format says, and
# names each such file (clang-format -i FILE mends it).
#   tools/check-format.sh TOP
set -eu
cd "$1"
mapfile -t files < <(find src tests tools fuzz bench web \( -name node_modules -prune \) -o \
  \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
status=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "$f: not formatted (clang-format -i $f)"
    status=1
  fi
done
[ $status = 0 ] && echo "${#files[@]} files formatted as .clang-format says"
exit $status
