#!/bin/sh
# Takes the README picture of the numeric keypad under Xvfb: the keypad
# that tests/Runtime/keypads/keypad_screen shows in device-13 colours.
# Needs the packages xvfb and x11-apps (xwd), and a build of keypad_screen.
# Usage: sh docs/keypad-screenshot.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
screen= xvfb=
cleanup() {
    kill $screen $xvfb 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to $2 tenths of a second for a line matching $1 in file $3.
await() {
    i=0
    until grep -q "$1" "$3" 2>/dev/null; do
        i=$((i + 1))
        [ $i -le "$2" ] || { echo "keypad-screenshot: no '$1' in $3" >&2; exit 1; }
        sleep 0.1
    done
}

Xvfb -displayfd 4 -screen 0 640x480x24 4> "$work/display" 2>/dev/null & xvfb=$!
await '[0-9]' 50 "$work/display"
display=:$(cat "$work/display")
export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg QT_FONT_DPI=96
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/Runtime/keypads/keypad_screen" > "$work/screen.out" 2>&1 & screen=$!
await shown 100 "$work/screen.out"
DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/numeric-keypad.png" 0 0 480 360 >/dev/null
