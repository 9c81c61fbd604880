#!/bin/sh
# Takes the README picture of the display items under Xvfb: the screen
# that tests/Items/items_screen shows.
# Needs the packages xvfb and python3-pil, and a build of items_screen.
# Usage: sh docs/items-screenshot.sh BUILD_DIR
set -e
name=items-screenshot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 800x440x24
export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg QT_FONT_DPI=96
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/Items/items_screen" > "$work/screen.out" 2>&1 & pids="$pids $!"
await shown 100 "$work/screen.out"
grab "$here/display-items.png" 0 0 780 420
