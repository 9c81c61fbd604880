"""The PLCs of the route journeys: one Modbus stand-in at the scene's own
address and one behind the route the binding names, each with a value of
its own, so that the screen and the stand-ins tell which peer a running
scene reached."""
import os
import subprocess

import desktop
import steps

# Holding register 0 of each peer: the scene's number field shows it. The
# right peer holds ROUTE_VALUE, every wrong one OTHER_VALUE.
OTHER_VALUE = 1111
ROUTE_VALUE = 2468
TYPED = 777
MODULE_ADDRESS = '10.99.6.2'


def white_box(image):
    """The box around the picture's white pixels (the number field)."""
    px = image.load()
    xs, ys = [], []
    for y in range(0, image.height, 2):
        for x in range(0, image.width, 2):
            if px[x, y] == (255, 255, 255):
                xs.append(x)
                ys.append(y)
    assert xs, 'no white field on the screen'
    return (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))


def number_field(d, runtime):
    """The box of the demo scene's number field, once the items are drawn."""
    screen = d.await_picture("the scene's items", runtime.box(), lambda c: len(desktop.colours(c, 20)) >= 4, 20)
    return white_box(screen.crop((0, 0, screen.width, screen.height // 2)))


def standin(d, name, host, port, value, prefix=()):
    """A Modbus stand-in on host:port (started under prefix, such as an
    nsenter into another namespace) whose holding register 0 is value."""
    p = d.spawn(name, list(prefix) + [os.path.join(d.build, 'tools/modbus-standin/orvo-modbus-standin'),
                                      '--host', host, '--port', str(port)], stdin=True)
    p.await_line('listening')
    assert ask(p, 'holding 0 %d' % value) == 'ok %d' % value
    return p


def ask(p, line):
    """One control line to a Modbus stand-in; its answer."""
    return p.send(line)


def check_route(d, runtime, right, *wrong):
    """The screen shows the right peer's value, a typed number reaches the
    right peer alone, and no wrong peer ever saw a connection."""
    field = number_field(d, runtime)
    x, y, w, h = d.await_text(runtime, str(ROUTE_VALUE), 30, box=field)
    d.grab('runtime')
    d.click(runtime, x + w // 2, y + h // 2, what='the number field', w=w, h=h)
    d.key('End', *['BackSpace'] * 6)
    d.type(str(TYPED))
    d.key('Return')
    desktop.wait_for('%d in the right PLC' % TYPED, lambda: ask(right, 'holding 0') == 'ok %d' % TYPED, 10)
    for p in wrong:
        assert ask(p, 'holding 0') == 'ok %d' % OTHER_VALUE, 'the write reached %s' % p.name
        assert ask(p, 'accepted') == 'ok 0', '%s saw a connection' % p.name


def route_line(d, text):
    """Waits for the client's log to name the route of connection 0."""
    log = os.path.join(d.tree, 'run', 'logs', 'logorvo.txt')

    def said():
        if not os.path.exists(log):
            return False
        with open(log, encoding='utf-8', errors='replace') as f:
            return any('route:' in line and text in line for line in f)
    desktop.wait_for('the route "%s" in the log' % text, said, 15, 0.5)


def run(argv):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        raise desktop.JourneyFailed('%s: %s' % (' '.join(argv), r.stdout.decode()))


def lan_module(d, plc_value=None, *options):
    """A gateway module stand-in (with options) on a LAN of its own: a
    network namespace joined to the journey's by a veth pair (the PC
    10.99.6.1, the module MODULE_ADDRESS). With plc_value, its PLC is a
    Modbus stand-in holding it on the module's own 127.0.0.1:1502, the
    address the scene names. Returns (the module, its PLC or None)."""
    if plc_value is not None:
        options += ('--plc', '127.0.0.1:1502')
    module = d.spawn('gateway-module', ['unshare', '--net',
                                        os.path.join(d.build, 'tools/gateway-module-standin/orvo-gateway-module-standin'),
                                        '--host', '0.0.0.0', '--allow-remote', '--plc-port', '0', '--name', 'LineModule']
                     + list(options), stdin=True)
    module.await_line('orvo-gateway-module-standin listening', 20)
    pid = module.proc.pid
    inside = ['nsenter', '--net=/proc/%d/ns/net' % pid]
    run(['ip', 'link', 'add', 'lan0', 'type', 'veth', 'peer', 'name', 'lan1', 'netns', str(pid)])
    run(['ip', 'addr', 'add', '10.99.6.1/24', 'dev', 'lan0'])
    run(['ip', 'link', 'set', 'lan0', 'up'])
    # The search is a broadcast to 255.255.255.255: out through the LAN.
    run(['ip', 'route', 'add', 'default', 'dev', 'lan0'])
    run(inside + ['ip', 'link', 'set', 'lo', 'up'])
    run(inside + ['ip', 'addr', 'add', MODULE_ADDRESS + '/24', 'dev', 'lan1'])
    run(inside + ['ip', 'link', 'set', 'lan1', 'up'])
    run(inside + ['ip', 'route', 'add', 'default', 'dev', 'lan1'])
    if plc_value is None:
        return module, None
    return module, standin(d, 'modbus-behind-module', '127.0.0.1', 1502, plc_value, prefix=inside)


def local_scene(d, name, *writer_options):
    """The demo scene as a local scene called name, for 127.0.0.1:1502
    unless writer_options say otherwise."""
    d.tool('tools/scene-writer/orvo-scene-writer', '--out', os.path.join(d.home, 'Documents/Projects/Local', name),
           '--host', '127.0.0.1', '--port', '1502', *writer_options)


def bind_lan_module(d, win, scene):
    """From the Scene tab, binds Connection1 of the local scene listed as
    scene to the module found on the LAN, back to Scene Management."""
    connection_list(d, win, scene)
    d.click_text(win, 'Connection1', box=(0, 48, 400, 200))
    d.await_text(win, 'Local Devices', 15, steps.TITLE)
    # The module's row, found by the search over the LAN.
    d.await_text(win, MODULE_ADDRESS + ':3636', 30, box=(0, 48, 400, 500))
    d.grab('local-devices', win)
    d.click_text(win, 'LineModule', box=(0, 48, 400, 500))
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Connection List', 15, steps.TITLE)
    d.await_text(win, '00-11-22-33-44-55:' + MODULE_ADDRESS + ':3636', 15, (0, 48, 400, 200))
    d.grab('connection-list', win)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Scene Management', 15, box=steps.TITLE)


def connection_list(d, win, scene):
    """From the Scene tab to the Connection List of the scene listed as scene."""
    d.click_text(win, scene, box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', 30, box=steps.TITLE)
    d.click_text(win, 'More', box=steps.TITLE)
    d.click_text(win, 'Device', box=(0, 48, 400, 300))
    d.await_text(win, 'Connection List', 30, steps.TITLE)


def serial_line(d, name, value):
    """A serial line of pseudo-terminals (socat) with a Modbus RTU slave
    (station 1, holding register 0 at value) at one end; returns the path
    of the other end, for a box, and the slave."""
    box_end = os.path.join(d.work, name + '-box')
    plc_end = os.path.join(d.work, name + '-plc')
    d.spawn(name + '-line', ['socat', 'pty,raw,echo=0,link=' + box_end, 'pty,raw,echo=0,link=' + plc_end])
    desktop.wait_for('the serial line %s' % name, lambda: os.path.exists(box_end) and os.path.exists(plc_end), 10)
    p = d.spawn(name + '-slave', [os.path.join(d.build, 'tools/modbus-standin/orvo-modbus-standin'), '--rtu', plc_end],
                stdin=True)
    p.await_line('listening')
    assert ask(p, 'holding 0 %d' % value) == 'ok %d' % value
    return box_end, p


def remote_box(d, name, host, *options):
    """The remote box stand-in on host:3636 with options."""
    box = d.spawn(name, [os.path.join(d.build, 'tools/remote-box-standin/orvo-remotebox-standin'),
                         '--host', host, '--port', '3636'] + list(options))
    box.await_line('listening')
    return box
