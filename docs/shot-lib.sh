# Shared by the docs/ screenshot scripts; sourced with "$name" set to the
# script's name for messages and the build folder as $1.
# Gives $build, $here and $work (removed on exit with every process whose id
# is added to $pids), await, await_window, start_xvfb and grab; and for
# pictures of the client start_standin, control, start_client, sign_in_alice,
# click and shot.
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=
shot_cleanup() {
    exec 3>&- 2>/dev/null || true
    kill $pids 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap shot_cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to $2 tenths of a second for a line matching $1 in file $3.
await() {
    i=0
    until grep -q "$1" "$3" 2>/dev/null; do
        i=$((i + 1))
        [ $i -le "$2" ] || { echo "$name: no '$1' in $3" >&2; exit 1; }
        sleep 0.1
    done
}

# Starts Xvfb on a free display with the screen $1 (WxHxD); sets $display.
start_xvfb() {
    Xvfb -displayfd 4 -screen 0 "$1" 4> "$work/display" 2>/dev/null & pids="$pids $!"
    await '[0-9]' 50 "$work/display"
    display=:$(cat "$work/display")
}

# Waits up to 15 s for a window titled $1 on $display.
await_window() {
    i=0
    until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; do
        i=$((i + 1)); [ $i -le 150 ] || { echo "$name: no window '$1'" >&2; exit 1; }; sleep 0.1
    done
}

# Debian's python3, which python3-pil is built for.
shot_python=/usr/bin/python3
[ -x "$shot_python" ] || shot_python=python3

# Saves the screen's rectangle X Y W H ($2 to $5) as the PNG file $1.
# One read of the root window, as the screen shows it: where the screen has
# several visuals (Xvfb with GLX has hundreds) xwd -root reads the windows
# one by one and pastes them together, and a pop-up menu over another
# window comes out as a black box.
grab() {
    DISPLAY=$display "$shot_python" - "$1" "$2" "$3" "$4" "$5" <<'PY'
import os
import sys
from PIL import ImageGrab
out = sys.argv[1]
x, y, w, h = (int(a) for a in sys.argv[2:6])
screen = ImageGrab.grab(xdisplay=os.environ['DISPLAY']).convert('RGB')
screen.crop((x, y, x + w, y + h)).save(out, 'PNG')
PY
}

# The client's window: docs/$1, or the path $1 when it holds a "/".
shot() {
    case $1 in */*) grab "$1" 0 0 400 640 ;; *) grab "$here/$1" 0 0 400 640 ;; esac
}

click() {
    DISPLAY=$display xdotool mousemove "$1" "$2" click 1
    sleep "${3:-1}"
}

# Starts the stand-in cloud service on 127.0.0.1; sets $port. It stops on
# end of its control input: a fifo held open on fd 3.
start_standin() {
    mkdir -p "$work/standin"
    mkfifo "$work/control"
    "$build/tools/cloud-standin/orvo-cloud-standin" --host 127.0.0.1 --port 0 --data "$work/standin" \
        < "$work/control" > "$work/standin.out" 2> "$work/standin.log" & pids="$pids $!"
    exec 3> "$work/control"
    await 'listening on 127\.0\.0\.1:' 50 "$work/standin.out"
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/standin.out")
}

# Sends one control line to the stand-in and fails unless it answers "ok".
control() {
    n=$(wc -l < "$work/standin.out")
    echo "$*" >&3
    i=0
    while [ "$(wc -l < "$work/standin.out")" -le "$n" ]; do
        i=$((i + 1))
        [ $i -le 50 ] || { echo "$name: no answer to $*" >&2; exit 1; }
        sleep 0.1
    done
    answer=$(tail -n 1 "$work/standin.out")
    case $answer in ok*) ;; *) echo "$name: $* -> $answer" >&2; exit 1 ;; esac
}

# Starts the client on $display against 127.0.0.1:$1 (the stand-in's port
# by default), with its own HOME; it reads network.config and keeps its
# cache next to its program.
start_client() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/xdg
    mkdir -p "$XDG_CONFIG_HOME/dunmarsh" "$XDG_RUNTIME_DIR" "$work/run" && chmod 700 "$XDG_RUNTIME_DIR"
    printf '[General]\nlanguage=0\nUpdateOnline=0\n' > "$XDG_CONFIG_HOME/dunmarsh/Orvo.conf"
    cat > "$work/run/network.config" <<CFG
<?xml version="1.0" encoding="UTF-8"?>
<orvoSettings>
  <setting key="ServerName" value="127.0.0.1"/>
  <setting key="ServerPort" value="${1:-$port}"/>
  <setting key="ServerNameTest" value="127.0.0.1"/>
  <setting key="ServerPortTest" value="${1:-$port}"/>
</orvoSettings>
CFG
    cp "$build/src/app/Src/Orvo" "$work/run/Orvo"
    (cd "$work/run" && DISPLAY=$display exec ./Orvo > "$work/orvo.log" 2>&1) & orvo=$!
    pids="$pids $orvo"
}

# Past the About page of a first start, then signed in as alice.
sign_in_alice() {
    click 20 24 2
    click 360 24 2
    DISPLAY=$display xdotool type --delay 50 alice
    DISPLAY=$display xdotool key Tab
    DISPLAY=$display xdotool type --delay 50 Secret42
    DISPLAY=$display xdotool key Return
    sleep 4
}
