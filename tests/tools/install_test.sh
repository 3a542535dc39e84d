#!/usr/bin/env bash
# Installs the build into the player's own prefix ~/.local (of a scratch HOME whose name
# holds a blank) and runs the installed program headless from another directory: the
# program itself (it must find its font and pictures in PREFIX/share/games/kelvo) and the
# player's command `kelvo` (it must play in the player's folder, which for this prefix is
# PREFIX/share/kelvo, seeded with STANDARD.KSZ once). Its screens must equal those of the
# program in the build. A score written into the player's scenery must survive a second
# installation, and the uninstall step must remove the installed files and nothing else.
# Before that, --help, --version and refused options of the installed command write nothing.
# The desktop entry validates and opens scenery files, whose type the installed MIME XML
# gives by name and by content; the man pages name the prefix.
#   install_test.sh BUILD_DIR [CMAKE]
set -eu
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
home="$scratch/home with blank"
prefix="$home/.local"
player="$prefix/share/kelvo"
fail() { echo "install test: $*" >&2; exit 1; }

install() {
  "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
    cat "$scratch/install.log"; fail "cmake --install failed"; }
}
install
installed=(bin/kelvo bin/kelvo-assets libexec/kelvo/kelvo games/kelvo games/kelvo-assets
  share/games/kelvo/KFONT.VGA share/games/kelvo/KFONT.EGA share/games/kelvo/KPICT.VGA
  share/games/kelvo/KPICT.EGA share/games/kelvo/STANDARD.KSZ
  share/doc/kelvo/KELVOEN.TXT share/doc/kelvo/KELVOEN.utf8.txt
  share/doc/kelvo/KELVO.TXT share/doc/kelvo/KELVO.utf8.txt share/man/man6/kelvo.6.gz
  share/man/man1/kelvo-assets.1.gz share/applications/kelvo.desktop
  share/icons/hicolor/scalable/apps/kelvo.svg share/metainfo/org.example.kelvo.metainfo.xml
  share/mime/packages/kelvo.xml share/icons/hicolor/48x48/mimetypes/application-x-kelvo-scenery.png
  share/icons/hicolor/scalable/mimetypes/application-x-kelvo-scenery.svg)
for file in "${installed[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for file in bin/kelvo games/kelvo bin/kelvo-assets libexec/kelvo/kelvo; do
  [ -x "$prefix/$file" ] || fail "$file is not executable"
done
[ ! -e "$player" ] || fail "the installation wrote into the player's folder $player"
[ -z "$(find "$prefix/share/games" -iname 'kelvo*.txt')" ] || fail "the manual is installed twice"
cmp -s "$build/bin/data/STANDARD.KSZ" "$prefix/share/games/kelvo/STANDARD.KSZ" ||
  fail "the installed STANDARD.KSZ is not the built one"
entry="$prefix/share/applications/kelvo.desktop"
grep -qx "Exec=\"$prefix/bin/kelvo\" %f" "$entry" ||
  fail "the desktop entry does not start the installed command with a file: $(grep Exec "$entry")"
grep -qx "MimeType=application/x-kelvo-scenery;" "$entry" || fail "the entry opens no sceneries"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
for page in man6/kelvo.6 man1/kelvo-assets.1; do
  ! gzip -dc "$prefix/share/man/$page.gz" | grep -q PREFIX || fail "$page still names PREFIX"
done
gzip -dc "$prefix/share/man/man6/kelvo.6.gz" | grep -qF "$prefix/libexec/kelvo/kelvo" ||
  fail "kelvo.6 does not name the installed program"

