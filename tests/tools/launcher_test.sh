#!/usr/bin/env bash
# The player's command (tools/kelvo-launcher.in) with a stand-in program that writes down
# the folder it was started in and its parameters: which folder it plays in, when it puts
# STANDARD.KSZ into the player's folder and that it never replaces or half-writes one,
# when a new standard scenery takes the place of the player's copy, and that --help,
# --version and a refused command line create nothing.
#   launcher_test.sh SOURCE_DIR
set -eu
source_dir=$(cd "$1" && pwd)
umask 022  # the ordinary user below must reach the scratch folders
scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
fail() { echo "launcher test: $*" >&2; exit 1; }

# The stand-in program and the standard scenery it would be installed with.
mkdir -p "$scratch/data" "$scratch/log"
chmod 777 "$scratch/log"
printf 'pristine STANDARD.KSZ\n' >"$scratch/data/STANDARD.KSZ"
# Asked for its version after the command line (as the command asks before it starts
# anything), it refuses --bad as the program refuses an unknown option.
cat >"$scratch/program" <<'PROGRAM'
#!/bin/sh
for last in "$@"; do :; done
if [ "${last:-}" = --version ]; then
  for arg in "$@"; do [ "$arg" != --bad ] || exit 2; done
  exit 0
fi
{ pwd; for arg in "$@"; do printf '%s\n' "$arg"; done; } >"$KELVO_TEST_LOG"
PROGRAM
chmod 755 "$scratch/program"
make_launcher() {  # make_launcher OUT DATA
  sed -e "s|@KELVO_PROGRAM@|$scratch/program|" -e "s|@KELVO_DATA@|$2|" \
    "$source_dir/tools/kelvo-launcher.in" >"$1"
  chmod 755 "$1"
}
launcher="$scratch/kelvo"
make_launcher "$launcher" "$scratch/data"

