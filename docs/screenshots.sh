#!/usr/bin/env bash
# Draws the README's screenshots headless, the same pictures every time:
#   docs/screenshots.sh [BIN [OUT]]
# BIN is the folder with the program and its data/ (default build/release/bin, the one
# ./play builds), OUT where the pictures go (default docs/). The test
# Screenshots.TheScriptStillDrawsTheCommittedPictures runs it into a scratch folder and
# compares; after a change to what the pictures show, run it again and commit them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build/release/bin}" && pwd)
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
# kulissar.png, the room editor of Kulissar, belongs here once the editor has landed:
# from the menu shot, "key e" opens Kulissar, "key e" again edits the marked scenery;
# then "shot kulissar", and the picture goes into the README's "How to play".

cd "$work"
"$bin/kelvo" --headless --seed 7 --clock 2026-12-20T10:00:00 --script shots.txt --shots "$out" \
  >/dev/null
