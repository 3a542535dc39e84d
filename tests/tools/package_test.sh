#!/usr/bin/env bash
# Builds the packages with cpack and checks them: the .deb's files (all below /usr, the
# commands in /usr/games only, none in a player's folder), its declared dependencies,
# lintian without an error, a warning or a hardening tag; unpacked with dpkg -x into a
# scratch root, its command runs headless from there (it finds the program relative to
# itself) and draws the screens of the build's program. The .tar.gz holds one folder,
# whose command runs the same wherever the archive is unpacked.
#   package_test.sh BUILD_DIR [CPACK]
set -eu
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'kelvo_*.deb')
tgz=$(find "$scratch/out" -maxdepth 1 -name 'kelvo-*.tar.gz')
[ -f "$deb" ] && [ -f "$tgz" ] || fail "cpack made no .deb or no .tar.gz: $(ls "$scratch/out")"

# Its files.
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's#^\./#/#')
for file in /usr/games/kelvo /usr/games/kelvo-assets /usr/libexec/kelvo/kelvo \
    /usr/share/games/kelvo/STANDARD.KSZ /usr/share/games/kelvo/KFONT.VGA \
    /usr/share/games/kelvo/KPICT.VGA /usr/share/games/kelvo/KFONT.EGA \
    /usr/share/games/kelvo/KPICT.EGA /usr/share/applications/kelvo.desktop \
    /usr/share/metainfo/org.example.kelvo.metainfo.xml /usr/share/mime/packages/kelvo.xml \
    /usr/share/icons/hicolor/48x48/apps/kelvo.png /usr/share/icons/hicolor/scalable/apps/kelvo.svg \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-kelvo-scenery.png \
    /usr/share/man/man6/kelvo.6.gz /usr/share/man/man1/kelvo-assets.1.gz \
    /usr/share/doc/kelvo/copyright /usr/share/doc/kelvo/changelog.gz \
    /usr/share/doc/kelvo/KELVO.TXT.gz /usr/share/doc/kelvo/KELVO.utf8.txt.gz; do
  printf '%s\n' "$files" | grep -qx -- "$file" || fail "the .deb lacks $file"
done
outside=$(printf '%s\n' "$files" | grep -v -e '^/$' -e '^/usr/' || true)
[ -z "$outside" ] || fail "the .deb puts files outside /usr: $outside"
! printf '%s\n' "$files" | grep -q '^/usr/share/kelvo/' || fail "the .deb writes into share/kelvo"
! printf '%s\n' "$files" | grep -q '^/usr/bin/' || fail "a games package puts commands into /usr/bin"
! printf '%s\n' "$files" | grep -qi '^/usr/share/games/kelvo/kelvo.*\.txt' || fail "the manual is there twice"

# Its dependencies: the libraries the program and the tool are linked with.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
  printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\b" ||
    fail "the .deb does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the .deb is not in the section games"

# lintian: no error, no warning, and none of its notes on hardening (the build takes
# Debian's hardening flags).
lintian --fail-on error,warning --info "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log"; fail "lintian reports errors or warnings"; }
! grep -q 'hardening' "$scratch/lintian.log" || {
  cat "$scratch/lintian.log"; fail "lintian finds the binaries not hardened"; }

# Unpacked into a scratch root: the entry and the pages name the installed paths, the
# command finds the program beside it, and the program finds its data and draws what the
# build's program draws.
root="$scratch/root"
dpkg -x "$deb" "$root"
grep -qx 'Exec=kelvo %f' "$root/usr/share/applications/kelvo.desktop" ||
  fail "the packaged entry does not start kelvo with a file"
gzip -dc "$root/usr/share/man/man6/kelvo.6.gz" | grep -qF '/usr/games/kelvo' ||
  fail "the packaged man page does not name /usr/games/kelvo"
script="$scratch/menu.txt"
printf 'wait 3000\nkey Space\nwait 3000\nshot menu\nkey Escape\nwait 1000\nkey j\nwait 60000\n' >"$script"
play() {  # play NAME PROGRAM [PARAMETERS...]: the script run from scratch/NAME, shots there
  local dir="$scratch/$1" program=$2
  shift 2
  mkdir -p "$dir"
  (cd "$dir" && env -u XDG_DATA_HOME "HOME=$scratch/home-$(basename "$dir")" "$program" \
     --headless --seed 3 --clock 2026-12-20T10:00:00 --script "$script" --shots "$dir" "$@") \
    >"$dir/out.txt" || fail "$program failed: $(cat "$dir/out.txt")"
}
same_menu() {  # same_menu NAME: its menu is the build's
  cmp -s "$scratch/built/menu.png" "$scratch/$1/menu.png" ||
    fail "$1 draws another menu: $(cat "$scratch/$1/out.txt")"
}
mkdir -p "$scratch/built"
cp "$build/bin/data/STANDARD.KSZ" "$scratch/built/"
play built "$build/bin/kelvo" STANDARD.KSZ
play packaged "$root/usr/games/kelvo"
same_menu packaged
cmp -s "$root/usr/share/games/kelvo/STANDARD.KSZ" \
  "$scratch/home-packaged/.local/share/kelvo/STANDARD.KSZ" ||
  fail "the packaged command did not seed the game folder"

# The archive: one top folder, unpacked anywhere, its command plays from there.
top=$(tar -tzf "$tgz" | sed 's#^\./##; s#/.*##' | sort -u)
[ "$top" = "$(basename "$tgz" .tar.gz)" ] || fail "the archive holds not one folder but: $top"
mkdir -p "$scratch/somewhere else"
tar -xzf "$tgz" -C "$scratch/somewhere else"
unpacked="$scratch/somewhere else/$top"
for file in bin/kelvo games/kelvo libexec/kelvo/kelvo share/games/kelvo/STANDARD.KSZ; do
  [ -e "$unpacked/$file" ] || fail "the archive lacks $file"
done
! gzip -dc "$unpacked/share/man/man6/kelvo.6.gz" | grep -qF "$scratch" ||
  fail "the archive's man page names the folder it was made in"
play unpacked "$unpacked/bin/kelvo"
same_menu unpacked
[ -f "$scratch/home-unpacked/.local/share/kelvo/STANDARD.KSZ" ] ||
  fail "the unpacked command did not seed the game folder"
echo "package test: passed"
