#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder above it. The folders' order,
# lowest first, is layers.txt; a folder may include its own headers and those below.
set -eu
cd "$1"
mapfile -t layers < layers.txt
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
status=0
for dir in "${layers[@]}"; do
  [ -d "src/$dir" ] || continue
  while IFS=: read -r file line text; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    [ -n "${rank[$included]+x}" ] || continue
    if [ "${rank[$included]}" -gt "${rank[$dir]}" ]; then
      echo "$file:$line: $dir includes $included, which lies above it"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "src/$dir" || true)
done
for dir in src/*/; do
  dir=$(basename "$dir")
  if [ -z "${rank[$dir]+x}" ]; then
    echo "src/$dir is not in layers.txt"
    status=1
  fi
done
[ $status -eq 0 ] && echo "every folder includes only itself and the folders below it"
exit $status
