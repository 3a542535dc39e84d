#!/usr/bin/env bash
# Fails when a file outside the SDL window backend (and the idle benchmark's bare SDL2
# baseline program, bench/idle/sdl/) includes an SDL header.
set -eu
cd "$1"
hits=$(grep -rlE '#[[:space:]]*include[[:space:]]*[<"]SDL' src tests tools bench 2>/dev/null \
  | grep -vE '^(src/host/sdl|bench/idle/sdl)/' || true)
if [ -n "$hits" ]; then
  echo "SDL headers included outside src/host/sdl/:"
  echo "$hits"
  exit 1
fi
echo "SDL headers only in src/host/sdl/ and bench/idle/sdl/"
