"""Sign in from the login page; the Device tab lists the account's
devices, and one given to the account meanwhile joins the list. What
the client logged meanwhile names source files as they are called, with
no build paths, no Windows paths and no chatter."""
import os

import desktop
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    d.control('adddevice alice 02-00-00-00-00-01 Press 1')
    d.control('adddevice alice 02-00-00-00-00-02 Oven 1')
    d.control('adddevice alice 02-00-00-00-00-03 Lathe 0')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Device')
    # Two of the three are online.
    d.await_text(win, 'My Devices(2/3)')
    for name in ('Press', 'Oven', 'Lathe', '02-00-00-00-00-01', '02-00-00-00-00-02', '02-00-00-00-00-03',
                 '[Offline]'):
        d.await_text(win, name, 5)
    d.grab('device-tab', win)
    # The service pushes the account's new device; no new sign-in is needed.
    d.control('adddevice alice 02-00-00-00-00-04 Mixer 1')
    d.await_text(win, 'My Devices(3/4)', 15)
    d.await_text(win, 'Mixer')
    log = os.path.join(d.tree, 'run', 'logs', 'logorvo.txt')
    with open(log, encoding='utf-8', errors='replace') as f:
        lines = f.read().splitlines()
    assert any('UserLoginPage.cpp' in line and 'login success!' in line for line in lines), \
        'the sign-in is not in the log under its file\'s name'
    for line in lines:
        for wrong in ('\\src\\', '..\\', '/src/app/', '~~~', '!!!'):
            assert wrong not in line, 'the log carries %r: %s' % (wrong, line)


desktop.run(journey)
