#!/bin/sh
# Builds the libFuzzer targets with clang in their own tree and runs each for
# about 20 seconds; fails on the first crash.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_FUZZ_BUILD_DIR:-$src/build-fuzz}
seconds=${ORVO_FUZZ_SECONDS:-20}
targets="fuzz_InputPacketPlain fuzz_InputPacketKeyed fuzz_DispersalData fuzz_LanTransferFrames fuzz_S7Answer fuzz_TunnelPacket"
gen=
command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
[ -f "$build/CMakeCache.txt" ] && gen=
cmake -S "$src" -B "$build" $gen \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVO_BUILD_FUZZ=ON -DORVO_BUILD_TESTS=OFF -DORVO_BUILD_BENCH=OFF
# shellcheck disable=SC2086
cmake --build "$build" --parallel "$(nproc)" --target $targets
status=0
for t in $targets; do
  exe=$(find "$build/fuzz" -type f -name "$t" -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    echo "fuzz.sh: $t was not built" >&2
    exit 1
  fi
  work=$build/fuzz-runs/$t
  mkdir -p "$work/corpus"
  # Seeds kept in the tree (real messages) are read as a second corpus.
  seeds=$(find "$src/fuzz" -type d -path "*/seeds/$t" | head -n 1)
  echo "== $t (${seconds}s)"
  # shellcheck disable=SC2086
  if ! (cd "$work" && "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 corpus $seeds); then
    echo "fuzz.sh: $t found a crash (artifacts in $work)" >&2
    status=1
  fi
done
exit $status
