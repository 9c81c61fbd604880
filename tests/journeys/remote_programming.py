"""Start remote programming on the Device tab (its start-all arrow),
relay a datagram each way between the programming software's UDP port
and the stand-in's channel, and end it from the device's menu."""
import socket

import desktop
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    device = d.control('adddevice alice 02-00-00-00-00-01 Press 1').split()[1]
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Device')
    d.await_text(win, 'My Devices(1/1)')
    # The start-all arrow right of the list's title asks for the first
    # local port (20000) and starts every online device from it.
    d.click(win, 310, 138, what='the start-all arrow', w=14, h=16)
    d.await_text(win, 'Input Local Port:')
    d.await_text(win, '20000')
    d.grab('rp-start-all')
    d.click_text(win, 'OK')
    desktop.wait_for('the relay channel to open', lambda: ('open:' + device) in d.control('relaylog'), 15)
    # The programming software's datagram goes through the channel...
    software = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    software.bind(('127.0.0.1', 0))
    software.settimeout(1)

    def relayed():
        software.sendto(bytes.fromhex('5a0102a5'), ('127.0.0.1', 20000))
        return any(e.startswith(device + ':1000:') and e.endswith(':5a0102a5')
                   for e in d.control('relaylog').split()[1:])
    desktop.wait_for("the software's datagram at the relay", relayed, 15, 0.5)
    # ...and the device's answer comes back to the software's port.
    d.control('relaysend %s a55a0304' % device)
    data, _ = desktop.wait_for('the answer at the software', lambda: _receive(software), 10)
    assert data == bytes.fromhex('a55a0304'), 'the software got %s' % data.hex()
    # The device's own menu (a right-click on its row) ends it again: a
    # pop-up over the client's window, its entries drawn on the screen.
    menu = steps.row_menu(d, win, '02-00-00-00-00-01', (0, 150, 400, 200), 'the device menu', 'Information')
    d.grab('device-menu')
    d.click_text(menu, 'End Remote')
    desktop.wait_for('the relay channel to close', lambda: ('close:' + device) in d.control('relaylog'), 15)


def _receive(sock):
    try:
        return sock.recvfrom(2048)
    except socket.timeout:
        return None

desktop.run(journey)
