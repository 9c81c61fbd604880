#!/bin/sh
# Starts the stand-in cloud service on 127.0.0.1 and the client against it.
# The client's program folder is build/run, with a network.config that
# points at the stand-in; the stand-in keeps its accounts in build/standin.
# Its control lines are read from the named pipe build/run/standin.control
# (scripts/standin-control.sh sends one and prints the answer); its answers
# and messages go to build/run/standin.out and build/run/standin.log.
# When the client exits, the stand-in is stopped and the script returns the
# client's exit code.
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVO_BUILD_DIR:-$src/build}
port=${ORVO_STANDIN_PORT:-8888}
run=$build/run
mkdir -p "$run" "$build/standin"

# The service's four keys are written on every run, so ORVO_STANDIN_PORT
# always takes effect; the other settings of an earlier network.config
# (UpdateBaseUrl, UpdatePublicKey, …, one <setting> a line) are kept.
kept=
if [ -f "$run/network.config" ]; then
    kept=$(grep '<setting ' "$run/network.config" |
        grep -Ev 'key="(ServerName|ServerPort|ServerNameTest|ServerPortTest)"' || true)
fi
{
    cat <<CFG
<?xml version="1.0" encoding="UTF-8"?>
<orvoSettings>
  <setting key="ServerName" value="127.0.0.1"/>
  <setting key="ServerPort" value="$port"/>
  <setting key="ServerNameTest" value="127.0.0.1"/>
  <setting key="ServerPortTest" value="$port"/>
CFG
    [ -n "$kept" ] && printf '%s\n' "$kept"
    echo '</orvoSettings>'
} > "$run/network.config.new"
mv "$run/network.config.new" "$run/network.config"
cp "$build/src/app/Src/Orvo" "$run/Orvo"
# The character keypads read their pinyin candidates beside the program.
cp "$build/src/app/Src/data.db" "$run/data.db"
[ -x "$build/src/updater/orvoupdate" ] && cp "$build/src/updater/orvoupdate" "$run/orvoupdate"

control=$run/standin.control
standin= client=
cleanup() {
    trap - EXIT INT TERM HUP
    # Either may have ended already: its kill then fails, which must not
    # end the script (set -e) with a status of its own.
    if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi
    exec 3>&- 2>/dev/null || true
    if [ -n "$standin" ]; then kill "$standin" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -f "$control"
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM HUP

# The stand-in stops when its control input ends; this script holds the
# pipe open on fd 3 while the client runs.
rm -f "$control"
mkfifo -m 600 "$control"
: > "$run/standin.out"
"$build/tools/cloud-standin/orvo-cloud-standin" --host 127.0.0.1 --port "$port" --data "$build/standin" \
    < "$control" > "$run/standin.out" 2> "$run/standin.log" &
standin=$!
exec 3> "$control"
i=0
until grep -q 'listening on' "$run/standin.out" 2>/dev/null; do
    if ! kill -0 "$standin" 2>/dev/null || [ $i -ge 100 ]; then
        echo "run-client: the stand-in did not start (see $run/standin.log)" >&2
        cat "$run/standin.log" >&2
        exit 1
    fi
    i=$((i + 1))
    sleep 0.1
done
cat "$run/standin.out"
echo "run-client: stand-in control lines: sh scripts/standin-control.sh LINE (e.g. adduser alice Secret42 alice@example.org)"

cd "$run"
./Orvo &
client=$!
status=0
wait "$client" || status=$?
client=
exit "$status"
