#!/bin/sh
# Runs the HMI runtime demo: writes the demo scene, serves it from the
# Modbus TCP stand-in on loopback and shows it in orvo-runtime-host.
# Holding register 0 shows in the number field (entries are written back);
# the red line's end follows register 1.
# Usage: sh scripts/run-demo.sh [BUILD_DIR] [-- runtime-host options]
# Environment: ORVO_DEMO_HOST (127.0.0.1), ORVO_DEMO_PORT (1502).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
[ $# -gt 0 ] && shift
[ "$1" = "--" ] && shift
host=${ORVO_DEMO_HOST:-127.0.0.1}
port=${ORVO_DEMO_PORT:-1502}
work=$(mktemp -d)
standin=
cleanup() {
    exec 3>&- 2>/dev/null || true
    [ -n "$standin" ] && kill "$standin" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

"$build/tools/scene-writer/orvo-scene-writer" --out "$work/demo" --host "$host" --port "$port"
mkfifo "$work/control"
"$build/tools/modbus-standin/orvo-modbus-standin" --host "$host" --port "$port" \
    < "$work/control" > "$work/standin.out" & standin=$!
exec 3> "$work/control"
i=0
until grep -q '^listening' "$work/standin.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 50 ] || { echo "run-demo: the Modbus stand-in did not start" >&2; exit 1; }
    sleep 0.1
done
echo "holding 0 1234" >&3
echo "holding 1 600" >&3
HOME=$work/home "$build/tools/runtime-host/orvo-runtime-host" "$@" "$work/demo"
