#!/bin/sh
# Takes the README screenshot of a cloud scene's "Alarm Monitor Setting"
# page under Xvfb, opened from the scene's management page, signed in to
# the stand-in cloud service (tools/cloud-standin) on 127.0.0.1. The scene
# is the alarm scene of orvo-scene-writer, its connection bound to a device.
# Needs the packages xvfb, python3-pil and xdotool, and a build of the
# targets Orvo, orvo-cloud-standin and orvo-scene-writer.
# Usage: sh docs/alarm-monitor-shot.sh BUILD_DIR
set -e
name=alarm-monitor-shot
. "$(dirname "$0")/shot-lib.sh"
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

start_xvfb 800x700x24
start_client
sleep 8
# A first start opens the About page over the settings tab; its back
# button leaves it. "Login" on the right of the title bar opens the login page.
sign_in_alice
# The Scene tab is the first of four in the bottom bar; its only scene
# opens the management page, whose "Alarm Monitor" row opens the page.
click 50 615 3
[ -n "$STEPS" ] && shot "$STEPS/steps-1.png"
click ${SCENE_X:-100} ${SCENE_Y:-245} 4
[ -n "$STEPS" ] && shot "$STEPS/steps-2.png"
click ${ALARM_X:-200} ${ALARM_Y:-381} 6
shot alarm-monitor.png
