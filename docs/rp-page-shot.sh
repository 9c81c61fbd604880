#!/bin/sh
# Takes docs/remote-program-page.png under Xvfb: the remote programming
# start page as it opens and after a start (tools/rp-page-demo).
# Needs xvfb, python3-pil, x11-utils (xwininfo) and a build of
# orvo-rp-page-demo.
# Usage: sh docs/rp-page-shot.sh BUILD_DIR
set -e
name=rp-page-shot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 800x640x24
mkdir -p "$work/home"
HOME="$work/home" DISPLAY=$display QT_FONT_DPI=96 "$build/tools/rp-page-demo/orvo-rp-page-demo" \
    > "$work/demo.log" 2>&1 & pids="$pids $!"
await_window "Remote programming start page"
# Let the first frames reach the screen.
sleep 1
grab "$here/remote-program-page.png" 0 0 800 640
echo "docs/remote-program-page.png written"
