#!/bin/sh
# Takes docs/trend-views.png under Xvfb: a history trend view on an hour of
# logged values and a reflow view with two profiles and both rulers
# (tools/trendviews-demo).
# Needs xvfb and python3-pil and a build of orvo-trendviews-demo.
# Usage: sh docs/trendviews-shot.sh BUILD_DIR
set -e
name=trendviews-shot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 800x600x24
HOME="$work" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/trendviews-demo/orvo-trendviews-demo" \
    > "$work/demo.log" 2>&1 & pids="$pids $!"
await_window "Trend views"
sleep 1
grab "$here/trend-views.png" 0 0 800 480
echo "docs/trend-views.png written"
