#!/usr/bin/env bash
# Fills the seed folders of the fuzz harnesses: the committed text seeds of fuzz/seeds/NAME/,
# the asset sources and the data files the build compiled from them, and a scenery's
# high-score area cut out of STANDARD.KSZ.
#   make-seeds.sh SOURCE_DIR DATA_DIR KELVO_ASSETS SEED_DIR NAME[=OTHER]...
# NAME=OTHER: the harness NAME also gets the seeds of the harness OTHER.
set -eu
src=$1 data=$2 tool=$3 out=$4
shift 4
rm -rf "$out"
for entry in "$@"; do
  name=${entry%%=*}
  mkdir -p "$out/$name"
  if [ -d "$src/fuzz/seeds/$name" ]; then cp "$src/fuzz/seeds/$name"/* "$out/$name/"; fi
done

cp "$src/assets/sceneries/standard.txt" "$out/scenery_text/"
cp "$src/tests/game/fixtures/tworooms.txt" "$out/scenery_text/"
"$tool" scenery "$src/tests/game/fixtures/tworooms.txt" "$out/scenery/TWOROOMS.KSZ" >/dev/null
cp "$data/STANDARD.KSZ" "$out/scenery/"

cp "$data/KFONT.VGA" "$data/KFONT.EGA" "$out/font/"
cp "$data/KPICT.VGA" "$data/KPICT.EGA" "$out/pictures/"

# lastClearDate and the high-score block lie after the long name (its length at byte 4).
nameLength=$(od -An -tu1 -j4 -N1 "$data/STANDARD.KSZ" | tr -d ' ')
tail -c +$((5 + nameLength + 1)) "$data/STANDARD.KSZ" | head -c 312 >"$out/highscores/standard"

for entry in "$@"; do
  case $entry in *=*) cp "$out/${entry#*=}"/* "$out/${entry%%=*}/" ;; esac
done
