#!/bin/sh
# Takes docs/trend-views.png under Xvfb: a history trend view on an hour of
# logged values and a reflow view with two profiles and both rulers
# (tools/trendviews-demo).
# Needs xvfb and x11-apps (xwd) and a build of orvo-trendviews-demo.
# Usage: sh docs/trendviews-shot.sh BUILD_DIR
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
    i=$((i + 1)); [ $i -le 100 ] || { echo "trendviews-shot: no Xvfb" >&2; exit 1; }; sleep 0.1
done
HOME="$work" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/trendviews-demo/orvo-trendviews-demo" \
    > "$work/demo.log" 2>&1 & demo=$!
# The demo is up once its window is mapped.
i=0
until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Trend views"'; do
    i=$((i + 1)); [ $i -le 150 ] || { echo "trendviews-shot: no demo window" >&2; exit 1; }; sleep 0.1
done
sleep 1
DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/trend-views.png" 0 0 800 480 > /dev/null
echo "docs/trend-views.png written"
