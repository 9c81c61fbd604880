#!/bin/sh
# Takes docs/remote-program-page.png under Xvfb: the remote programming
# start page as it opens and after a start (tools/rp-page-demo).
# Needs xvfb, x11-apps (xwd), x11-utils (xwininfo) and a build of
# orvo-rp-page-demo.
# Usage: sh docs/rp-page-shot.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
demo= xvfb=
cleanup() {
    kill $demo $xvfb 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
display=:$(( $$ % 500 + 600 ))
Xvfb $display -screen 0 800x640x24 -nolisten tcp > "$work/xvfb.log" 2>&1 & xvfb=$!
i=0
until DISPLAY=$display xwd -root -silent > /dev/null 2>&1; do
    i=$((i + 1)); [ $i -le 100 ] || { echo "rp-page-shot: no Xvfb" >&2; exit 1; }; sleep 0.1
done
mkdir -p "$work/home"
HOME="$work/home" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/rp-page-demo/orvo-rp-page-demo" \
    > "$work/demo.log" 2>&1 & demo=$!
# The demo is up once its window is mapped.
i=0
until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Remote programming start page"'; do
    i=$((i + 1)); [ $i -le 150 ] || { echo "rp-page-shot: no demo window" >&2; exit 1; }; sleep 0.1
done
# Let the first frames reach the screen.
sleep 1
DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/remote-program-page.png" 0 0 800 640 > /dev/null
echo "docs/remote-program-page.png written"
