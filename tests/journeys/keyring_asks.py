"""Signing in with Remember Password where the desktop's secret store first
asks its user (as gnome-keyring asks for a new keyring's password): the
store stand-in on a bus of its own holds its answer for 30 s. The window
signs in and takes clicks meanwhile; when the question is dismissed, the
login page says the password was not remembered."""
import os
import shutil

import desktop
import steps


def journey(d):
    cloud = d.cloud_standin()
    cloud.send('adduser alice Secret42 alice@example.org')
    bus = d.spawn('store-bus', ['dbus-daemon', '--session', '--nofork', '--nopidfile',
                                '--address=unix:path=' + os.path.join(d.work, 'store-bus'), '--print-address=1'])
    address = bus.lines.get(timeout=10 * desktop.FACTOR)
    store = d.spawn('secret-store', [os.path.join(d.build, 'tools/secret-service-standin/orvo-secret-service-standin'),
                                     '--bus', address, '--ask-ms', '30000'], stdin=True)
    store.await_line('ready')

    home = os.path.join(d.work, 'asked-home')
    env = d._scratch_env(home)
    env.update(DISPLAY=d.env['DISPLAY'], DBUS_SESSION_BUS_ADDRESS=address)
    folder = os.path.join(d.work, 'asked-run')
    os.makedirs(folder)
    shutil.copy(os.path.join(d.build, 'src/app/Src/Orvo'), folder)
    shutil.copy(os.path.join(d.build, 'src/app/Src/data.db'), folder)
    with open(os.path.join(folder, 'network.config'), 'w') as f:
        f.write(desktop.network_config('127.0.0.1', d.port))
    d.client = d.spawn('asked-client', ['./Orvo'], env=env, cwd=folder).proc.pid

    win = steps.client_window(d)
    steps.login_page(d, win)
    d.type('alice')
    d.key('Tab')
    d.type('Secret42')
    d.click_text(win, 'Remember Password')
    d.key('Return')
    # The store asks its user now; the window signs in and answers a click.
    store.await_line('prompt', 30)
    win = steps.client_window(d)
    d.await_text(win, 'Logout', 30, steps.TITLE)
    steps.tab(d, win, 'Device')
    d.await_text(win, 'My Groups')
    assert store.running() and not any(ln in ('stored', 'dismissed') for ln in store.output), \
        'the store answered before the clicks: they proved nothing'
    # The user dismisses the question.
    assert store.send('dismiss') == 'dismissed'
    d.click_text(win, 'Logout', box=steps.TITLE)
    d.await_text(win, 'Logout?')
    d.click_text(win, 'OK')
    win = steps.client_window(d)
    d.click_text(win, 'Login', 30, box=steps.TITLE)
    win = steps.client_window(d)
    d.await_text(win, 'not remembered', 30)
    d.grab('password-not-remembered', win)


desktop.run(journey)
