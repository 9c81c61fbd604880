#!/bin/sh
# Takes the README screenshots of the client under Xvfb: the main window in
# local mode, the login page, the notification and device tabs and the My
# Information page signed in to the stand-in cloud service
# (tools/cloud-standin) on 127.0.0.1.
# Needs the packages xvfb, python3-pil and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/screenshots.sh BUILD_DIR
set -e
name=screenshots
. "$(dirname "$0")/shot-lib.sh"
start_standin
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


start_xvfb 800x700x24
start_client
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
