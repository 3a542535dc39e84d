#!/usr/bin/env bash
# Installs the build into the player's own prefix ~/.local (of a scratch HOME whose name
# holds a blank) and runs the installed program headless from another directory: the
# program itself (it must find its font and pictures in PREFIX/share/games/kelvo) and the
# player's command `kelvo` (it must play in the player's folder, which for this prefix is
# PREFIX/share/kelvo, seeded with STANDARD.KSZ once). Its screens must equal those of the
# program in the build. A score written into the player's scenery must survive a second
# installation, and the uninstall step must remove the installed files and nothing else.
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
installed=(bin/kelvo bin/kelvo-assets libexec/kelvo/kelvo
  share/games/kelvo/KFONT.VGA share/games/kelvo/KFONT.EGA share/games/kelvo/KPICT.VGA
  share/games/kelvo/KPICT.EGA share/games/kelvo/STANDARD.KSZ share/games/kelvo/KELVO.TXT
  share/games/kelvo/KELVOEN.TXT share/doc/kelvo/KELVOEN.TXT share/doc/kelvo/KELVOEN.utf8.txt
  share/doc/kelvo/KELVO.TXT share/doc/kelvo/KELVO.utf8.txt share/man/man6/kelvo.6.gz
  share/man/man1/kelvo-assets.1.gz share/applications/kelvo.desktop games/kelvo
  share/icons/hicolor/scalable/apps/kelvo.svg share/metainfo/org.example.kelvo.metainfo.xml)
for file in "${installed[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for file in bin/kelvo games/kelvo bin/kelvo-assets libexec/kelvo/kelvo; do
  [ -x "$prefix/$file" ] || fail "$file is not executable"
done
[ ! -e "$player" ] || fail "the installation wrote into the player's folder $player"
cmp -s "$build/bin/data/STANDARD.KSZ" "$prefix/share/games/kelvo/STANDARD.KSZ" ||
  fail "the installed STANDARD.KSZ is not the built one"
grep -qx "Exec=\"$prefix/bin/kelvo\"" "$prefix/share/applications/kelvo.desktop" ||
  fail "the desktop entry does not start the installed command"
grep -qx "Icon=kelvo" "$prefix/share/applications/kelvo.desktop" || fail "no icon in the entry"
for size in 32 48 64 128; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x$size/apps/kelvo.png" | od -An -tx1 |
    tr -d ' \n' | grep -q "0000000d49484452$(printf '%08x%08x' "$size" "$size")" ||
    fail "the ${size}x$size icon is not a PNG of that size"
done
"$prefix/bin/kelvo-assets" check "$prefix/share/games/kelvo/STANDARD.KSZ" >/dev/null ||
  fail "the installed kelvo-assets does not check the installed scenery"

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
[ "$left" = "./share/kelvo/STANDARD.KSZ" ] || fail "after the uninstall step: $left"
cmp -s "$scratch/scored.ksz" "$player/STANDARD.KSZ" || fail "uninstalling touched the player's scenery"
echo "install test: passed"
