#!/bin/sh
# Takes the README screenshot of a cloud scene's "Shared List" under Xvfb,
# signed in to the stand-in cloud service (tools/cloud-standin) on
# 127.0.0.1, with the scene shared read only and read-write.
# Needs the packages xvfb, python3-pil and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/shared-list-shot.sh BUILD_DIR
set -e
name=shared-list-shot
. "$(dirname "$0")/shot-lib.sh"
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


start_xvfb 800x700x24
start_client
sleep 8
# A first start opens the About page over the settings tab; its back
# button leaves it. "Login" on the right of the title bar opens the login page.
sign_in_alice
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
