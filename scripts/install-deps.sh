#!/bin/sh
# Installs what building, running and testing Orvo needs on Debian 12.
set -e
here=$(cd "$(dirname "$0")" && pwd)
pkgs=$(grep -v '^#' "$here/packages.txt" | tr '\n' ' ')
if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
missing=
# Names provided by installed packages count as present (another source's
# nodejs, say, brings npm and conflicts with Debian's npm package).
provided=$(dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null | grep '^install ok installed' | cut -f2 |
  tr ',' '\n' | sed 's/ *(.*//; s/^ *//; s/:.*//')
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  printf '%s\n' "$provided" | grep -qx "$p" && continue
  missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
