#!/bin/sh
# Takes the README picture of the recipe and user views in the runtime
# window under Xvfb: the recipe scene of orvo-scene-writer shown by
# orvo-runtime-host.
# Needs xvfb and builds of orvo-scene-writer and orvo-runtime-host.
# Usage: sh docs/recipes-screenshot.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb=
cleanup() {
    kill $xvfb 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

Xvfb -displayfd 4 -screen 0 801x481x24 4> "$work/display" 2>/dev/null & xvfb=$!
i=0
until grep -q '[0-9]' "$work/display" 2>/dev/null; do
    i=$((i + 1)); [ $i -le 50 ] || { echo "recipes-screenshot: no Xvfb" >&2; exit 1; }; sleep 0.1
done
export DISPLAY=:$(cat "$work/display") HOME=$work/home XDG_RUNTIME_DIR=$work/xdg QT_FONT_DPI=96
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$build/tools/scene-writer/orvo-scene-writer" --recipes --out "$work/scene"
"$build/tools/runtime-host/orvo-runtime-host" --grab "$here/recipe-view.png" --after 3000 "$work/scene"
echo "wrote $here/recipe-view.png"
