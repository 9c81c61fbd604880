#!/bin/sh
# Takes docs/alarm-views.png under Xvfb: an alarm view and the alarm window
# with alarms of two classes (tools/alarmviews-demo).
# Needs xvfb and python3-pil and a build of orvo-alarmviews-demo.
# Usage: sh docs/alarmviews-shot.sh BUILD_DIR
set -e
name=alarmviews-shot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 800x600x24
HOME="$work" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/alarmviews-demo/orvo-alarmviews-demo" 20000 \
    > "$work/demo.log" 2>&1 & pids="$pids $!"
await_window "Alarm views"
sleep 1
grab "$here/alarm-views.png" 0 0 800 600
echo "docs/alarm-views.png written"