# The type of a scenery by its name in any case and, without a name, by its header; a
# text file is none (the database made from the installed XML alone).
mime="$scratch/mime-home"
mkdir -p "$mime/mime/packages" "$scratch/types"
cp "$prefix/share/mime/packages/kelvo.xml" "$mime/mime/packages/"
XDG_DATA_HOME="$mime" update-mime-database "$mime/mime" || fail "update-mime-database refused the MIME XML"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/types/STANDARD.KSZ"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/types/mine.ksz"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/types/noname"
printf 'QX is not a scenery\n' >"$scratch/types/notes.txt"
for case in STANDARD.KSZ mine.ksz noname; do
  type=$(XDG_DATA_HOME="$mime" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$scratch/types/$case")
  [ "$type" = application/x-kelvo-scenery ] || fail "$case has the type '$type'"
done
type=$(XDG_DATA_HOME="$mime" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$scratch/types/notes.txt")
[ "$type" = text/plain ] || fail "a text file has the type '$type'"

# --help, --version and a command line the program refuses write nothing.
while IFS='|' read -r expected parameters; do
  set +e
  # shellcheck disable=SC2086
  (cd "$scratch" && env -u XDG_DATA_HOME "HOME=$home" "$prefix/bin/kelvo" $parameters) \
    >/dev/null 2>&1
  status=$?
  set -e
  [ "$status" = "$expected" ] || fail "kelvo $parameters ended with $status, not $expected"
  [ ! -e "$player" ] || fail "kelvo $parameters made the player's folder"
done <<'RUNS'
0|--help
0|--seed 3 --version
2|--no-such-option
2|--seed nine
2|--scale
2|--headless --script missing.txt
RUNS
grep -qx "Icon=kelvo" "$prefix/share/applications/kelvo.desktop" || fail "no icon in the entry"
for size in 32 48 64 128; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x$size/apps/kelvo.png" | od -An -tx1 |
    tr -d ' \n' | grep -q "0000000d49484452$(printf '%08x%08x' "$size" "$size")" ||
    fail "the ${size}x$size icon is not a PNG of that size"
done
"$prefix/bin/kelvo-assets" check "$prefix/share/games/kelvo/STANDARD.KSZ" >/dev/null ||
  fail "the installed kelvo-assets does not check the installed scenery"
# The scenery text format lies where the man page and the text unscenery writes say.
description=share/doc/kelvo/scenery-text.md
[ -s "$prefix/$description" ] || fail "$description is not installed"
gzip -dc "$prefix/share/man/man1/kelvo-assets.1.gz" | sed 's/\\-/-/g' | grep -qF "$description" ||
  fail "the man page of kelvo-assets does not name $description"
"$prefix/bin/kelvo-assets" unscenery "$prefix/share/games/kelvo/STANDARD.KSZ" "$scratch/standard.txt" &&
  grep -qF "$description" "$scratch/standard.txt" || fail "unscenery's text does not name $description"

# The same script for the build's program and the installed one.
script="$scratch/menu.txt"
printf 'wait 3000\nshot title\nkey Space\nwait 3000\nshot menu\nkey Escape\nwait 1000\nkey j\nwait 60000\n' >"$script"
run() {  # run PROGRAM DIR [PARAMETERS...]: the program in DIR with the script, shots into DIR
  local program=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  (cd "$dir" && env -u XDG_DATA_HOME "HOME=$home" "$program" --headless --seed 3 \
     --clock 2026-12-20T10:00:00 --script "$script" --shots "$dir" "$@") >"$dir/out.txt"
}
same_screens() {  # same_screens DIR: DIR's shots are those of the build's program
  for shot in title menu; do
    cmp -s "$scratch/built/$shot.png" "$1/$shot.png" ||
      fail "another $shot screen in $1: $(cat "$1/out.txt")"
  done
}
mkdir -p "$scratch/built"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/built/"
run "$build/bin/kelvo" "$scratch/built"

# The program itself, from a directory with a scenery of its own but no data files.
mkdir -p "$scratch/plain"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/plain/"
run "$prefix/libexec/kelvo/kelvo" "$scratch/plain"
same_screens "$scratch/plain"

# The player's command: the first start seeds the player's folder and plays there.
run "$prefix/bin/kelvo" "$scratch/shell"
cmp -s "$build/bin/data/STANDARD.KSZ" "$player/STANDARD.KSZ" ||
  fail "kelvo did not seed $player with STANDARD.KSZ"
same_screens "$scratch/shell"
grep -q "Oh wie" "$scratch/shell/out.txt" || fail "no farewell: $(cat "$scratch/shell/out.txt")"
# Given a scenery file, it plays that file in its folder.
run "$prefix/bin/kelvo" "$scratch/by-path" "../plain/STANDARD.KSZ"
same_screens "$scratch/by-path"

# A score in the player's scenery: the name of the list's first place overwritten.
name_length=$(od -An -tu1 -j4 -N1 "$player/STANDARD.KSZ" | tr -d ' ')
printf 'A PLAYER SCORE 12345' |
  dd of="$player/STANDARD.KSZ" bs=1 seek=$((9 + name_length + 28)) conv=notrunc 2>/dev/null
cp "$player/STANDARD.KSZ" "$scratch/scored.ksz"
cmp -s "$player/STANDARD.KSZ" "$build/bin/data/STANDARD.KSZ" && fail "the score was not written"
install
cmp -s "$scratch/scored.ksz" "$player/STANDARD.KSZ" ||
  fail "installing again replaced the player's STANDARD.KSZ"
run "$prefix/bin/kelvo" "$scratch/again"
cmp -s "$scratch/scored.ksz" "$player/STANDARD.KSZ" || fail "kelvo replaced the player's scenery"

# The uninstall step removes what the installation put there, and nothing else.
"$cmake" --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1 || {
  cat "$scratch/uninstall.log"; fail "the uninstall step failed"; }
left=$(cd "$prefix" && find . ! -type d | sort)
[ "$left" = "$(printf './share/kelvo/.kelvo-standard-copy\n./share/kelvo/STANDARD.KSZ')" ] ||
  fail "after the uninstall step: $left"
cmp -s "$scratch/scored.ksz" "$player/STANDARD.KSZ" || fail "uninstalling touched the player's scenery"
echo "install test: passed"
