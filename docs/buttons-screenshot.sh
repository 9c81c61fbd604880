#!/bin/sh
# Takes the README picture of the display items under Xvfb: buttons and
# switches, QR codes of "Orvo display items" and "Temp 温度 25.5", water
# flows, a simple form, the clock and the 3-D path view (drawn through
# Mesa on the Xvfb screen).
# Needs xvfb, python3-pil, xdotool and a build of orvo-items-showcase.
# Usage: sh docs/buttons-screenshot.sh BUILD_DIR
set -e
name=buttons-screenshot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 800x480x24
export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DISPLAY=$display "$build/tools/items-showcase/orvo-items-showcase" > "$work/show.log" 2>&1 & pids="$pids $!"
DISPLAY=$display xdotool search --sync --name "Orvo display items" > /dev/null
# Let the first frames reach the screen.
sleep 2
grab "$here/display-items-buttons.png" 0 0 800 480
echo "wrote $here/display-items-buttons.png"
