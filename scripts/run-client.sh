#!/bin/sh
# Starts the stand-in cloud service on 127.0.0.1 and the client against it.
# The client's program folder is build/run, with a network.config that
# points at the stand-in; the stand-in keeps its accounts in build/standin.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
port=${ORVO_STANDIN_PORT:-8888}
run=$build/run
mkdir -p "$run" "$build/standin"
if [ ! -f "$run/network.config" ]; then
  cat > "$run/network.config" <<CFG
<?xml version="1.0" encoding="UTF-8"?>
<orvoSettings>
  <setting key="ServerName" value="127.0.0.1"/>
  <setting key="ServerPort" value="$port"/>
  <setting key="ServerNameTest" value="127.0.0.1"/>
  <setting key="ServerPortTest" value="$port"/>
</orvoSettings>
CFG
fi
cp "$build/src/app/Src/Orvo" "$run/Orvo"
# The client hands updates to the updater beside it.
cp "$build/src/updater/orvoupdate" "$run/orvoupdate"
# The stand-in stops when its control input closes; keep it open.
sleep infinity | "$build/tools/cloud-standin/orvo-cloud-standin" --host 127.0.0.1 --port "$port" --data "$build/standin" &
standin=$!
trap 'kill $standin 2>/dev/null; wait $standin 2>/dev/null' EXIT INT TERM
sleep 1
cd "$run" && ./Orvo
