#!/bin/sh
# Builds the libFuzzer targets with clang in their own tree and runs each for
# a few seconds, as many at once as there are cores; fails when one finds a
# crash (its log and input stay in build-fuzz/fuzz-runs/<target>).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_FUZZ_BUILD_DIR:-$src/build-fuzz}
# Five seconds each: the brief runs check that every reader still stands up
# to its seeds and a first spread of inputs, at a quarter of the CPU time
# twenty took; ORVO_FUZZ_SECONDS gives longer runs.
seconds=${ORVO_FUZZ_SECONDS:-5}
targets="fuzz_InputPacketPlain fuzz_InputPacketKeyed fuzz_DispersalData fuzz_LanTransferFrames fuzz_S7Answer fuzz_TunnelPacket fuzz_ModbusTcpReply fuzz_SerialReply fuzz_CloudRecords fuzz_NotifyRecords fuzz_JpegExifReader fuzz_AccountReadyMessage fuzz_UpdateList fuzz_ProjectData fuzz_ConnectIni fuzz_AlarmMonitorRecords fuzz_GCodeCompiler fuzz_DiscoveryReply fuzz_ResourceFileCheck fuzz_SceneFiles fuzz_TagValueCodec fuzz_TcpReassembly fuzz_WmfPicture fuzz_ProjectFiles fuzz_UdpDatagrams fuzz_TunnelReplies fuzz_GatewayReplies fuzz_ModuleScanReply fuzz_WireBendColumns fuzz_WireBendProgram fuzz_KnittingPattern fuzz_KnittingFiles fuzz_S7LineAcks fuzz_TrendFile fuzz_LogFiles fuzz_TagDrivers fuzz_TextGraphLists fuzz_FontMaps fuzz_SymbolicEntries fuzz_ShapeAppearance fuzz_CurveFile fuzz_ConnectionBlock fuzz_PrintConfig fuzz_UpdateState fuzz_TranslationFile fuzz_RuntimeDatabase fuzz_RuntimeIni fuzz_ScenePictures fuzz_SceneFont fuzz_ScriptGuard fuzz_UpdateJournal fuzz_HttpResponse"
# The Notify tab's intake, the remote programming session's relay and the
# programming software's search need the whole client built with clang,
# and the spring-machine program and the knitting file list's settings the
# items library, which takes longer than all the other targets together:
# the brief runs leave them out, longer runs (ORVO_FUZZ_SECONDS above 20)
# and ORVO_FUZZ_ALL=1 take them in. So do the scene scripts run by the
# runtime window itself, which need the window library.
if [ "$seconds" -gt 20 ] || [ "${ORVO_FUZZ_ALL:-0}" = 1 ]; then
  targets="$targets fuzz_NotifyIntake fuzz_RelayDatagrams fuzz_SearchRequests fuzz_SpringProgram fuzz_FlowerFileTypes"
  targets="$targets fuzz_SceneScripts"
fi
# ORVO_FUZZ_TARGETS="fuzz_A fuzz_B" builds and runs only those.
targets=${ORVO_FUZZ_TARGETS:-$targets}
gen=
command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
[ -f "$build/CMakeCache.txt" ] && gen=
# Line tables are enough for the crash reports' stacks and cost far less
# to compile and link than full debug info; gold links faster again.
linker=
command -v ld.gold >/dev/null 2>&1 && linker=-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold
. "$src/scripts/ccache-launcher.sh"
# shellcheck disable=SC2086
cmake -S "$src" -B "$build" $gen \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo $linker $launcher \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DORVO_BUILD_FUZZ=ON -DORVO_BUILD_TESTS=OFF -DORVO_BUILD_BENCH=OFF
# shellcheck disable=SC2086
cmake --build "$build" --parallel "$(nproc)" --target $targets
# As many at once as there are cores, or a few more where that keeps the
# brief list to three rounds (at most twice the cores).
set -- $targets
jobs=$(nproc)
if [ "$seconds" -le 20 ] && [ -z "${ORVO_FUZZ_TARGETS:-}" ]; then
  need=$((($# + 2) / 3))
  [ "$need" -gt $((2 * jobs)) ] && need=$((2 * jobs))
  [ "$need" -gt "$jobs" ] && jobs=$need
fi
jobs=${ORVO_FUZZ_JOBS:-$jobs}
runs=$build/fuzz-runs
mkdir -p "$runs"
# One target's run: its corpus, the seeds kept in the tree (real messages)
# as a second corpus, its log; the exit status tells of a crash.
run_one() {
  t=$1
  exe=$(find "$build/fuzz" -type f -name "$t" -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    echo "fuzz.sh: $t was not built" >&2
    return 1
  fi
  work=$runs/$t
  mkdir -p "$work/corpus"
  seeds=$(find "$src/fuzz" -type d -path "*/seeds/$t" | head -n 1)
  # libFuzzer once hung after an out-of-memory stop: one input may take
  # at most $input_limit s, and the whole run is killed a little past its
  # time, so a hang is reported with its log and never blocks the run.
  # shellcheck disable=SC2086
  (cd "$work" && timeout -k 10 "$((seconds + grace))" \
      "$exe" -max_total_time="$seconds" -timeout="$input_limit" -rss_limit_mb=2048 -close_fd_mask=1 \
      corpus $seeds >"$work/log" 2>&1)
}
input_limit=${ORVO_FUZZ_INPUT_TIMEOUT:-30}
grace=$((input_limit + 60))
status=0
set -- $targets
while [ $# -gt 0 ]; do
  batch=
  i=0
  while [ $# -gt 0 ] && [ $i -lt "$jobs" ]; do
    batch="$batch $1"
    shift
    i=$((i + 1))
  done
  pids=
  for t in $batch; do
    echo "== $t (${seconds}s)"
    run_one "$t" &
    pids="$pids $!:$t"
  done
  for p in $pids; do
    rc=0
    wait "${p%%:*}" || rc=$?
    if [ "$rc" -ne 0 ]; then
      t=${p#*:}
      tail -n 40 "$runs/$t/log" >&2 || true
      # timeout says 124 when it stopped the run, 137 when it had to kill it.
      if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        echo "fuzz.sh: $t hung past its time and was stopped (log in $runs/$t/log)" >&2
      else
        echo "fuzz.sh: $t found a crash or an input slower than ${input_limit}s (artifacts in $runs/$t)" >&2
      fi
      status=1
    else
      t=${p#*:}
      grep -E '^Done|DONE' "$runs/$t/log" | tail -n 1 | sed "s/^/$t: /"
    fi
  done
done
exit $status
