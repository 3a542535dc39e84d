#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed program headless from
# another directory: straight (it must find its font and pictures in PREFIX/share/kelvo)
# and through the desktop start (it must play in $XDG_DATA_HOME/kelvo, seeded with
# STANDARD.KSZ once). Its screens must equal those of the program in the build.
#   install_test.sh BUILD_DIR [CMAKE]
set -eu
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix with blank"
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
  cat "$scratch/install.log"; fail "cmake --install failed"; }
for file in bin/kelvo share/kelvo/KFONT.VGA share/kelvo/KFONT.EGA share/kelvo/KPICT.VGA \
    share/kelvo/KPICT.EGA share/kelvo/STANDARD.KSZ share/kelvo/KELVO.TXT \
    share/doc/kelvo/KELVO.TXT share/doc/kelvo/KELVO.utf8.txt share/man/man6/kelvo.6 \
    share/applications/kelvo.desktop share/icons/hicolor/32x32/apps/kelvo.png \
    share/icons/hicolor/64x64/apps/kelvo.png share/icons/hicolor/128x128/apps/kelvo.png \
    libexec/kelvo/kelvo-desktop; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/kelvo" ] && [ -x "$prefix/libexec/kelvo/kelvo-desktop" ] ||
  fail "the program or the desktop start is not executable"
cmp -s "$build/bin/data/STANDARD.KSZ" "$prefix/share/kelvo/STANDARD.KSZ" ||
  fail "the installed STANDARD.KSZ is not the built one"
grep -qx "Exec=\"$prefix/libexec/kelvo/kelvo-desktop\"" "$prefix/share/applications/kelvo.desktop" ||
  fail "the desktop entry does not start the installed desktop start"
grep -qx "Icon=kelvo" "$prefix/share/applications/kelvo.desktop" || fail "no icon in the entry"
for size in 32 64 128; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x$size/apps/kelvo.png" | od -An -tx1 |
    tr -d ' \n' | grep -q "0000000d49484452$(printf '%08x%08x' "$size" "$size")" ||
    fail "the ${size}x$size icon is not a PNG of that size"
done

# The same script for the build's program and the installed one.
script="$scratch/menu.txt"
printf 'wait 3000\nshot title\nkey Space\nwait 3000\nshot menu\nkey Escape\nwait 1000\nkey j\nwait 60000\n' >"$script"
run() {  # run PROGRAM DIR [ENV...]: the program in DIR with the script, shots into DIR
  local program=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  (cd "$dir" && env "$@" "$program" --headless --seed 3 --clock 2026-12-20T10:00:00 \
     --script "$script" --shots "$dir") >"$dir/out.txt"
}
mkdir -p "$scratch/built"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/built/"
run "$build/bin/kelvo" "$scratch/built"

# Straight, from a directory with a scenery of its own but no data files.
mkdir -p "$scratch/plain"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/plain/"
run "$prefix/bin/kelvo" "$scratch/plain"
for shot in title menu; do
  cmp -s "$scratch/built/$shot.png" "$scratch/plain/$shot.png" ||
    fail "the installed program draws another $shot screen: $(cat "$scratch/plain/out.txt")"
done

# From the desktop, twice: the first start seeds the per-user folder, the second keeps it.
xdg="$scratch/xdg"
run "$prefix/libexec/kelvo/kelvo-desktop" "$scratch/desktop" "XDG_DATA_HOME=$xdg"
cmp -s "$build/bin/data/STANDARD.KSZ" "$xdg/kelvo/STANDARD.KSZ" ||
  fail "the desktop start did not seed $xdg/kelvo with STANDARD.KSZ"
cmp -s "$scratch/built/menu.png" "$scratch/desktop/menu.png" ||
  fail "the desktop start does not show the menu of STANDARD.KSZ: $(cat "$scratch/desktop/out.txt")"
grep -q "Oh wie" "$scratch/desktop/out.txt" || fail "no farewell: $(cat "$scratch/desktop/out.txt")"
printf 'kept' >>"$xdg/kelvo/STANDARD.KSZ"
rm -rf "$scratch/desktop"
run "$prefix/libexec/kelvo/kelvo-desktop" "$scratch/desktop" "XDG_DATA_HOME=$xdg"
tail -c 4 "$xdg/kelvo/STANDARD.KSZ" | grep -qx kept ||
  fail "the second desktop start replaced the player's STANDARD.KSZ"
# Without XDG_DATA_HOME the folder is ~/.local/share/kelvo.
run "$prefix/libexec/kelvo/kelvo-desktop" "$scratch/home-run" -u XDG_DATA_HOME "HOME=$scratch/home"
[ -f "$scratch/home/.local/share/kelvo/STANDARD.KSZ" ] || fail "no seeding under ~/.local/share"
echo "install test: passed"
