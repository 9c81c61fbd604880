"""A local scene whose one S7-200 line (the box's serial port 1) the user
binds to a gateway module found on the LAN ("Local Devices"): Run reaches
the S7 line behind the module through the module's tunnel, never the box
at the tunnel's default address, whose own S7 line holds another value.
The screen shows the module's PLC value, a typed number reaches that PLC
alone, and the log names the route."""
import subprocess

import desktop
import plc_peers
import steps


def journey(d):
    plc_peers.local_scene(d, 'PressLine', '--s7', '1')

    def behind(inside):
        line, address = plc_peers.s7_line(d, 's7-behind-module', plc_peers.ROUTE_VALUE, prefix=inside)
        return line, ['--tcp1', address]
    module, _, right = plc_peers.lan_module(d, None, before=behind)
    subprocess.run(['ip', 'addr', 'add', '192.168.125.1/32', 'dev', 'lo'], check=True)
    wrong, address = plc_peers.s7_line(d, 's7-behind-default-box', plc_peers.OTHER_VALUE)
    plc_peers.remote_box(d, 'default-box', '192.168.125.1', '--allow-remote', '--tcp1', address)
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    plc_peers.bind_lan_module(d, win, 'PressLine')
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    runtime = d.window('the runtime window', d.client, size=(1280, 800), timeout=30)
    field = plc_peers.number_field(d, runtime)
    x, y, w, h = d.await_text(runtime, str(plc_peers.ROUTE_VALUE), 30, box=field)
    d.grab('runtime')
    d.click(runtime, x + w // 2, y + h // 2, what='the number field', w=w, h=h)
    d.key('End', *['BackSpace'] * 6)
    d.type(str(plc_peers.TYPED))
    d.key('Return')
    desktop.wait_for('%d in the right PLC' % plc_peers.TYPED,
                     lambda: plc_peers.ask(right, 'vw 0') == 'ok %d' % plc_peers.TYPED, 10)
    assert plc_peers.ask(wrong, 'vw 0') == 'ok %d' % plc_peers.OTHER_VALUE, 'the write reached the default box'
    assert plc_peers.ask(wrong, 'received') == 'ok 0', 'the default box passed records on'
    plc_peers.route_line(d, 'box %s:3636' % plc_peers.MODULE_ADDRESS)


desktop.run(journey)
