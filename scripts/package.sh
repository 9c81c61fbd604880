#!/bin/sh
# Makes the Debian package of a built tree (see build.sh) with cpack, into
# build/package/ (or $ORVO_BUILD_DIR/package/), and prints its path.
#   --check    then runs lintian on it, and desktop-file-validate and
#              appstreamcli validate on the desktop entry and metainfo it
#              installs (CI runs this through test.sh)
#   --install  then installs it with apt-get (through sudo when not root)
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
out=$build/package
rm -rf "$out"
mkdir -p "$out"
log=$out/cpack.log
if ! (cd "$build" && cpack -G DEB -B "$out" > "$log" 2>&1); then
    cat "$log" >&2
    exit 1
fi
# The staged copy is only cpack's.
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/orvo_*.deb)
echo "$deb"
case "${1:-}" in
--check)
    lintian --fail-on error --info "$deb"
    files=$(mktemp -d)
    trap 'rm -rf "$files"' EXIT
    dpkg-deb -x "$deb" "$files"
    desktop-file-validate "$files"/usr/share/applications/*.desktop
    # No network here: the screenshot's address is checked for its form only.
    appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
    ;;
--install)
    if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
    $SUDO apt-get install -y "$deb"
    ;;
esac
