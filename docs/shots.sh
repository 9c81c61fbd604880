#!/bin/sh
# Takes the pictures of docs/ that the README shows, all of them or the
# ones named, one way: the shipped programs on a desktop of Xvfb and
# openbox, one grab of the root window per picture, cropped to the
# program's window. Pages a journey reaches (tests/journeys) come from that
# journey's own grab; the client's other pages from the client driven with
# xdotool against the cloud stand-in (tools/cloud-standin) on 127.0.0.1,
# the gateway module page inside namespaces of its own; demo pictures from
# the demo programs under tools/ (and the two screens the item and keypad
# suites build).
# Needs what the journeys need (scripts/packages.txt: Xvfb, openbox,
# xdotool, x11-utils, python3-pil, tesseract-ocr, iproute2, util-linux with
# user namespaces) and a build of the tree.
# Usage: sh docs/shots.sh BUILD_DIR [PICTURE ...]
set -e
usage='usage: sh docs/shots.sh BUILD_DIR [PICTURE ...]'
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
lib=$(dirname "$script")/shot-lib.sh

# The README's picture, then the journey's grab (JOURNEY-GRAB.png).
journey_pictures='
main-window-settings.png sign_in-main-window-settings.png
login-page.png sign_in-login-page.png
device-tab.png sign_in-device-tab.png
scene-tab.png run_scene-scene-tab.png
runtime-demo.png run_scene-runtime.png
my-groups.png group_join-my-groups.png
group-screen.png group_join-group-screen.png
notification-tab.png group_join-notify-tab.png
recipe-view.png recipe_export-recipe-record.png
'
other_pictures='shared-list.png my-information.png alarm-monitor.png local-device-config.png
display-items.png display-items-buttons.png numeric-keypad.png alarm-views.png dataview.png
remote-program-page.png trend-view.png trend-views.png'
all="$(printf '%s\n' "$journey_pictures" | cut -d' ' -f1 | paste -sd' ' -) $(echo $other_pictures)"

# --- the client against the cloud stand-in ------------------------------

take_shared_list() {
    start_standin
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
    start_desktop
    start_client
    sign_in_alice
    # The Scene tab is the first of four in the bottom bar; its only scene
    # opens the management page, whose "More" menu offers "Share".
    click 50 615
    click 100 245
    click 360 24
    click 330 234 2
    shot shared-list.png
}

take_my_information() {
    start_standin
    control adduser alice Secret42 alice@example.org
    start_desktop
    start_client
    sign_in_alice
    # Settings tab (the fourth), its "My Information" row; a built-in
    # portrait is chosen and a signature typed in their editors first.
    click 350 615
    click 200 123
    click 200 130
    click 200 289
    click 360 24
    click 200 289
    DISPLAY=$display xdotool type --delay 50 "Tending the garden sensors"
    click 360 24 2
    shot my-information.png
}

