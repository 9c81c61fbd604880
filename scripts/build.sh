#!/bin/sh
# Configures and builds everything into ./build (or $ORVO_BUILD_DIR).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
gen=
command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
[ -f "$build/CMakeCache.txt" ] && gen=
. "$src/scripts/ccache-launcher.sh"
# No debug info by default: the tests make some three hundred programs, and
# linking each with debug info takes about ten times as long (and as much
# disk). ORVO_BUILD_TYPE=RelWithDebInfo gives a tree to debug in.
type=${ORVO_BUILD_TYPE:-Release}
# clang compiles this code in about two thirds of GCC's time, and with the
# precompiled Qt headers (which only a clang tree uses) in less than half.
# A tree keeps the compiler it was made with; ORVO_CXX=g++ makes a GCC one.
compilers=
if [ ! -f "$build/CMakeCache.txt" ]; then
  cxx=${ORVO_CXX:-}
  if [ -z "$cxx" ] && command -v clang++ >/dev/null 2>&1; then cxx=clang++; fi
  if [ -n "$cxx" ]; then
    cc=$(printf '%s' "$cxx" | sed 's/clang++/clang/; s/g++/gcc/')
    compilers="-DCMAKE_CXX_COMPILER=$cxx -DCMAKE_C_COMPILER=$cc"
  fi
fi
# gold links these programs several times faster than the default linker.
linker=
if command -v ld.gold >/dev/null 2>&1; then
  linker="-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=gold -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=gold"
fi
# shellcheck disable=SC2086
cmake -S "$src" -B "$build" $gen -DCMAKE_BUILD_TYPE="$type" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  $compilers $linker $launcher "$@"
cmake --build "$build" --parallel "$(nproc)"
