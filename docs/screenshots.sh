#!/usr/bin/env bash
# Draws the README's screenshots headless, the same pictures every time:
#   docs/screenshots.sh [BIN [OUT]]
# BIN is the folder with the program and its data/ (default build/release/bin, the one
# ./play builds), OUT where the pictures go (default docs/). The test
# Screenshots.TheScriptStillDrawsTheCommittedPictures runs it into a scratch folder and
# compares; after a change to what the pictures show, run it again and commit them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/release/bin}
if [ ! -x "$bin/kelvo" ] || [ ! -f "$bin/data/STANDARD.KSZ" ]; then
  echo "screenshots.sh: no program and data in $bin; build them first:" >&2
  if [ $# -eq 0 ]; then
    echo "  ./play --help     (builds build/release, then shows the program's options)" >&2
  else
    echo "  ./play --help, or ./check, then docs/screenshots.sh build/check/bin" >&2
  fi
  exit 1
fi
bin=$(cd "$bin" && pwd)
mkdir -p "${2:-$here}"
out=$(cd "${2:-$here}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin/data/STANDARD.KSZ" "$work/"

# title.png: the title screen. menu.png: the main menu with room 8 chosen as start room.
# game.png: room 8 a few seconds into a game at level "Normal", steered by the keys.
cat >"$work/shots.txt" <<'SCRIPT'
wait 3000
shot title
key Space
wait 1000
key Tab
key Tab
key Up
key Up
key Up
key Up
key Up
key Up
key Up
wait 3000
shot menu
key Enter
wait 1000
key Space
wait 1800
key Right
wait 500
key Up
wait 400
shot game
SCRIPT

# kulissar.png: Kulissar's room editor on room 8, the room of the game picture, in a run of
# its own: from the menu E opens Kulissar's selection screen with STANDARD.KSZ marked, E
# again edits its rooms, and Tab goes on room by room.
cat >"$work/kulissar.txt" <<'SCRIPT'
wait 3000
key Space
wait 1000
key e
wait 1000
key e
wait 1000
key Tab
key Tab
key Tab
key Tab
key Tab
key Tab
key Tab
wait 1000
shot kulissar
SCRIPT

cd "$work"
for script in shots kulissar; do
  "$bin/kelvo" --headless --seed 7 --clock 2026-12-20T10:00:00 --script "$script.txt" \
    --shots "$out" >/dev/null
done
