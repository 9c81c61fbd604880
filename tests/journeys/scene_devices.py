"""A cloud scene's connection is given one of the account's devices: the
"Remote Devices" chooser draws its rows as the Device tab does (name,
MAC and group readable), and the connection list then names the device
with its id as the device pages show it."""
import desktop
import steps


def journey(d):
    steps.account_with_scene(d, 'PressLine')
    device = d.control('adddevice alice 02-00-00-00-02-01 Welder 1').split()[1]
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    d.click_text(win, 'PressLine', box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', box=steps.TITLE)
    d.click_text(win, 'More', box=steps.TITLE)
    d.click_text(win, 'Device', box=(0, 48, 400, 300))
    d.await_text(win, 'Connection List', 30, steps.TITLE)
    d.click_text(win, 'Connection1', box=(0, 48, 400, 200))
    d.await_text(win, 'Remote Devices', 15, steps.TITLE)
    # All three lines of the row, as the Device tab shows them.
    for text in ('Welder', '02-00-00-00-02-01', 'Group:'):
        d.await_text(win, text, 10, (0, 48, 400, 120))
    d.grab('chooser', win)
    d.click_text(win, 'Welder', box=(0, 48, 400, 120))
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Connection List', 15, steps.TITLE)
    # The device by its name and its full id, not a masked number.
    d.await_text(win, 'Welder (%s)' % device, 15, (0, 48, 400, 200))
    d.grab('connection-list', win)


desktop.run(journey)
