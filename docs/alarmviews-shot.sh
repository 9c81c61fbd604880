#!/bin/sh
# Takes docs/alarm-views.png under Xvfb: an alarm view and the alarm window
# with alarms of two classes (tools/alarmviews-demo).
# Needs xvfb and x11-apps (xwd) and a build of orvo-alarmviews-demo.
# Usage: sh docs/alarmviews-shot.sh BUILD_DIR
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
    i=$((i + 1)); [ $i -le 100 ] || { echo "alarmviews-shot: no Xvfb" >&2; exit 1; }; sleep 0.1
done
HOME="$work" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/alarmviews-demo/orvo-alarmviews-demo" 20000 \
    > "$work/demo.log" 2>&1 & demo=$!
# The demo is up once its window is mapped.
i=0
until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Alarm views"'; do
    i=$((i + 1)); [ $i -le 150 ] || { echo "alarmviews-shot: no demo window" >&2; exit 1; }; sleep 0.1
done
sleep 1
DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/alarm-views.png" 0 0 800 600 > /dev/null
echo "docs/alarm-views.png written"
