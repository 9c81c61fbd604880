#!/bin/sh
# Configures and builds everything into ./build (or $ORVO_BUILD_DIR).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
gen=
command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
[ -f "$build/CMakeCache.txt" ] && gen=
launcher=
if command -v ccache >/dev/null 2>&1; then
  # Paths relative to the source tree, so every clone shares the cache.
  export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=1
  launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake -S "$src" -B "$build" $gen -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher "$@"
cmake --build "$build" --parallel "$(nproc)"
