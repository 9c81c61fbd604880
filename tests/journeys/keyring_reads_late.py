"""A start that signs in by itself with a saved password, where the
desktop's secret store holds the password back (as a keyring waiting to be
unlocked does): the login page shows at once and takes clicks while the
store holds on; once the store gives the password, the client signs in by
itself."""
import glob
import os
import shutil
import sqlite3

import desktop
import steps


def journey(d):
    cloud = d.cloud_standin()
    cloud.send('adduser alice Secret42 alice@example.org')
    bus = d.spawn('store-bus', ['dbus-daemon', '--session', '--nofork', '--nopidfile',
                                '--address=unix:path=' + os.path.join(d.work, 'store-bus'), '--print-address=1'])
    address = bus.lines.get(timeout=10 * desktop.FACTOR)
    store = d.spawn('secret-store', [os.path.join(d.build, 'tools/secret-service-standin/orvo-secret-service-standin'),
                                     '--bus', address], stdin=True)
    store.await_line('ready')

    home = os.path.join(d.work, 'held-home')
    env = d._scratch_env(home)
    env.update(DISPLAY=d.env['DISPLAY'], DBUS_SESSION_BUS_ADDRESS=address)
    folder = os.path.join(d.work, 'held-run')
    os.makedirs(folder)
    shutil.copy(os.path.join(d.build, 'src/app/Src/Orvo'), folder)
    shutil.copy(os.path.join(d.build, 'src/app/Src/data.db'), folder)
    with open(os.path.join(folder, 'network.config'), 'w') as f:
        f.write(desktop.network_config('127.0.0.1', d.port))

    # The first start signs in with Auto Login, which remembers the password.
    first = d.spawn('first-client', ['./Orvo'], env=env, cwd=folder)
    d.client = first.proc.pid
    win = steps.client_window(d)
    steps.login_page(d, win)
    d.type('alice')
    d.key('Tab')
    d.type('Secret42')
    d.click_text(win, 'Auto Login')
    d.key('Return')
    d.await_text(win, 'Logout', 30, steps.TITLE)
    store.await_line('stored')
    steps.quit_client(d, win)
    first.wait()
    caches = glob.glob(os.path.join(d.work, '**', 'HistoryInfo.sqlite'), recursive=True)
    assert len(caches) == 1, 'the client\'s cache: %s' % caches
    with sqlite3.connect(caches[0]) as db:
        saved = db.execute('select userPWD, rememberPWD, autoLogin from UT_LoginInfo where userName = ?',
                           ('alice',)).fetchall()
    assert len(saved) == 1 and saved[0][0] and saved[0][1:] == (1, 1), 'the saved login: %r' % saved

    # The next start: the store holds every read of a secret.
    assert store.send('hold') == 'holding'
    second = d.spawn('second-client', ['./Orvo'], env=env, cwd=folder)
    d.client = second.proc.pid
    win = steps.client_window(d)
    d.await_text(win, 'Remember Password', 30)
    store.await_line('read held', 30)
    d.grab('login-page-password-held', win)
    # The page answers clicks meanwhile: the registration page and back.
    d.click_text(win, 'Register')
    d.await_text(win, 'Submit')
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Remember Password')
    assert second.running(), 'the client ended while the store held the password'
    assert store.send('give') == 'given'
    # The password has come: the client signs in by itself.
    win = steps.client_window(d)
    d.await_text(win, 'Logout', 30, steps.TITLE)
    steps.tab(d, win, 'Device')
    d.await_text(win, 'My Groups')
    d.grab('signed-in-after-held-password', win)


desktop.run(journey)
