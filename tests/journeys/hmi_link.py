"""Started by a local HMI program whose listener takes no connect (its
queue is full, so the system drops the client's SYN): the window answers
every click at once while the link's connect waits out its bound."""
import os
import shutil
import socket

import desktop
import steps


def full_listener():
    """A listener on 127.0.0.1 whose queue of connects is full."""
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(0)
    fillers = []
    # A backlog of 0 holds one connect; a second makes sure.
    for _ in range(2):
        c = socket.socket()
        c.setblocking(False)
        try:
            c.connect(listener.getsockname())
        except BlockingIOError:
            pass
        fillers.append(c)
    return listener, fillers


def journey(d):
    d.cloud_standin()
    listener, fillers = full_listener()
    home = os.path.join(d.work, 'hmi-home')
    env = d._scratch_env(home)
    env.update(DISPLAY=d.env['DISPLAY'], DBUS_SESSION_BUS_ADDRESS=d.env['DBUS_SESSION_BUS_ADDRESS'])
    folder = os.path.join(d.work, 'hmi-run')
    os.makedirs(folder)
    shutil.copy(os.path.join(d.build, 'src/app/Src/Orvo'), folder)
    shutil.copy(os.path.join(d.build, 'src/app/Src/data.db'), folder)
    with open(os.path.join(folder, 'network.config'), 'w') as f:
        f.write(desktop.network_config('127.0.0.1', d.port))
    client = d.spawn('hmi-client', ['./Orvo', 'CallOrvoByHMI', '127.0.0.1', str(listener.getsockname()[1])],
                     env=env, cwd=folder)
    d.client = client.proc.pid
    win = steps.client_window(d)
    # From the About page to the login page and into its fields, while the
    # link still waits for its connect (30 s).
    steps.login_page(d, win)
    d.grab('login-page-while-connecting', win)
    log = os.path.join(folder, 'logs', 'logorvo.txt')
    desktop.wait_for('the link to try its connect', lambda: os.path.exists(log) and 'connect to server' in open(
        log, encoding='utf-8', errors='replace').read(), 15)
    steps.close_window(d, win)
    d.await_text(win, 'Sure to quit?')
    for c in fillers:
        c.close()
    listener.close()


desktop.run(journey)
