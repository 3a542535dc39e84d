#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder above it, or when the pieces of
# a folder include each other in a circle. The folders' order, lowest first, is
# layers.txt; a folder may include its own headers and those below. Within a folder a
# piece is a header with its source (game/balls.h and game/balls.cpp are the piece
# game/balls); its pieces must include each other in an order without a circle.
set -eu
cd "$1"
mapfile -t layers < layers.txt
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
# Folders whose pieces still include each other in a circle; no other folder may have one.
circles_left=()
status=0
for dir in "${layers[@]}"; do
  [ -d "src/$dir" ] || continue
  edges=()
  while IFS=: read -r file line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
    included=${header%%/*}
    [ -n "${rank[$included]+x}" ] || continue
    if [ "${rank[$included]}" -gt "${rank[$dir]}" ]; then
      echo "$file:$line: $dir includes $included, which lies above it"
      status=1
    fi
    piece=${file#src/}
    piece=${piece%.*}
    if [ "$included" = "$dir" ] && [ "${header%.*}" != "$piece" ]; then
      edges+=("$piece ${header%.*}")
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "src/$dir" || true)
  circle=
  if [ ${#edges[@]} -gt 0 ]; then
    # tsort names the pieces of every circle it meets, one a line.
    circle=$(printf '%s\n' "${edges[@]}" | LC_ALL=C tsort 2>&1 >/dev/null |
      sed -nE 's/^tsort: ([^ ]+)$/\1/p' | sort -u | paste -sd ' ') || true
  fi
  if [ -n "$circle" ]; then
    if [[ " ${circles_left[*]} " == *" $dir "* ]]; then
      echo "note: src/$dir still holds a circle of includes: $circle"
    else
      echo "src/$dir: these pieces include each other in a circle: $circle"
      status=1
    fi
  elif [[ " ${circles_left[*]} " == *" $dir "* ]]; then
    echo "note: src/$dir holds no circle of includes any more; take it off circles_left"
  fi
done
for dir in src/*/; do
  dir=$(basename "$dir")
  if [ -z "${rank[$dir]+x}" ]; then
    echo "src/$dir is not in layers.txt"
    status=1
  fi
done
[ $status -eq 0 ] && echo "every folder includes only itself and the folders below it, and its pieces one way only"
exit $status
