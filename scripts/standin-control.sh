#!/bin/sh
# Sends one control line to the stand-in started by scripts/run-client.sh
# and prints its answer ("ok ..." or "err ..."); exits 1 on "err" or when
# no answer comes within five seconds.
# Usage: sh scripts/standin-control.sh adduser alice Secret42 alice@example.org
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
run=$build/run
control=$run/standin.control
out=$run/standin.out
[ $# -gt 0 ] || { echo "usage: $0 LINE..." >&2; exit 2; }
[ -p "$control" ] || { echo "standin-control: no stand-in running (start scripts/run-client.sh)" >&2; exit 1; }
before=$(wc -l < "$out")
echo "$*" > "$control"
i=0
while [ "$(wc -l < "$out")" -le "$before" ]; do
    i=$((i + 1))
    [ $i -le 50 ] || { echo "standin-control: no answer to: $*" >&2; exit 1; }
    sleep 0.1
done
answer=$(sed -n "$((before + 1))p" "$out")
echo "$answer"
case $answer in err*) exit 1 ;; esac
