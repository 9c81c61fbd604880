"""A local scene whose one Modbus RTU connection (the box's serial port 1)
the user binds to a gateway module found on the LAN ("Local Devices"):
Run reaches the RTU slave on the module's serial line through the
module's tunnel, never the box at the tunnel's default address, whose own
slave holds another value. The screen shows the module's slave value, a
typed number reaches that slave alone, and the log names the route."""
import subprocess

import desktop
import plc_peers
import steps


def journey(d):
    plc_peers.local_scene(d, 'PressLine', '--serial', '1')
    line, right = plc_peers.serial_line(d, 'module', plc_peers.ROUTE_VALUE)
    module, _ = plc_peers.lan_module(d, None, '--rtu1', line)
    subprocess.run(['ip', 'addr', 'add', '192.168.125.1/32', 'dev', 'lo'], check=True)
    other, wrong = plc_peers.serial_line(d, 'default', plc_peers.OTHER_VALUE)
    plc_peers.remote_box(d, 'default-box', '192.168.125.1', '--allow-remote', '--rtu1', other)
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    plc_peers.bind_lan_module(d, win, 'PressLine')
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    runtime = d.window('the runtime window', d.client, size=(1280, 800), timeout=30)
    # An RTU slave's "accepted" counts the requests it answered.
    plc_peers.check_route(d, runtime, right, wrong)
    plc_peers.route_line(d, 'box %s:3636' % plc_peers.MODULE_ADDRESS)


desktop.run(journey)
