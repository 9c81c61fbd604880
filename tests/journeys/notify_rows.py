"""Ten notifications on the Notify tab, scrolled to the end, in English
and in Chinese: the last row shows whole above the tab bar, and nothing of
the rows shows through the bar."""
import desktop
import steps

# The Scene and Device buttons of the tab bar: the same whether the
# Settings or the Notify tab is shown (the Notify button carries the
# unread count, the shown tab's button its colour).
LEFT_OF_BAR = (0, steps.TABS[1], 200, steps.TABS[3])
ABOVE_BAR = (0, steps.TITLE[3], 400, steps.TABS[1] - steps.TITLE[3])


def scroll_to_end(d, win):
    wx, wy, _, _ = win.box()
    d.xdo('mousemove', wx + 200, wy + 300)
    for _ in range(12):
        d.xdo('click', 5)


def last_row_above_bar(d, win, bare, language):
    """The oldest message read whole above the bar, and the bar as bare
    as on the Settings tab."""
    d.await_text(win, 'Message 1', 15, box=ABOVE_BAR)

    def bar_bare():
        crop = d.crop(win.box(*LEFT_OF_BAR))
        return crop if desktop.changed(crop, bare) < 0.002 else None
    try:
        desktop.wait_for('the tab bar without rows behind it (%s)' % language, bar_bare, 5)
    except desktop.JourneyFailed:
        d.grab('rows-through-tab-bar-%s' % language, win)
        raise
    d.grab('notify-tab-end-%s' % language, win)


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    for i in range(1, 11):
        d.control('push alice 2003 %s' % steps.system_message(i, 'Message %d' % i))
    steps.tab(d, win, 'Settings')
    d.await_text(win, 'Language(Click to change)')
    bare = d.crop(win.box(*LEFT_OF_BAR))
    x, y, w, h = d.click_text(win, 'Notify', box=steps.TABS)
    notify = (x + w // 2, y + h // 2)
    d.await_text(win, 'Message 10')
    scroll_to_end(d, win)
    last_row_above_bar(d, win, bare, 'english')

    # The same in Chinese, switched to on the Settings tab; the tab
    # buttons stay where they were.
    steps.tab(d, win, 'Settings')
    d.click_text(win, 'Language(Click to change)')
    d.await_picture('the tab bar in Chinese', win.box(*LEFT_OF_BAR),
                    lambda crop: desktop.changed(crop, bare) > 0.01, 15)
    bare = d.crop(win.box(*LEFT_OF_BAR))
    d.click(win, notify[0], notify[1], what='the Notify tab button')
    d.await_text(win, 'System Message')
    scroll_to_end(d, win)
    last_row_above_bar(d, win, bare, 'chinese')


desktop.run(journey)