log="$scratch/log/run.txt"
start() {  # start DIR [ENV...] -- [PARAMETERS...]: the command run in DIR
  local dir=$1
  shift
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  rm -f "$log"
  (cd "$dir" && env -u XDG_DATA_HOME "${env[@]}" KELVO_TEST_LOG="$log" "$launcher" "$@") \
    2>"$scratch/log/err.txt" || fail "the command failed: $(cat "$scratch/log/err.txt")"
  [ -f "$log" ] || fail "the program did not start"
}
expect_run() {  # expect_run FOLDER [PARAMETERS...]: what the program saw
  local expected
  expected=$(printf '%s\n' "$@")
  [ "$(cat "$log")" = "$expected" ] ||
    fail "the program ran as [$(cat "$log")], expected [$expected]"
}
expect_seeded() {  # expect_seeded FOLDER: STANDARD.KSZ copied there as a new file, nothing else left
  cmp -s "$scratch/data/STANDARD.KSZ" "$1/STANDARD.KSZ" || fail "$1 got no STANDARD.KSZ"
  [ -z "$(find "$1" -name '.STANDARD.KSZ.*')" ] || fail "a temporary copy stayed in $1"
  [ "$(stat -c %a "$1/STANDARD.KSZ")" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
    fail "the copy in $1 has the mode $(stat -c %a "$1/STANDARD.KSZ"), not that of a new file"
}

# Where it plays: the player's folder by XDG_DATA_HOME, else ~/.local/share, also when
# XDG_DATA_HOME is relative.
mkdir -p "$scratch/here" "$scratch/home"
start "$scratch/here" "HOME=$scratch/home" "XDG_DATA_HOME=$scratch/xdg" -- /E
expect_run "$scratch/xdg/kelvo" /E
expect_seeded "$scratch/xdg/kelvo"
start "$scratch/here" "HOME=$scratch/home" XDG_DATA_HOME=relative --
expect_run "$scratch/home/.local/share/kelvo"
expect_seeded "$scratch/home/.local/share/kelvo"
[ ! -e "$scratch/here/relative" ] || fail "a relative XDG_DATA_HOME was used"
# A relative HOME is no folder of the player's: neither below the current folder nor a
# switch. (The home of the password database counts instead; the ordinary user's cannot
# be made, so the command ends with a word and the program does not start.)
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is needed to run as an ordinary user"
  mkdir -p "$scratch/open"
  chmod 777 "$scratch/open"
  for home in -home home ''; do
    rm -f "$log"
    (cd "$scratch/open" && env -u XDG_DATA_HOME "HOME=$home" KELVO_TEST_LOG="$log" \
       setpriv --reuid=65534 --regid=65534 --clear-groups "$launcher") 2>"$scratch/log/err.txt" &&
      fail "the command started with HOME='$home' and no home of the user's"
    [ -z "$(ls -A "$scratch/open")" ] || fail "HOME='$home' made $(ls -A "$scratch/open") here"
    [ ! -f "$log" ] || fail "the program started with HOME='$home'"
  done
fi

# --help, --version and a command line the program refuses (an unknown option, an option
# without its value, a script or shots folder that is not there) start the program in
# the current folder: no game folder, no copy.
for parameters in --help "--version --scale 2" "--bad" "/V --seed" "--script missing.txt" \
    "--shots=nowhere"; do
  # shellcheck disable=SC2086
  start "$scratch/here" "HOME=$scratch/quiet" "XDG_DATA_HOME=$scratch/quiet" -- $parameters
  expect_run "$scratch/here" $parameters
  [ ! -e "$scratch/quiet" ] || fail "kelvo $parameters made the game folder"
done

# A parameter that names a scenery file plays it in its own folder, the player's folder
# left alone; a name that is no file is passed on, and host options' files made absolute.
mkdir -p "$scratch/pack dir" "$scratch/fresh" "$scratch/here/shots"
printf 'x' >"$scratch/pack dir/MINE.KSZ"
printf 'quit\n' >"$scratch/here/in.txt"
printf 'x' >"$scratch/here/OWN.KSZ"
for case in "../pack dir/MINE.KSZ|$scratch/pack dir|MINE.KSZ" "../pack dir/MINE|$scratch/pack dir|MINE" \
    "$scratch/pack dir/MINE.KSZ|$scratch/pack dir|MINE.KSZ" "OWN.KSZ|$scratch/here|OWN.KSZ"; do
  IFS='|' read -r parameter folder name <<<"$case"
  start "$scratch/here" "XDG_DATA_HOME=$scratch/fresh" -- --seed 3 --script in.txt \
    --shots=shots "$parameter" /V
  expect_run "$folder" --seed 3 --script "$scratch/here/in.txt" "--shots=$scratch/here/shots" \
    "$name" /V
done
[ -z "$(ls -A "$scratch/fresh")" ] || fail "a scenery file's start touched the player's folder"
start "$scratch/here" "XDG_DATA_HOME=$scratch/fresh" -- NOSUCH --record /abs.txt
expect_run "$scratch/fresh/kelvo" NOSUCH --record /abs.txt
rm -rf "$scratch/fresh"
# A scenery whose name begins like a switch reaches the program as a name.
mkdir -p "$scratch/fresh" "$scratch/g"
printf 'x' >"$scratch/g/-V.KSZ"
printf 'x' >"$scratch/here/-E.KSZ"
start "$scratch/here" "XDG_DATA_HOME=$scratch/fresh" -- ../g/-V.KSZ
expect_run "$scratch/g" ./-V.KSZ
start "$scratch/here" "XDG_DATA_HOME=$scratch/fresh" -- ./-E.KSZ /X
expect_run "$scratch/here" ./-E.KSZ /X
rm "$scratch/here/-E.KSZ"
[ -z "$(ls -A "$scratch/fresh")" ] || fail "a scenery file's start touched the player's folder"

# The program and the data named relative to the command's folder, the command reached
# through a link from elsewhere: an unpacked tree runs where it lies.
mkdir -p "$scratch/tree/games" "$scratch/tree/libexec" "$scratch/tree/share" "$scratch/links"
cp "$scratch/program" "$scratch/tree/libexec/program"
cp -r "$scratch/data" "$scratch/tree/share/data"
sed -e "s|@KELVO_PROGRAM@|../libexec/program|" -e "s|@KELVO_DATA@|../share/data|" \
  "$source_dir/tools/kelvo-launcher.in" >"$scratch/tree/games/kelvo"
chmod 755 "$scratch/tree/games/kelvo"
ln -s "$scratch/tree/games/kelvo" "$scratch/links/kelvo"
for command in "$scratch/tree/games/kelvo" "$scratch/links/kelvo"; do
  rm -rf "$scratch/relative" "$log"
  (cd "$scratch/here" && XDG_DATA_HOME="$scratch/relative" KELVO_TEST_LOG="$log" "$command" /V) ||
    fail "$command failed"
  expect_run "$scratch/relative/kelvo" /V
  expect_seeded "$scratch/relative/kelvo"
done

# The player's own scenery under any case, or a link of that name, is never replaced; a
# name that only holds "standard.ksz" on a line of its own is not the scenery.
for name in STANDARD.KSZ Standard.Ksz standard.ksz; do
  folder="$scratch/own-$name/kelvo"
  mkdir -p "$folder"
  printf 'edited\n' >"$folder/$name"
  start "$scratch/here" "XDG_DATA_HOME=$scratch/own-$name" --
  [ "$(ls -A "$folder")" = "$name" ] && [ "$(cat "$folder/$name")" = edited ] ||
    fail "the player's $name was replaced or joined: $(ls -A "$folder")"
done
mkdir -p "$scratch/link/kelvo"
ln -s "$scratch/nowhere" "$scratch/link/kelvo/STANDARD.KSZ"
start "$scratch/here" "XDG_DATA_HOME=$scratch/link" --
[ -L "$scratch/link/kelvo/STANDARD.KSZ" ] && [ ! -e "$scratch/nowhere" ] ||
  fail "the link at STANDARD.KSZ was replaced or followed"
mkdir -p "$scratch/decoy/kelvo"
printf 'decoy' >"$scratch/decoy/kelvo/$(printf 'x\nstandard.ksz')"
start "$scratch/here" "XDG_DATA_HOME=$scratch/decoy" --
expect_seeded "$scratch/decoy/kelvo"

# A new standard scenery takes the place of the player's copy while that is the copy
# once made, apart from its high scores. The sceneries: a long name, the high-score area
# of one byte repeated, rooms of ELEMENTS:BYTE (octal) each.
bytes() { head -c "$1" /dev/zero | tr '\0' "\\$2"; }
word() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8)))"; }
make_ksz() {  # make_ksz FILE LONGNAME SCOREBYTE ROOM...
  local file=$1 name=$2 scores=$3 room
  shift 3
  {
    printf 'QX'
    word 5180
    printf "\\$(printf %03o ${#name})%s" "$name"
    bytes 312 "$scores"
    word 0
    word $#
    for room; do word "${room%%:*}"; done
    for room; do bytes $((100 + 3 * ${room%%:*})) "${room#*:}"; done
  } >"$file"
}
scores_of() {  # scores_of FILE: its high-score area
  local n
  n=$(od -An -tu1 -j4 -N1 "$1" | tr -d ' ')
  tail -c +$((6 + n)) "$1" | head -c 312 | od -An -tx1 | tr -d ' \n'
}
mkdir -p "$scratch/v1" "$scratch/v2"
make_ksz "$scratch/v1/STANDARD.KSZ" Standard 101 2:141 0:142
make_ksz "$scratch/newdata" Standard 101 2:141 0:142
make_launcher "$scratch/kelvo-v1" "$scratch/v1"
make_launcher "$scratch/kelvo-v2" "$scratch/v2"
update_start() {  # update_start VERSION FOLDER: the command of that version plays there
  rm -f "$log"
  (cd "$scratch/here" && XDG_DATA_HOME="$1" KELVO_TEST_LOG="$log" "$scratch/kelvo-$2") \
    2>"$scratch/log/err.txt" || fail "the command failed: $(cat "$scratch/log/err.txt")"
  [ -f "$log" ] || fail "the program did not start"
}
# Each case: what the player did to the copy (a command on FILE), the new standard
# scenery, and whether the copy becomes the new one with the player's scores (scores),
# with its own (own), or stays as the player left it (stays).
while IFS='@' read -r case change new expected; do
  [ -z "$case" ] && continue
  folder="$scratch/update-$case"
  mkdir -p "$folder"
  rm -f "$scratch/v2/STANDARD.KSZ"
  cp "$scratch/v1/STANDARD.KSZ" "$scratch/v2/STANDARD.KSZ"
  update_start "$folder" v1
  file="$folder/kelvo/STANDARD.KSZ"
  cmp -s "$scratch/v1/STANDARD.KSZ" "$file" || fail "$case: not seeded"
  eval "$change"
  chmod 640 "$file"
  cp "$file" "$scratch/before"
  # shellcheck disable=SC2086
  make_ksz "$scratch/v2/STANDARD.KSZ" $new
  update_start "$folder" v2
  case $expected in
    stays) cmp -s "$scratch/before" "$file" || fail "$case: the player's copy was replaced" ;;
    own) cmp -s "$scratch/v2/STANDARD.KSZ" "$file" || fail "$case: not the new scenery whole" ;;
    scores)
      [ "$(scores_of "$file")" = "$(scores_of "$scratch/before")" ] ||
        fail "$case: the player's high scores were not kept"
      cp "$scratch/v2/STANDARD.KSZ" "$scratch/expected"
      scores_of "$scratch/before" | xxd -r -p |
        dd of="$scratch/expected" bs=1 seek=$((5 + $(od -An -tu1 -j4 -N1 "$scratch/expected"))) \
          conv=notrunc 2>/dev/null
      cmp -s "$scratch/expected" "$file" || fail "$case: not the new scenery with the old scores" ;;
  esac
  [ "$expected" = stays ] || [ "$(stat -c %a "$file")" = 640 ] || fail "$case: the mode was not kept"
  [ "$(cat "$log")" = "$folder/kelvo" ] || fail "$case: the program played elsewhere"
  [ -z "$(find "$folder/kelvo" -name '.STANDARD.KSZ.*')" ] || fail "$case: a temporary copy stayed"
  # The new copy is remembered: a third version reaches it too, an unchanged one does not.
  if [ "$expected" != stays ]; then
    cp "$file" "$scratch/after"
    update_start "$folder" v2
    cmp -s "$scratch/after" "$file" || fail "$case: the same standard scenery was copied again"
    cp "$scratch/v2/STANDARD.KSZ" "$scratch/v1/STANDARD.KSZ"
    make_ksz "$scratch/v2/STANDARD.KSZ" Standard 101 3:143
    update_start "$folder" v2
    cmp -s "$scratch/v2/STANDARD.KSZ" "$file" || fail "$case: the next version did not follow"
    make_ksz "$scratch/v1/STANDARD.KSZ" Standard 101 2:141 0:142
  fi
