#!/bin/sh
# Runs every test suite of a built tree (see build.sh), headless.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
