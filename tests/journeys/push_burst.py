"""A burst of 100,000 system messages from the service: while it is taken
in, every tab switch the user makes shows its tab within 2 s; every push
is acknowledged, and the Notify tab shows the messages, a later one on
top."""
import os
import time

import desktop
import steps

# What a user waits for a tab at most. Sanitizer trees run several times
# slower and scale it; a busy machine does not: the window must keep up.
ANSWER_S = 2.0 * float(os.environ.get('ORVO_TEST_TIMEOUT_FACTOR', '1') or 1)
# The tabs in the order they are switched to, each with a text its page
# shows when idle.
TABS = (('Device', 'My Devices'), ('Settings', 'Language(Click to change)'), ('Scene', 'All Scenes'),
        ('Notify', 'Logout'))


def acknowledged(d):
    return int(d.control('count fffd').split(' ')[1])


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    # Each tab as the idle client shows it: where its button is, and its
    # title bar once shown.
    buttons, titles = {}, {}
    for name, shows in TABS:
        x, y, w, h = d.click_text(win, name, box=steps.TABS)
        buttons[name] = (x + w // 2, y + h // 2)
        d.await_text(win, shows)
        titles[name] = d.crop(win.box(*steps.TITLE))
    d.await_text(win, 'No message yet')
    for a, _ in TABS:
        for b, _ in TABS:
            assert a == b or desktop.changed(titles[a], titles[b]) > 0.01, \
                'the %s and %s tabs cannot be told apart by their title bars' % (a, b)

    def switch(name):
        """Clicks the tab's button; the seconds until its title bar shows."""
        bx, by = buttons[name]
        wx, wy, _, _ = win.box()
        d.xdo('mousemove', wx + bx, wy + by)
        start = time.monotonic()
        d.xdo('click', 1)
        while True:
            took = time.monotonic() - start
            if desktop.changed(d.crop(win.box(*steps.TITLE)), titles[name]) < 0.005:
                return took
            if took > ANSWER_S:
                raise desktop.JourneyFailed('the %s tab did not show within %.1f s of its click during the burst'
                                            % (name, ANSWER_S))
            time.sleep(0.02)

    before = acknowledged(d)
    burst = 100000
    d.control('push-bulk alice 2003 %s %d' % (steps.system_message(1, 'Burst of pushes'), burst))
    # While the burst is taken in, the user goes from tab to tab.
    switches, during, slowest = 0, 0, 0.0
    deadline = time.monotonic() + 120 * desktop.FACTOR
    while True:
        done = acknowledged(d) >= before + burst
        if done and switches >= len(TABS):
            break
        if time.monotonic() > deadline:
            raise desktop.JourneyFailed('%d of %d pushes acknowledged' % (acknowledged(d) - before, burst))
        slowest = max(slowest, switch(TABS[switches % len(TABS)][0]))
        switches += 1
        during += 0 if done else 1
        if switches == 1:
            d.grab('tab-during-burst', win)
    print('%d tab switches, %d during the burst, the slowest answered in %.2f s' % (switches, during, slowest))
    assert during >= 1, 'the burst was over before the first tab switch'
    # Every push is acknowledged: the socket was read all along.
    if TABS[(switches - 1) % len(TABS)][0] != 'Notify':
        switch('Notify')
    d.await_text(win, 'Burst of pushes', 30)
    d.control('push alice 2003 %s' % steps.system_message(2, 'After the burst'))
    d.await_text(win, 'After the burst', 60)
    d.grab('notify-tab-after-burst', win)


desktop.run(journey)
