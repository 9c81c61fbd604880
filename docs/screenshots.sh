#!/bin/sh
# Takes the README screenshots of the client under Xvfb: the main window in
# local mode, the login page, the notification and device tabs and the My
# Information page signed in to the stand-in cloud service
# (tools/cloud-standin) on 127.0.0.1.
# Needs the packages xvfb, x11-apps (xwd) and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/screenshots.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
orvo= standin= xvfb=
cleanup() {
    exec 3>&- 2>/dev/null || true
    kill $orvo $standin $xvfb 2>/dev/null || true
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
        [ $i -le "$2" ] || { echo "screenshots: no '$1' in $3" >&2; exit 1; }
        sleep 0.1
    done
}

# Sends one control line to the stand-in and fails unless it answers "ok".
control() {
    n=$(wc -l < "$work/standin.out")
    echo "$*" >&3
    i=0
    while [ "$(wc -l < "$work/standin.out")" -le "$n" ]; do
        i=$((i + 1))
        [ $i -le 50 ] || { echo "screenshots: no answer to $*" >&2; exit 1; }
        sleep 0.1
    done
    answer=$(tail -n 1 "$work/standin.out")
    case $answer in ok*) ;; *) echo "screenshots: $* -> $answer" >&2; exit 1 ;; esac
}

# Pushes one notification; fails unless the signed-in client took it.
push() {
    control push alice "$@"
    case $answer in *" 0") echo "screenshots: client not signed in" >&2; exit 1 ;; esac
    sleep 1
}

# Hex payload of a push: little-endian u64 fields and NUL-ended UTF-8 texts.
payload() {
    python3 -c '
import struct, sys
a = sys.argv[1:]
out = b""
for kind, value in zip(a[::2], a[1::2]):
    out += struct.pack("<Q", int(value)) if kind == "u64" else value.encode() + b"\0"
print(out.hex())' "$@"
}

shot() {
    DISPLAY=$display xwd -root -silent > "$work/shot.xwd"
    python3 "$here/xwd2png.py" "$work/shot.xwd" "$here/$1" 0 0 400 640 >/dev/null
}

click() {
    DISPLAY=$display xdotool mousemove "$1" "$2" click 1
    sleep "${3:-1}"
}

# The stand-in stops on end of its control input: a fifo held open on fd 3.
mkdir -p "$work/standin"
mkfifo "$work/control"
"$build/tools/cloud-standin/orvo-cloud-standin" --host 127.0.0.1 --port 0 --data "$work/standin" \
    < "$work/control" > "$work/standin.out" 2> "$work/standin.log" & standin=$!
exec 3> "$work/control"
await 'listening on 127\.0\.0\.1:' 50 "$work/standin.out"
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/standin.out")
control adduser alice Secret42 alice@example.org
control adddevice alice 02-00-00-00-00-01 Press 1
control adddevice alice 02-00-00-00-00-02 Oven 1
control adddevice alice 02-00-00-00-00-03 Lathe 0
control adduser bob Secret43 bob@example.org
control addgroup alice Assembly
control addgroup alice packaging
control addgroup bob Warehouse
warehouse=${answer#ok }
control addmember "$warehouse" alice 2

Xvfb -displayfd 4 -screen 0 800x700x24 4> "$work/display" 2>/dev/null & xvfb=$!
await '[0-9]' 50 "$work/display"
display=:$(cat "$work/display")

# The client reads network.config and keeps its cache next to its program.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/xdg
mkdir -p "$XDG_CONFIG_HOME/dunmarsh" "$XDG_RUNTIME_DIR" "$work/run" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[General]\nlanguage=0\nUpdateOnline=0\n' > "$XDG_CONFIG_HOME/dunmarsh/Orvo.conf"
cat > "$work/run/network.config" <<CFG
<?xml version="1.0" encoding="UTF-8"?>
<orvoSettings>
  <setting key="ServerName" value="127.0.0.1"/>
  <setting key="ServerPort" value="$port"/>
  <setting key="ServerNameTest" value="127.0.0.1"/>
  <setting key="ServerPortTest" value="$port"/>
</orvoSettings>
CFG
cp "$build/src/app/Src/Orvo" "$work/run/Orvo"
(cd "$work/run" && DISPLAY=$display exec ./Orvo > "$work/orvo.log" 2>&1) & orvo=$!
sleep 4
# A first start opens the About page over the settings tab; its back
# button leaves it.
click 20 24 2
shot main-window-settings.png

# "Login" on the right of the settings title bar opens the login page.
click 360 24 2
DISPLAY=$display xdotool type --delay 50 alice
DISPLAY=$display xdotool key Tab
DISPLAY=$display xdotool type --delay 50 Secret42
sleep 1
shot login-page.png
DISPLAY=$display xdotool key Return
sleep 4

group=$(payload u64 7001 str "Garden sensors" u64 1002 str bob)
push 1a04 "$group"
message=$(payload u64 41 str "Maintenance tonight 22:00-23:00 UTC")
push 2003 "$message"
gone=$(payload u64 7002 str "Workshop" u64 1003 str carol)
push 1a01 "$gone"
sleep 1
# The Notify tab is the third of four in the bottom bar.
click 250 615 2
shot notification-tab.png

# The Device tab is the second; signed in it shows the account's devices.
click 150 615 2
shot device-tab.png
# "My Groups" is the third switch under the title bar.
click 320 85 2
shot my-groups.png
# Settings tab (the fourth), its "My Information" row; a built-in portrait
# is chosen and a signature typed in their editors first.
click 350 615 2
click 200 123 2
click 200 130 2
click 200 289 1
click 360 24 3
click 200 289 2
DISPLAY=$display xdotool type --delay 50 "Tending the garden sensors"
click 360 24 3
shot my-information.png

# The HMI runtime demo (scripts/run-demo.sh) on its own Xvfb screen.
kill $orvo 2>/dev/null || true
xvfb2=
Xvfb -displayfd 5 -screen 0 801x481x24 5> "$work/display2" 2>/dev/null & xvfb2=$!
await '[0-9]' 50 "$work/display2"
DISPLAY=:$(cat "$work/display2") sh "$here/../scripts/run-demo.sh" "$build" -- \
    --grab "$here/runtime-demo.png" --after 3000
kill $xvfb2 2>/dev/null || true
