#!/bin/sh
# Takes the README picture of the numeric keypad under Xvfb: the keypad
# that tests/Runtime/keypads/keypad_screen shows in device-13 colours.
# Needs the packages xvfb and python3-pil, and a build of keypad_screen.
# Usage: sh docs/keypad-screenshot.sh BUILD_DIR
set -e
name=keypad-screenshot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 640x480x24
export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg QT_FONT_DPI=96
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/Runtime/keypads/keypad_screen" > "$work/screen.out" 2>&1 & pids="$pids $!"
await shown 100 "$work/screen.out"
grab "$here/numeric-keypad.png" 0 0 480 360
