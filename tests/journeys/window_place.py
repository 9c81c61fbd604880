"""The client keeps one place on the screen: the login page opens where
the main window was, signing in, Logout and Login again swap the two
windows in place, and neither jumps to the screen's edge."""
import desktop
import steps


def place(win):
    return (win.x, win.y)


def swapped(d, before, wait_for_text, box=None):
    """The client's window once it shows wait_for_text; it must sit where
    the window before it sat."""
    win = steps.client_window(d)
    d.await_text(win, wait_for_text, 30, box)
    now = place(steps.client_window(d))
    assert now == before, 'the window moved from %s to %s' % (before, now)
    return win


def sign_in(d, remembered=False):
    """Into the login page as it opens: the account field has the focus,
    or the password field once the page offers the remembered account."""
    if not remembered:
        d.type('alice')
        d.key('Tab')
    d.type('Secret42')
    d.key('Return')


def log_out(d, win):
    d.click_text(win, 'Logout', box=steps.TITLE)
    d.await_text(win, 'Logout?')
    d.click_text(win, 'OK')


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    d.await_text(win, 'About', 30, steps.TITLE)
    first = place(win)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.click_text(win, 'Login', box=steps.TITLE)
    win = swapped(d, first, 'Remember Password')
    # Signed in where the window manager put the first window: the main
    # window, shown again by its tab switch, comes back to that place.
    sign_in(d)
    win = swapped(d, first, 'Logout', steps.TITLE)
    log_out(d, win)
    win = swapped(d, first, 'Login', steps.TITLE)
    d.click_text(win, 'Login', box=steps.TITLE)
    win = swapped(d, first, 'Remember Password')
    # Away from where the window manager put it, as a user drags it.
    target = (first[0] + 150, first[1] + 40) if first[0] < 600 else (first[0] - 150, first[1] + 40)
    d.xdo('windowmove', win.id, *target)
    desktop.wait_for('the window moved', lambda: place(win) != first, 10)
    first = place(win)
    sign_in(d, remembered=True)
    win = swapped(d, first, 'Logout', steps.TITLE)
    d.grab('signed-in', win)
    log_out(d, win)
    # Signed out, the window is the local one; its Login opens the login
    # page, in the same place.
    win = swapped(d, first, 'Login', steps.TITLE)
    d.click_text(win, 'Login', box=steps.TITLE)
    win = swapped(d, first, 'Remember Password')
    d.grab('logged-out', win)


desktop.run(journey)
