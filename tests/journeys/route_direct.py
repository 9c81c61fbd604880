"""A local scene whose one Modbus TCP connection (127.0.0.1:1502) is bound
to nothing, beside a gateway module on the LAN whose PLC also answers on
its own 127.0.0.1:1502: Run reaches the PLC at the scene's address
directly. The screen shows that PLC's value, a typed number reaches it
alone, the module's PLC sees no connection, and the log names the route."""
import desktop
import plc_peers
import steps


def journey(d):
    plc_peers.local_scene(d, 'PressLine')
    right = plc_peers.standin(d, 'modbus-scene-address', '127.0.0.1', 1502, plc_peers.ROUTE_VALUE)
    module, wrong, _ = plc_peers.lan_module(d, plc_peers.OTHER_VALUE)
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    runtime = steps.run_scene(d, win, 'PressLine')
    plc_peers.check_route(d, runtime, right, wrong)
    plc_peers.route_line(d, 'direct to 127.0.0.1:1502')
    assert 'tunnel' not in module.send('received'), 'the module was sent a tunnel record'


desktop.run(journey)
