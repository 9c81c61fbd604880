#!/bin/sh
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole suite, then builds a ThreadSanitizer tree and runs the
# runtime suites (drivers, polling engine, tunnel, logging thread).
#   sh scripts/sanitize.sh          both trees
#   sh scripts/sanitize.sh asan     only the ASan+UBSan tree
#   sh scripts/sanitize.sh tsan     only the TSan tree
# Extra arguments go to ctest (e.g. -R tst_modbusrtu).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
[ $# -gt 0 ] && shift
jobs=${ORVO_SANITIZE_JOBS:-4}
asan=${ORVO_ASAN_BUILD_DIR:-$src/build-asan}
tsan=${ORVO_TSAN_BUILD_DIR:-$src/build-tsan}
gen=
command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
. "$src/scripts/ccache-launcher.sh"

# Debug keeps the asserts on, but with line tables only (-g1: file and line
# in the sanitizers' stacks) and -O1 (the sanitizers' own advice: the suites
# run about twice as fast as at -O0, and the frame pointers stay). Full debug
# info for some 270 test programs, each linking the whole client, would take
# tens of gigabytes and most of the build's time in the linker.
debug="-g1 -O1"
# gold links these programs several times faster than the default linker.
ld=
command -v ld.gold >/dev/null 2>&1 && ld=-fuse-ld=gold

configure() {
  dir=$1
  flags=$2
  g=$gen
  [ -f "$dir/CMakeCache.txt" ] && g=
  # shellcheck disable=SC2086
  cmake -S "$src" -B "$dir" $g -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="$debug" -DCMAKE_C_FLAGS_DEBUG="$debug" \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags $ld" -DCMAKE_SHARED_LINKER_FLAGS="$flags $ld" \
    -DCMAKE_MODULE_LINKER_FLAGS="$flags $ld" \
    -DORVO_BUILD_BENCH=OFF -DORVO_BUILD_FUZZ=OFF -DORVO_TEST_TIMEOUT_FACTOR=${3:-1} $launcher
}

status=0
export QT_QPA_PLATFORM=offscreen
if [ "$which" = all ] || [ "$which" = asan ]; then
  # float-cast-overflow is not part of GCC's "undefined" set.
  # The suites' time limits (and the stand-ins' answer waits), eight times
  # over: on a busy machine the GUI suites with their one- and two-second
  # timers and the stand-ins built with the sanitizers run that much slower.
  configure "$asan" "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow" 8
  # The build runs its own generators (pictures, tables): leaks there are
  # not the suite's.
  ASAN_OPTIONS=detect_leaks=0 cmake --build "$asan" --parallel "$jobs"
  echo "== ASan+UBSan: whole suite"
  # The cloud stand-in keeps the fast unwinder on allocations: with a full
  # stack on each one it answers the suites' bulk set-ups too slowly.
  if ! (cd "$asan" && \
        ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1 \
        ORVO_STANDIN_ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
        LSAN_OPTIONS=suppressions=$src/scripts/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@"); then
    status=1
  fi
fi
if [ "$which" = all ] || [ "$which" = tsan ]; then
  configure "$tsan" "-fsanitize=thread" 8
  # Only what the runtime suites need (ORVO_TSAN_TARGETS picks fewer). The
  # drivers' folder is a test folder of its own, beside tests/Runtime's.
  # The build runs its own generators (pictures, tables), built with the
  # sanitizer too: what it reports in them, mostly inside Qt, is not the
  # suites', and its exit code 66 would stop the build.
  # shellcheck disable=SC2086
  TSAN_OPTIONS="report_bugs=0 exitcode=0" \
    cmake --build "$tsan" --parallel "$jobs" --target ${ORVO_TSAN_TARGETS:-tests/Runtime/all tests/Runtime/comm/all}
  # Accesses made inside Qt itself (built without the sanitizer) are left
  # out; Qt's locks, waits, joins and deferred deletes are made visible by
  # tests/Runtime/comm/TsanQtMutex.cpp.
  for d in tests/Runtime tests/Runtime/comm; do
    echo "== TSan: $d"
    if ! (cd "$tsan/$d" && \
          TSAN_OPTIONS="suppressions=$src/tests/Runtime/comm/tsan.supp ignore_noninstrumented_modules=1 second_deadlock_stack=1 halt_on_error=0" \
          ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@"); then
      status=1
    fi
  done
fi
exit $status