done <<'CASES'
scores-kept-rooms-added@printf 'S' | dd of="$file" bs=1 seek=20 conv=notrunc 2>/dev/null@Standard+ 101 2:141 0:142 1:144@scores
no-scores-name-changed@@Kelvo 101 2:141 0:142@scores
room-changed@printf 'S' | dd of="$file" bs=1 seek=20 conv=notrunc 2>/dev/null@Standard 101 2:141 0:145@own
room-removed@@Standard 101 2:141@own
element-count-changed@@Standard 101 3:141 0:142@own
player-edited-a-room@printf 'E' >>"$file"@Standard 101 3:141@stays
player-renamed-it@printf 'X' | dd of="$file" bs=1 seek=5 conv=notrunc 2>/dev/null@Standard 101 3:141@stays
player-linked-it@mv "$file" "$file.real" && ln -s STANDARD.KSZ.real "$file"@Standard 101 3:141@stays
CASES
# A copy made before copies were remembered counts once it equals the standard scenery of
# the start; while another Kelvo holds the folder's lock, the copy waits for a later start.
folder="$scratch/update-old-copy/kelvo"
mkdir -p "$folder"
make_ksz "$scratch/v2/STANDARD.KSZ" Standard 101 2:141 0:142
cp "$scratch/v2/STANDARD.KSZ" "$folder/STANDARD.KSZ"
update_start "$scratch/update-old-copy" v2
[ -f "$folder/.kelvo-standard-copy" ] || fail "the old copy was not recognised"
make_ksz "$scratch/v2/STANDARD.KSZ" Standard 101 3:143
cp "$folder/STANDARD.KSZ" "$scratch/before"
flock -o "$folder" sleep 30 &
holder=$!
for _ in $(seq 1 100); do
  flock -n "$folder" true || break
  sleep 0.05
