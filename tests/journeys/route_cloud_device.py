"""A cloud scene whose one Modbus TCP connection (127.0.0.1:1502) is bound
to the cloud device "Oven": Run reaches the PLC behind the device (the
cloud stand-in's relay carries the device's channel to a remote box whose
PLC stands elsewhere), never the Modbus stand-in at the scene's own
address. The screen shows the device's PLC value, a typed number reaches
that PLC alone, and the log names the route."""
import os

import desktop
import plc_peers
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    files = os.path.join(d.work, 'scene')
    d.tool('tools/scene-writer/orvo-scene-writer', '--out', files, '--host', '127.0.0.1', '--port', '1502')
    scene = d.control('addscene alice OvenLine %s' % files).split()[1]
    oven = d.control('adddevice alice 02-00-00-00-04-01 Oven 1').split()[1]
    d.control('scenedevice %s 0 %s' % (scene, oven))
    # The wrong peer at the scene's address, the right one behind the box.
    wrong = plc_peers.standin(d, 'modbus-scene-address', '127.0.0.1', 1502, plc_peers.OTHER_VALUE)
    right = plc_peers.standin(d, 'modbus-behind-box', '127.0.0.3', 1602, plc_peers.ROUTE_VALUE)
    box = d.spawn('remote-box', [os.path.join(d.build, 'tools/remote-box-standin/orvo-remotebox-standin'),
                                 '--host', '127.0.0.4', '--port', '3636', '--plc', '127.0.0.3:1602'])
    box.await_line('listening')
    d.control('relaybox %s 127.0.0.4 3636' % oven)
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    runtime = steps.run_scene(d, win, 'OvenLine')
    plc_peers.check_route(d, runtime, right, wrong)
    plc_peers.route_line(d, 'cloud device %s' % oven)


desktop.run(journey)
