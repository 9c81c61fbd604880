#!/bin/sh
# Takes the README screenshot of the group screen under Xvfb: a group of
# the signed-in account with three members and three devices on the stand-in
# cloud service (tools/cloud-standin) on 127.0.0.1.
# Needs the packages xvfb, python3-pil and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/group-screen-shot.sh BUILD_DIR
set -e
name=group-screen-shot
. "$(dirname "$0")/shot-lib.sh"
start_standin
control adduser alice Secret42 alice@example.org
control adduser bob Secret43 bob@example.org
control adduser carol Secret44 carol@example.org
control addgroup alice Assembly Hall-2
assembly=${answer#ok }
control addmember "$assembly" bob 2
control addmember "$assembly" carol 3
control adddevice - 02-00-00-00-01-01 Press 1 "$assembly"
control adddevice - 02-00-00-00-01-02 Oven 1 "$assembly"
control adddevice - 02-00-00-00-01-03 Lathe 0 "$assembly"

start_xvfb 800x700x24
start_client
sleep 4
sign_in_alice
# Device tab, its "My Groups" switch, then the group's row.
click 150 615 2
click 320 85 2
click 200 ${GROUP_ROW_Y:-182} 3
shot ${SHOT_NAME:-group-screen.png}
