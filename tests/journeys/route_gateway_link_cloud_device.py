"""A cloud scene whose S7-200 behind a LAN gateway (127.0.0.1:5000) is
bound to the cloud device "Oven": Run reaches the gateway behind the
device (the cloud stand-in's relay carries the device's channel to it),
never the gateway stand-in at the scene's own address. The screen shows
the device's PLC value, a typed number reaches that PLC alone, and the
log names the route."""
import os

import desktop
import plc_peers
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    files = os.path.join(d.work, 'scene')
    d.tool('tools/scene-writer/orvo-scene-writer', '--out', files, '--gateway', '--host', '127.0.0.1', '--port', '5000')
    scene = d.control('addscene alice OvenLine %s' % files).split()[1]
    oven = d.control('adddevice alice 02-00-00-00-06-01 Oven 1').split()[1]
    d.control('scenedevice %s 0 %s' % (scene, oven))
    wrong = plc_peers.gateway(d, 'gateway-scene-address', '127.0.0.1', plc_peers.OTHER_VALUE)
    right = plc_peers.gateway(d, 'gateway-behind-device', '127.0.0.5', plc_peers.ROUTE_VALUE)
    d.control('relaybox %s 127.0.0.5 5000' % oven)
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    runtime = steps.run_scene(d, win, 'OvenLine')
    field = plc_peers.number_field(d, runtime)
    x, y, w, h = d.await_text(runtime, str(plc_peers.ROUTE_VALUE), 30, box=field)
    d.grab('runtime')
    d.click(runtime, x + w // 2, y + h // 2, what='the number field', w=w, h=h)
    d.key('End', *['BackSpace'] * 6)
    d.type(str(plc_peers.TYPED))
    d.key('Return')
    desktop.wait_for('%d in the right PLC' % plc_peers.TYPED,
                     lambda: plc_peers.ask(right, 'vw 0') == 'ok %d' % plc_peers.TYPED, 10)
    assert plc_peers.ask(wrong, 'vw 0') == 'ok %d' % plc_peers.OTHER_VALUE, 'the write reached the scene address'
    assert plc_peers.ask(wrong, 'received') == 'ok 0', 'the gateway at the scene address was sent datagrams'
    plc_peers.route_line(d, 'gateway link 127.0.0.1:5000 route: cloud device %s' % oven)


desktop.run(journey)
