#!/bin/sh
# Takes the README picture of a trend view in the runtime window under Xvfb:
# the trend scene of orvo-scene-writer, its two registers served by the
# Modbus TCP stand-in on loopback and moved once a second, shown by
# orvo-runtime-host after a minute of samples.
# Needs xvfb and builds of orvo-scene-writer, orvo-modbus-standin and
# orvo-runtime-host.
# Usage: sh docs/trends-screenshot.sh BUILD_DIR [SECONDS]
# Environment: ORVO_DEMO_HOST (127.0.0.1), ORVO_DEMO_PORT (1502).
set -e
seconds=${2:-60}
host=${ORVO_DEMO_HOST:-127.0.0.1}
port=${ORVO_DEMO_PORT:-1502}
name=trends-screenshot
. "$(dirname "$0")/shot-lib.sh"
start_xvfb 801x481x24
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/xdg
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$build/tools/scene-writer/orvo-scene-writer" --trends --out "$work/scene" --host "$host" --port "$port"
mkfifo "$work/control"
"$build/tools/modbus-standin/orvo-modbus-standin" --host "$host" --port "$port" \
    < "$work/control" > "$work/standin.out" & pids="$pids $!"
exec 3> "$work/control"
await '^listening' 50 "$work/standin.out"
# A level that swings and a flow that steps, one new value a second.
python3 -u -c '
import math, sys, time
t = 0
while True:
    level = 500 + 350 * math.sin(t / 9.0)
    flow = 200 + 150 * ((t // 12) % 3)
    print("holding 0 %d" % level)
    print("holding 1 %d" % flow)
    t += 1
    time.sleep(1)
' >&3 & pids="$pids $!"
"$build/tools/runtime-host/orvo-runtime-host" --grab "$here/trend-view.png" --after $((seconds * 1000)) "$work/scene"
echo "wrote $here/trend-view.png"
