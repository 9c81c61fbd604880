"""A local scene whose one Modbus TCP connection (127.0.0.1:1502) the user
binds to a gateway module found on the LAN ("Local Devices"): Run reaches
the PLC behind the module, through the module, never the Modbus stand-in
at the scene's own address on the PC. The screen shows the module's PLC
value, a typed number reaches that PLC alone, and the log names the route."""
import desktop
import plc_peers
import steps


def journey(d):
    plc_peers.local_scene(d, 'PressLine')
    wrong = plc_peers.standin(d, 'modbus-scene-address', '127.0.0.1', 1502, plc_peers.OTHER_VALUE)
    module, right = plc_peers.lan_module(d, plc_peers.ROUTE_VALUE)
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    plc_peers.bind_lan_module(d, win, 'PressLine')
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    runtime = d.window('the runtime window', d.client, size=(1280, 800), timeout=30)
    plc_peers.check_route(d, runtime, right, wrong)
    plc_peers.route_line(d, 'gateway module')
    assert 'tunnel' in module.send('received'), 'the module saw no tunnel record'


desktop.run(journey)
