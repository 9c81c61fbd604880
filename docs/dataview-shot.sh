#!/bin/sh
# Takes docs/dataview.png under Xvfb: a data-log view reading a data log
# of 250 rows (tools/dataview-demo).
# Needs xvfb and x11-apps (xwd) and a build of orvo-dataview-demo.
# Usage: sh docs/dataview-shot.sh BUILD_DIR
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
display=:$(( $$ % 500 + 100 ))
Xvfb $display -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 & xvfb=$!
i=0
until DISPLAY=$display xwd -root -silent > /dev/null 2>&1; do
    i=$((i + 1)); [ $i -le 100 ] || { echo "dataview-shot: no Xvfb" >&2; exit 1; }; sleep 0.1
done
HOME="$work" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/dataview-demo/orvo-dataview-demo" \
    > "$work/demo.log" 2>&1 & demo=$!
# The demo is up once its window is mapped.
i=0
until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Data-log view"'; do
    i=$((i + 1)); [ $i -le 150 ] || { echo "dataview-shot: no demo window" >&2; exit 1; }; sleep 0.1
done
sleep 1
DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/dataview.png" 0 0 800 480 > /dev/null
echo "docs/dataview.png written"