done
update_start "$scratch/update-old-copy" v2
kill "$holder"
wait "$holder" 2>/dev/null || true
cmp -s "$scratch/before" "$folder/STANDARD.KSZ" || fail "the copy was replaced under another's lock"
grep -q "locked" "$scratch/log/err.txt" || fail "no word about the lock"
update_start "$scratch/update-old-copy" v2
cmp -s "$scratch/v2/STANDARD.KSZ" "$folder/STANDARD.KSZ" || fail "the copy did not follow later"

# A folder that cannot be listed is not seeded: its STANDARD.KSZ may be there unseen. (As
# root every folder can be listed, so the command then runs as an ordinary user.)
mkdir -p "$scratch/closed/kelvo"
printf 'edited\n' >"$scratch/closed/kelvo/STANDARD.KSZ"
chmod 666 "$scratch/closed/kelvo/STANDARD.KSZ"
chmod 733 "$scratch/closed/kelvo"
as_player=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is needed to run as an ordinary user"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod 333 "$scratch/closed/kelvo"
fi
rm -f "$log"
(cd "$scratch/here" && env -u XDG_DATA_HOME "XDG_DATA_HOME=$scratch/closed" \
   KELVO_TEST_LOG="$log" "${as_player[@]}" "$launcher") 2>"$scratch/log/err.txt" || true
