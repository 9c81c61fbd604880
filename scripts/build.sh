#!/bin/sh
# Configures and builds everything into ./build (or $ORVO_BUILD_DIR).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
gen=
command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
[ -f "$build/CMakeCache.txt" ] && gen=
cmake -S "$src" -B "$build" $gen -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)"
