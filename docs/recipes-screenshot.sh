#!/bin/sh
# Takes the README picture of the recipe and user views in the runtime
# window under Xvfb: the recipe scene of orvo-scene-writer shown by
# orvo-runtime-host.
# Needs xvfb and builds of orvo-scene-writer and orvo-runtime-host.
# Usage: sh docs/recipes-screenshot.sh BUILD_DIR
set -e
name=recipes-screenshot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 801x481x24
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/xdg QT_FONT_DPI=96
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$build/tools/scene-writer/orvo-scene-writer" --recipes --out "$work/scene"
"$build/tools/runtime-host/orvo-runtime-host" --grab "$here/recipe-view.png" --after 3000 "$work/scene"
echo "wrote $here/recipe-view.png"
