"""A cloud scene whose one Modbus RTU connection (the box's serial port 1)
is bound to the cloud device "Oven": Run reaches the RTU slave on the
serial line of the box behind the device (the cloud stand-in's relay
carries the device's channel to it), never the box at the tunnel's
default address on the PC's network, whose own slave holds another
value. The screen shows the device's slave value, a typed number reaches
that slave alone, and the log names the route."""
import os
import subprocess

import desktop
import plc_peers
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    files = os.path.join(d.work, 'scene')
    d.tool('tools/scene-writer/orvo-scene-writer', '--out', files, '--serial', '1')
    scene = d.control('addscene alice OvenLine %s' % files).split()[1]
    oven = d.control('adddevice alice 02-00-00-00-05-01 Oven 1').split()[1]
    d.control('scenedevice %s 0 %s' % (scene, oven))
    # The right slave behind the device's box; a wrong one behind a box at
    # the tunnel's default address, which a direct route would reach.
    line, right = plc_peers.serial_line(d, 'oven', plc_peers.ROUTE_VALUE)
    plc_peers.remote_box(d, 'oven-box', '127.0.0.4', '--rtu1', line)
    d.control('relaybox %s 127.0.0.4 3636' % oven)
    subprocess.run(['ip', 'addr', 'add', '192.168.125.1/32', 'dev', 'lo'], check=True)
    other, wrong = plc_peers.serial_line(d, 'default', plc_peers.OTHER_VALUE)
    plc_peers.remote_box(d, 'default-box', '192.168.125.1', '--allow-remote', '--rtu1', other)
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    runtime = steps.run_scene(d, win, 'OvenLine')
    # An RTU slave's "accepted" counts the requests it answered.
    plc_peers.check_route(d, runtime, right, wrong)
    plc_peers.route_line(d, 'cloud device %s' % oven)


desktop.run(journey)
