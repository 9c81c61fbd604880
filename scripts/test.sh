#!/bin/sh
# Runs every test of a built tree (see build.sh): brief libFuzzer runs of the
# frame and payload readers (clang builds them in their own tree), then every
# test suite through ctest, headless.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
if command -v clang++ >/dev/null 2>&1; then
  ORVO_FUZZ_BUILD_DIR=${ORVO_FUZZ_BUILD_DIR:-$build-fuzz} sh "$src/scripts/fuzz.sh"
fi
# An independently written S7 server (npm package node-snap7) for the S7
# line tests; they skip themselves when it cannot be installed, and fail
# instead when CI is set.
if [ ! -d "$build/node-snap7/node_modules/node-snap7" ]; then
  sh "$src/tests/Runtime/comm/s7snap7install.sh" "$build" || echo "test.sh: node-snap7 not installed; its tests will skip"
fi
# The Debian package of the tree, and what Debian's tools say of it.
ORVO_BUILD_DIR=$build sh "$src/scripts/package.sh" --check
export QT_QPA_PLATFORM=offscreen
cd "$build"
# Twice as many suites as cores: most of them spend their time waiting on
# sockets and timers.
status=0
ctest --output-on-failure --parallel "$(( 2 * $(nproc) ))" --timeout 300 -LE journey "$@" || status=$?
# Then the journeys, one for every two cores (two at least): each drives a
# whole desktop under the stall watch, and beside three hundred suites' disk
# syncs their windows would wait on the disk's queue, not on anything of
# their own.
journeys=$(( $(nproc) / 2 > 2 ? $(nproc) / 2 : 2 ))
ctest --output-on-failure --parallel "$journeys" --timeout 600 -L journey "$@" || status=$?
exit $status
