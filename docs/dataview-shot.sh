#!/bin/sh
# Takes docs/dataview.png under Xvfb: a data-log view reading a data log
# of 250 rows (tools/dataview-demo).
# Needs xvfb and python3-pil and a build of orvo-dataview-demo.
# Usage: sh docs/dataview-shot.sh BUILD_DIR
set -e
name=dataview-shot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 800x600x24
HOME="$work" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/dataview-demo/orvo-dataview-demo" \
    > "$work/demo.log" 2>&1 & pids="$pids $!"
await_window "Data-log view"
sleep 1
grab "$here/dataview.png" 0 0 800 480
echo "docs/dataview.png written"
