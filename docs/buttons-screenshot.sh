#!/bin/sh
# Takes the README picture of the display items under Xvfb: buttons and
# switches, QR codes of "Orvo display items" and "Temp 温度 25.5", water
# flows, a simple form, the clock and the 3-D path view (drawn through
# Mesa on the Xvfb screen).
# Needs xvfb, x11-apps (xwd), xdotool and a build of orvo-items-showcase.
# Usage: sh docs/buttons-screenshot.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
show= xvfb=
cleanup() {
    kill $show $xvfb 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

Xvfb -displayfd 4 -screen 0 800x480x24 4> "$work/display" 2>/dev/null & xvfb=$!
i=0
until grep -q '[0-9]' "$work/display" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 50 ] || { echo "items-screenshot: no display" >&2; exit 1; }
    sleep 0.1
done
display=:$(cat "$work/display")
export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DISPLAY=$display "$build/tools/items-showcase/orvo-items-showcase" > "$work/show.log" 2>&1 & show=$!
DISPLAY=$display xdotool search --sync --name "Orvo display items" > /dev/null
# Let the first frames reach the screen.
sleep 2
DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/display-items-buttons.png" 0 0 800 480 > /dev/null
echo "wrote $here/display-items-buttons.png"
