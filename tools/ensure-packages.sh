#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt (or of the lists given) that are
# missing; quiet when none is. The package tools' own output goes into a log that is
# shown when they fail.
#   ensure-packages.sh [LIST...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < <(cat "${@:-$here/packages.txt}")
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "Kelvo needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "Updating the package lists"
"${run[@]}" apt-get update -qq >"$log" 2>&1 || true
echo "Installing (this takes a while on a fresh machine)"
if ! "${run[@]}" apt-get install -y -qq "${missing[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "Installing ${missing[*]} failed" >&2
  exit 1
fi
echo "Installed: ${missing[*]}"
