#!/bin/sh
# Takes the README screenshot of the My Information page under Xvfb, signed
# in to the stand-in cloud service (tools/cloud-standin) on 127.0.0.1, with
# a built-in portrait chosen and a signature typed. No journey reaches the
# page; docs/journey-shots.sh takes the client's other pages.
# Needs the packages xvfb, python3-pil and xdotool, and a build of the
# targets Orvo and orvo-cloud-standin.
# Usage: sh docs/my-information-shot.sh BUILD_DIR
set -e
name=my-information-shot
. "$(dirname "$0")/shot-lib.sh"
start_standin
control adduser alice Secret42 alice@example.org

start_xvfb 800x700x24
start_client
sleep 4
# A first start opens the About page over the settings tab; its back
# button leaves it. "Login" on the right of the title bar opens the login page.
sign_in_alice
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