[ -f "$log" ] || fail "the program did not start in a folder it cannot list: $(cat "$scratch/log/err.txt")"
grep -q "cannot read the game folder" "$scratch/log/err.txt" || fail "no word about the folder"
chmod 755 "$scratch/closed/kelvo"
[ "$(cat "$scratch/closed/kelvo/STANDARD.KSZ")" = edited ] ||
  fail "the STANDARD.KSZ of a folder that cannot be listed was replaced"

# A first start killed in the middle of the copy leaves no partial STANDARD.KSZ, so the
# next start copies it whole.
mkfifo "$scratch/slow.ksz"
mkdir -p "$scratch/slowdata"
ln -s "$scratch/slow.ksz" "$scratch/slowdata/STANDARD.KSZ"
make_launcher "$scratch/kelvo-slow" "$scratch/slowdata"
mkdir -p "$scratch/killed/kelvo"
(cd "$scratch/here" && XDG_DATA_HOME="$scratch/killed" KELVO_TEST_LOG="$log" \
   exec setsid "$scratch/kelvo-slow") &
starter=$!
exec 3<>"$scratch/slow.ksz"  # read and write: opening it never blocks
printf 'half of a scenery' >&3
for _ in $(seq 1 600); do
  partial=$(find "$scratch/killed/kelvo" -size +0 -name '.STANDARD.KSZ.*')
  [ -n "$partial" ] && break
  sleep 0.05
done
[ -n "$partial" ] || fail "the copy never began"
kill -KILL -- "-$starter" 2>/dev/null || kill -KILL "$starter"
wait "$starter" 2>/dev/null || true
exec 3>&-
[ ! -e "$scratch/killed/kelvo/STANDARD.KSZ" ] || fail "a killed copy left a partial STANDARD.KSZ"
start "$scratch/here" "XDG_DATA_HOME=$scratch/killed" --
cmp -s "$scratch/data/STANDARD.KSZ" "$scratch/killed/kelvo/STANDARD.KSZ" ||
  fail "the start after a killed copy did not copy STANDARD.KSZ whole"
echo "launcher test: passed"
