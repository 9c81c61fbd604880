#!/bin/sh
# Takes the README's pictures of the client's pages that the journeys reach
# (tests/journeys) from the journeys' own grabs: runs those journeys through
# ctest with ORVO_JOURNEY_SHOTS set and copies their grabs into docs/ under
# the README's names.
# Needs what the journeys need (Xvfb, openbox, xdotool, tesseract-ocr,
# python3-pil, ...: scripts/packages.txt) and a build of the tree.
# Usage: sh docs/journey-shots.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
trap 'exit 1' INT TERM

# The README's picture, then the journey's grab (JOURNEY-GRAB.png).
pictures='
main-window-settings.png sign_in-main-window-settings.png
login-page.png sign_in-login-page.png
device-tab.png sign_in-device-tab.png
scene-tab.png run_scene-scene-tab.png
runtime-demo.png run_scene-runtime.png
my-groups.png group_join-my-groups.png
group-screen.png group_join-group-screen.png
notification-tab.png group_join-notify-tab.png
'
journeys=$(printf '%s\n' "$pictures" | sed -n 's/^[^ ]* \([a-z_]*\)-.*/\1/p' | sort -u | paste -sd '|' -)
(cd "$build" && ORVO_JOURNEY_SHOTS=$shots ctest --output-on-failure -j "${ORVO_SHOT_JOBS:-4}" \
    -R "^journey_($journeys)\$")
printf '%s\n' "$pictures" | while read -r picture grab; do
    [ -n "$picture" ] || continue
    # A journey that cannot run here skips, and ctest counts that as passed.
    [ -f "$shots/$grab" ] || { echo "journey-shots: no grab $grab (was its journey skipped?)" >&2; exit 1; }
    cp "$shots/$grab" "$here/$picture"
    echo "docs/$picture written"
done
