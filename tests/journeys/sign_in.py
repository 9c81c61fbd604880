"""Sign in from the login page; the Device tab lists the account's
devices, and one given to the account meanwhile joins the list."""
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


desktop.run(journey)
