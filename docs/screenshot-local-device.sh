#!/bin/sh
# Takes docs/local-device-config.png: the client's gateway module set-up page
# ("Local Devices Config", General tab) under Xvfb, for a module found by a
# real broadcast. Client and Xvfb run in a private user and network
# namespace, linked by a veth pair (10.99.0.1/24 - 10.99.0.2/24) to a second
# network namespace holding the module stand-in
# (tools/gateway-module-standin), so no datagram leaves this machine.
# Needs xvfb, python3-pil, xdotool, iproute2 and util-linux, user
# namespaces, and a build of Orvo and orvo-gateway-module-standin.
# Usage: sh docs/screenshot-local-device.sh BUILD_DIR
set -e
if [ "$ORVO_SHOT_INNER" != 1 ]; then
    build=$(cd "${1:-build}" && pwd)
    export ORVO_SHOT_INNER=1 ORVO_SHOT_BUILD="$build" PATH="$PATH:/usr/sbin:/sbin"
    exec unshare --user --map-root-user --net sh "$0"
fi
set -- "$ORVO_SHOT_BUILD"
name=screenshot
. "$(dirname "$0")/shot-lib.sh"

ip link set lo up
mkfifo "$work/control"
unshare --net "$build/tools/gateway-module-standin/orvo-gateway-module-standin" --host 0.0.0.0 \
    --allow-remote --plc-port 0 --name GX7105-lab < "$work/control" > "$work/module.out" & module=$!; pids="$pids $module"
exec 3> "$work/control"
await 'listening on' 50 "$work/module.out"
echo "set deviceName GX7105-lab" >&3
echo "set wanConnectionMode STATIC" >&3
peer=--net=/proc/$module/ns/net
ip link add veth25a type veth peer name veth25b netns "$module"
ip addr add 10.99.0.1/24 dev veth25a
ip link set veth25a up
nsenter "$peer" ip link set lo up
nsenter "$peer" ip addr add 10.99.0.2/24 dev veth25b
nsenter "$peer" ip link set veth25b up

start_xvfb 800x700x24
# No cloud service in here: the client stays in local mode.
start_client 9
sleep 4
click 20 24 2
shot "$work/1.png"
# The Device tab, then its local devices section and the search button.
click 150 615 2
shot "$work/2.png"
click "${LOCAL_X:-60}" "${LOCAL_Y:-90}" 2
shot "$work/3.png"
click "${SEARCH_X:-370}" "${SEARCH_Y:-140}" 4
shot "$work/4.png"
click "${ROW_X:-200}" "${ROW_Y:-220}" 3
shot "$here/local-device-config.png"
[ -z "$ORVO_SHOT_KEEP" ] || cp "$work"/[1-4].png "$ORVO_SHOT_KEEP"/