take_alarm_monitor() {
    start_standin
    control adduser alice Secret42 alice@example.org
    control adddevice alice 00-1B-2C-3D-00-01 Press
    device=${answer#ok }
    "$build/tools/scene-writer/orvo-scene-writer" --alarms --out "$work/files" --host 127.0.0.1 --port 1502
    # The client writes the connection files of its own copy.
    rm -f "$work/files/connect.ini" "$work/files/version.ini"
    control addscene alice OvenLine "$work/files"
    oven=${answer#ok }
    control scenedevice "$oven" 0 "$device"
    start_desktop
    start_client
    sign_in_alice
    # Scene tab, its only scene, the management page's "Alarm Monitor" row.
    click 50 615
    click 100 245
    click 200 381 2
    shot alarm-monitor.png
}

# A module found by a real broadcast: client and desktop in a user and
# network namespace of their own, linked by a veth pair (10.99.0.1/24 -
# 10.99.0.2/24) to a second namespace holding the module stand-in
# (tools/gateway-module-standin), so no datagram leaves this machine.
take_local_device_config() {
    if [ "$ORVO_SHOTS_NS" != 1 ]; then
        ORVO_SHOTS_NS=1 PATH="$PATH:/usr/sbin:/sbin" \
            unshare --user --map-root-user --net sh "$script" "$build" local-device-config.png
        return
    fi
    ip link set lo up
    mkfifo "$work/module-control"
    unshare --net "$build/tools/gateway-module-standin/orvo-gateway-module-standin" --host 0.0.0.0 \
        --allow-remote --plc-port 0 --name GX7105-lab < "$work/module-control" > "$work/module.out" &
    module=$!
    pids="$pids $module"
    exec 3> "$work/module-control"
    await 'listening on' 50 "$work/module.out"
    echo "set deviceName GX7105-lab" >&3
    echo "set wanConnectionMode STATIC" >&3
    ip link add veth25a type veth peer name veth25b netns "$module"
    ip addr add 10.99.0.1/24 dev veth25a
    ip link set veth25a up
    nsenter --net=/proc/$module/ns/net sh -c \
        'ip link set lo up && ip addr add 10.99.0.2/24 dev veth25b && ip link set veth25b up'
    start_desktop
    # No cloud service in here: the client stays in local mode.
    start_client 9
    # Past the About page: the Device tab, its local devices section, the
    # search button and the module's row.
    click 20 24
    click 150 615
    click 60 90
    click 370 140 3
    click 200 220 2
    shot local-device-config.png
}

# --- the demo programs --------------------------------------------------

demo_env() {
    export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg QT_FONT_DPI=96 QT_QPA_PLATFORM=xcb DISPLAY=$display
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts the program "$@" and shoots its window as $picture; the window
# gets at most $demo_most s to hold still (animated ones never do).
demo() {
    start_desktop
    demo_env
    "$@" > "$work/demo.log" 2>&1 & pid=$!
    pids="$pids $pid"
    await_program "$pid"
    shot "$picture" "${demo_most:-10}"
}

take_display_items() {
    demo "$build/tests/Items/items_screen"
}

take_display_items_buttons() {
    demo_most=4 demo "$build/tools/items-showcase/orvo-items-showcase"
}

take_numeric_keypad() {
    demo "$build/tests/Runtime/keypads/keypad_screen"
}

take_alarm_views() {
    demo "$build/tools/alarmviews-demo/orvo-alarmviews-demo" 20000
}

take_dataview() {
    demo "$build/tools/dataview-demo/orvo-dataview-demo"
}

take_remote_program_page() {
    demo "$build/tools/rp-page-demo/orvo-rp-page-demo"
}

take_trend_views() {
    demo "$build/tools/trendviews-demo/orvo-trendviews-demo"
}

# Two registers on the Modbus TCP stand-in on loopback, moved once a
# second, drawn by the trend scene for a minute (ORVO_TREND_SECONDS): a
# few seconds more, so that the sample taken before the first read has
# left the chart.
take_trend_view() {
    mkdir -p "$work/home"
    HOME=$work/home "$build/tools/scene-writer/orvo-scene-writer" --trends --out "$work/scene" \
        --host 127.0.0.1 --port 1502
    mkfifo "$work/modbus-control"
    "$build/tools/modbus-standin/orvo-modbus-standin" --host 127.0.0.1 --port 1502 \
        < "$work/modbus-control" > "$work/modbus.out" & pids="$pids $!"
    exec 3> "$work/modbus-control"
    await '^listening' 50 "$work/modbus.out"
    # A level that swings and a flow that steps.
    "$shot_python" -u -c '
import math, time
t = 0
while True:
    print("holding 0 %d" % (500 + 350 * math.sin(t / 9.0)))
    print("holding 1 %d" % (200 + 150 * ((t // 12) % 3)))
    t += 1
    time.sleep(1)
' >&3 & pids="$pids $!"
    demo_most=${ORVO_TREND_SECONDS:-64} demo "$build/tools/runtime-host/orvo-runtime-host" "$work/scene"
}

# --- one picture --------------------------------------------------------

take() (
    picture=$1
    . "$lib"
    "take_$(echo "${picture%.png}" | tr - _)"
)

# One picture in a shell of its own, so that set -e holds in it.
if [ "$ORVO_SHOTS_ONE" = 1 ]; then
    take "$1"
    exit
fi

[ $# -gt 0 ] || set -- $all
wanted=
for p; do
    p=${p%.png}.png
    case " $all " in *" $p "*) wanted="$wanted $p" ;; *) echo "shots: no picture $p; $usage" >&2; exit 2 ;; esac
done

# The journeys first, all at once, then the other pictures one by one.
journeys=
for p in $wanted; do
    j=$(printf '%s\n' "$journey_pictures" | sed -n "s/^$p \([a-z_]*\)-.*/\1/p")
    [ -z "$j" ] || case "|$journeys|" in *"|$j|"*) ;; *) journeys="${journeys:+$journeys|}$j" ;; esac
done
failed=
if [ -n "$journeys" ]; then
    grabs=$(mktemp -d)
    trap 'rm -rf "$grabs"' EXIT
    trap 'exit 1' INT TERM
    (cd "$build" && ORVO_JOURNEY_SHOTS=$grabs ctest --output-on-failure -j "${ORVO_SHOT_JOBS:-4}" \
        --output-junit "$grabs/results.xml" -R "^journey_($journeys)\$") || true
    # A failing journey's grabs are no picture of the client.
    broken=$(grep -o '<testcase name="journey_[a-z_]*"[^>]*status="fail"' "$grabs/results.xml" 2>/dev/null |
        sed 's/^<testcase name="journey_\([a-z_]*\)".*/\1/' || true)
    for p in $wanted; do
        grab=$(printf '%s\n' "$journey_pictures" | sed -n "s/^$p \(.*\)/\1/p")
        [ -n "$grab" ] || continue
        # A journey that fails or cannot run here leaves no grab (ctest
        # counts a skip as passed).
        if printf '%s\n' $broken | grep -qx "${grab%%-*}"; then
            echo "shots: journey ${grab%%-*} failed: no $p" >&2
            failed="$failed $p"
        elif [ -f "$grabs/$grab" ]; then
            cp "$grabs/$grab" "$(dirname "$script")/$p"
            echo "docs/$p written (journey grab $grab)"
        else
            echo "shots: no grab $grab for $p (did its journey fail or skip?)" >&2
            failed="$failed $p"
        fi
    done
fi
for p in $wanted; do
    case " $(echo $other_pictures) " in
    # Each bounded: a minute and a half past the trend's minute of samples.
    *" $p "*) ORVO_SHOTS_ONE=1 timeout 150 sh "$script" "$build" "$p" || failed="$failed $p" ;;
    esac
done
[ -z "$failed" ] || { echo "shots: not taken:$failed" >&2; exit 1; }
