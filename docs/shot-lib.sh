# Library of docs/shots.sh; sourced with the build folder as $build.
# Gives $here and $work (removed on exit with every process whose id is
# added to $pids), await, start_desktop, await_program, click, settle and
# shot; and for pictures of the client start_standin, control,
# start_client and sign_in_alice.
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=
prog=
shot_cleanup() {
    exec 3>&- 2>/dev/null || true
    kill $pids 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap shot_cleanup EXIT
trap 'exit 1' INT TERM

say() { echo "shots: $picture: $*" >&2; }

# Waits up to $2 tenths of a second for a line matching $1 in file $3.
await() {
    i=0
    until grep -q "$1" "$3" 2>/dev/null; do
        i=$((i + 1))
        [ $i -le "$2" ] || { say "no '$1' in $3"; exit 1; }
        sleep 0.1
    done
}

# Xvfb at the journeys' 1280x800x24 and openbox managing it, as a user's
# desktop; sets $display.
start_desktop() {
    Xvfb -displayfd 4 -nolisten tcp -screen 0 1280x800x24 4> "$work/display" 2> "$work/xvfb.log" & pids="$pids $!"
    await '[0-9]' 100 "$work/display"
    display=:$(cat "$work/display")
    DISPLAY=$display openbox --sm-disable > "$work/openbox.log" 2>&1 & pids="$pids $!"
    i=0
    until DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        i=$((i + 1)); [ $i -le 200 ] || { say "openbox did not take the screen"; exit 1; }; sleep 0.1
    done
}

# Sets $wx $wy $ww $wh to the screen rectangle of window $1's own area
# (inside openbox's frame).
place() {
    eval "$(DISPLAY=$display xwininfo -id "$1" | sed -n \
        -e 's/^ *Absolute upper-left X: *\([0-9-]*\).*/wx=\1/p' -e 's/^ *Absolute upper-left Y: *\([0-9-]*\).*/wy=\1/p' \
        -e 's/^ *Width: *\([0-9]*\).*/ww=\1/p' -e 's/^ *Height: *\([0-9]*\).*/wh=\1/p')"
}

# Waits up to 20 s for the visible window of the process $1 that openbox
# manages (its frame carries the process id too, but no WM_STATE); places
# the largest such.
await_program() {
    prog=$1
    i=0
    while :; do
        best=0 win=
        for id in $(DISPLAY=$display xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            DISPLAY=$display xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'Normal' || continue
            place "$id"
            [ "$ww" -gt 50 ] && [ "$wh" -gt 50 ] && [ $((ww * wh)) -gt $best ] && best=$((ww * wh)) win=$id
        done
        [ -z "$win" ] || break
        i=$((i + 1)); [ $i -le 200 ] || { say "no window of process $1"; exit 1; }; sleep 0.1
    done
    place "$win"
}

# Debian's python3, which python3-pil is built for.
shot_python=/usr/bin/python3
[ -x "$shot_python" ] || shot_python=python3

# Grabs the root window (one read, as the screen shows it: where the screen
# has several visuals xwd -root pastes windows together and a pop-up over
# another window comes out black) until the placed window's area has held
# still for $2 s, at most $3 s; saves that grab's crop as $1 unless it is
# "-". An animated window never holds still: it gets its $3 s.
settle() {
    DISPLAY=$display "$shot_python" - "$1" "$wx" "$wy" "$ww" "$wh" "$2" "$3" <<'PY'
import os
import sys
import time
from PIL import ImageChops, ImageGrab
out = sys.argv[1]
x, y, w, h = (int(a) for a in sys.argv[2:6])
still, most = float(sys.argv[6]), float(sys.argv[7])
start = since = time.monotonic()
last = None
while True:
    crop = ImageGrab.grab(xdisplay=os.environ['DISPLAY']).convert('RGB').crop((x, y, x + w, y + h))
    now = time.monotonic()
    if last is None or ImageChops.difference(crop, last).getbbox():
        last, since = crop, now
    elif now - since >= still:
        break
    if now - start >= most:
        break
    time.sleep(0.1)
if out != '-':
    last.save(out, 'PNG')
PY
}

# A program may show a first window and then another: its window is
# found again before each click and grab.
replace() {
    [ -z "$prog" ] || await_program "$prog"
}

# The placed window as docs/$1 (or the path $1 when it holds a "/"), once
# it has held still for a second.
shot() {
    case $1 in */*) out=$1 ;; *) out=$here/$1 ;; esac
    replace
    settle "$out" 1 "${2:-15}"
    echo "docs/$picture written (${ww}x${wh})"
}

# Clicks at X Y of the placed window and waits for the screen to settle.
click() {
    replace
    DISPLAY=$display xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
    settle - "${3:-1}" 15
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
        [ $i -le 50 ] || { say "no answer to $*"; exit 1; }
        sleep 0.1
    done
    answer=$(tail -n 1 "$work/standin.out")
    case $answer in ok*) ;; *) say "$* -> $answer"; exit 1 ;; esac
}

# Starts the client on $display against 127.0.0.1:$1 (the stand-in's port
# by default), with its own HOME; it reads network.config and keeps its
# cache next to its program. Places its window once shown.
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
    await_program "$orvo"
    settle - 1 20
}

# Past the About page of a first start, then signed in as alice.
sign_in_alice() {
    click 20 24
    click 360 24
    DISPLAY=$display xdotool type --delay 50 alice
    DISPLAY=$display xdotool key Tab
    DISPLAY=$display xdotool type --delay 50 Secret42
    DISPLAY=$display xdotool key Return
    settle - 2 15
}
