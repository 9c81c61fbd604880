"""A message over a page of rows is opaque on a grab of the X screen
(openbox composites nothing): "Sure to quit?" over the device list."""
import desktop
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    for n, name in enumerate(('Press', 'Oven', 'Lathe', 'Mixer', 'Pump'), 1):
        d.control('adddevice alice 02-00-00-00-00-0%d %s 1' % (n, name))
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Device')
    d.await_text(win, 'My Devices(5/5)')
    before = d.crop(win.box())
    steps.close_window(d, win)
    d.await_text(win, 'Sure to quit?')
    after = d.crop(win.box(), d.grab('sure-to-quit'))
    share, card = desktop.see_through(before, after)
    assert share < 0.1, '%d%% of the rows under the card %s show through it' % (share * 100, card)
    d.click_text(win, 'Cancel')
    d.await_picture('the card gone', win.box(*card), lambda c: desktop.changed(c, before.crop(
        (card[0], card[1], card[0] + card[2], card[1] + card[3]))) < 0.02)


desktop.run(journey)
