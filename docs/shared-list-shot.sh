#!/bin/sh
# Takes the README screenshot of a cloud scene's "Shared List" under Xvfb,
# signed in to the stand-in cloud service (tools/cloud-standin) on
# 127.0.0.1, with the scene shared read only and read-write.
# Needs the packages xvfb, x11-apps (xwd) and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/shared-list-shot.sh BUILD_DIR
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
mkdir -p "$work/files"
echo scene > "$work/files/runtime.ini"
control adduser bob Secret43 bob@example.org
control adduser carol Secret44 carol@example.org
control adduser dave Secret45 dave@example.org
control addscene alice PressLine "$work/files"
press=${answer#ok }
control share "$press" bob 1
control share "$press" carol 2
control share "$press" dave 1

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
sleep 4
# A first start opens the About page over the settings tab; its back
# button leaves it. "Login" on the right of the title bar opens the login page.
click 20 24 2
click 360 24 2
DISPLAY=$display xdotool type --delay 50 alice
DISPLAY=$display xdotool key Tab
DISPLAY=$display xdotool type --delay 50 Secret42
DISPLAY=$display xdotool key Return
sleep 4
# The Scene tab is the first of four in the bottom bar; its only scene
# opens the management page, whose "More" menu offers "Share".
click 50 615 3
[ -n "$STEPS" ] && shot steps-1.png
click ${SCENE_X:-100} ${SCENE_Y:-245} 3
[ -n "$STEPS" ] && shot steps-2.png
click 360 24 2
[ -n "$STEPS" ] && shot steps-3.png
click ${SHARE_X:-330} ${SHARE_Y:-234} 4
shot shared-list.png
