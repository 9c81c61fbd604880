#!/bin/sh
# Takes the README screenshots of the client under Xvfb (packages xvfb and
# x11-apps). Usage: sh docs/screenshots.sh BUILD_DIR
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $orvo $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/dunmarsh" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nlanguage=0\nUpdateOnline=0\n' > "$XDG_CONFIG_HOME/dunmarsh/Orvo.conf"
Xvfb :93 -screen 0 800x700x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
cd "$work" && DISPLAY=:93 "$OLDPWD/$build/src/app/Src/Orvo" >/dev/null 2>&1 & orvo=$!
sleep 4
DISPLAY=:93 xwd -root -silent > "$work/main.xwd"
python3 "$here/xwd2png.py" "$work/main.xwd" "$here/main-window-settings.png" 0 0 400 640
