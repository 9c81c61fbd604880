#!/bin/sh
# Takes the README screenshot of the Scene tab under Xvfb, signed in to the
# stand-in cloud service (tools/cloud-standin) on 127.0.0.1, with local
# scenes and the account's own, shared cloud scenes.
# Needs the packages xvfb, python3-pil and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/scene-tab-shot.sh BUILD_DIR
set -e
name=scene-tab-shot
. "$(dirname "$0")/shot-lib.sh"
start_standin
control adduser alice Secret42 alice@example.org
mkdir -p "$work/files"
echo scene > "$work/files/runtime.ini"
control adduser bob Secret43 bob@example.org
control addscene alice PressLine "$work/files"
control addscene alice OvenControl "$work/files"
control addscene alice Packing "$work/files"
control addscene bob WarehouseLift "$work/files"
lift=${answer#ok }
control share "$lift" alice 1


start_xvfb 800x700x24
start_client
sleep 4
mkdir -p "$HOME/Documents/Projects/Local/Demo line" "$HOME/Documents/Projects/Local/Test bench"
sleep 4
# A first start opens the About page over the settings tab; its back
# button leaves it. "Login" on the right of the title bar opens the login page.
sign_in_alice
# The Scene tab is the first of four in the bottom bar.
click 50 615 3
shot scene-tab.png
