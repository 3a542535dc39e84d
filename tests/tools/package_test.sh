#!/usr/bin/env bash
# Builds the packages with cpack and checks them: the .deb's files (all below /usr, none
# in a player's folder), its declared dependencies, lintian without errors; unpacked
# with dpkg -x into a scratch root, the program runs headless from there and draws the
# screens of the build's program. The .tar.gz holds the /usr/local tree.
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
for file in /usr/games/kelvo /usr/bin/kelvo /usr/bin/kelvo-assets /usr/libexec/kelvo/kelvo \
    /usr/share/games/kelvo/STANDARD.KSZ /usr/share/games/kelvo/KFONT.VGA \
    /usr/share/games/kelvo/KPICT.VGA /usr/share/games/kelvo/KFONT.EGA \
    /usr/share/games/kelvo/KPICT.EGA /usr/share/applications/kelvo.desktop \
    /usr/share/metainfo/org.example.kelvo.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/kelvo.png /usr/share/icons/hicolor/scalable/apps/kelvo.svg \
    /usr/share/man/man6/kelvo.6.gz /usr/share/man/man1/kelvo-assets.1.gz \
    /usr/share/doc/kelvo/copyright /usr/share/doc/kelvo/changelog.gz; do
  printf '%s\n' "$files" | grep -qx -- "$file" || fail "the .deb lacks $file"
done
outside=$(printf '%s\n' "$files" | grep -v -e '^/$' -e '^/usr/' || true)
[ -z "$outside" ] || fail "the .deb puts files outside /usr: $outside"
! printf '%s\n' "$files" | grep -q '^/usr/share/kelvo/' || fail "the .deb writes into share/kelvo"

# Its dependencies: the libraries the program and the tool are linked with.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
  printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\b" ||
    fail "the .deb does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the .deb is not in the section games"

# lintian: no error (warnings and notes are allowed).
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log"; fail "lintian reports errors"; }

# Unpacked into a scratch root: the command names the packaged paths, and the program
# finds its data beside itself and draws what the build's program draws.
root="$scratch/root"
dpkg -x "$deb" "$root"
grep -qx "program='/usr/libexec/kelvo/kelvo'" "$root/usr/games/kelvo" &&
  grep -qx "data='/usr/share/games/kelvo'" "$root/usr/games/kelvo" ||
  fail "the packaged command does not name the packaged program and data"
[ "$(readlink "$root/usr/bin/kelvo")" = ../games/kelvo ] || fail "/usr/bin/kelvo is no link to the command"
script="$scratch/menu.txt"
printf 'wait 3000\nkey Space\nwait 3000\nshot menu\nkey Escape\nwait 1000\nkey j\nwait 60000\n' >"$script"
for run in "built|$build/bin/kelvo" "packaged|$root/usr/libexec/kelvo/kelvo"; do
  dir="$scratch/${run%%|*}" program=${run#*|}
  mkdir -p "$dir"
  cp "$root/usr/share/games/kelvo/STANDARD.KSZ" "$dir/"
  (cd "$dir" && "$program" --headless --seed 3 --clock 2026-12-20T10:00:00 --script "$script" \
     --shots "$dir") >"$dir/out.txt" || fail "$program failed: $(cat "$dir/out.txt")"
done
cmp -s "$scratch/built/menu.png" "$scratch/packaged/menu.png" ||
  fail "the packaged program draws another menu: $(cat "$scratch/packaged/out.txt")"

# The archive: the same files below /usr/local, its command naming them.
tar -xzf "$tgz" -C "$scratch" ./usr/local/games/kelvo 2>/dev/null ||
  tar -xzf "$tgz" -C "$scratch" usr/local/games/kelvo
for file in usr/local/games/kelvo usr/local/libexec/kelvo/kelvo usr/local/share/games/kelvo/STANDARD.KSZ; do
  tar -tzf "$tgz" | sed 's#^\./##' | grep -qx "$file" || fail "the archive lacks $file"
done
grep -qx "program='/usr/local/libexec/kelvo/kelvo'" "$scratch/usr/local/games/kelvo" ||
  fail "the archive's command does not name /usr/local"
echo "package test: passed"
