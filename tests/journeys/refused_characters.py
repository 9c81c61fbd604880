"""A character a field refuses is announced: what typing it shows must
not look the same as typing only the characters the field keeps. The
login page's password field (Tr1al!pass9? keeps Tr1alpass9) and the
Create Group page's name (the space of "Assembly Hall"). Text that
arrives without a key is announced too: a paste from the field's own
menu (the login page's account) and a middle-click paste of the X
selection (the group name). On the Register page
the notice leaves the field below it readable."""
import shutil

import desktop
import steps

NOTICE = 'cannot be used here'


def more_than_a_caret(kept, typed):
    count, box = desktop.difference_box(kept, typed)
    return count > 40 and box[2] > 6


def announced(d, win, shot, kept_text, typed_text):
    """Types kept_text, then typed_text in its place, into the focused
    field; the screen must then show more than the kept text did."""
    d.type(kept_text)
    # What the field shows of the characters it keeps (the caret may blink).
    kept = d.crop(win.box(), d.grab(shot + '-kept'))
    d.key('ctrl+a', 'BackSpace')
    d.type(typed_text)
    d.await_picture('the refused characters of %r to be announced (or taken)' % typed_text, win.box(),
                    lambda typed: more_than_a_caret(kept, typed), 5)
    d.grab(shot + '-refused')


def put_away(d, win):
    """Clicks the notice, which puts it away, and waits until it has gone."""
    x, y, w, h = d.await_text(win, NOTICE, 5)
    shown = d.crop(win.box(x, y, w, h))
    d.click(win, x + w // 2, y + h // 2, what='the notice', w=w, h=h)
    d.await_picture('the notice put away', win.box(x, y, w, h), lambda c: desktop.changed(shown, c) > 0.1, 5)


def select(d, which, text):
    """Makes text the X selection `which` (clipboard or primary), held by
    xclip as another program would hold it."""
    holder = d.spawn('xclip-' + which, ['xclip', '-quiet', '-selection', which, '-i'], stdin=True)
    holder.proc.stdin.write(text.encode())
    holder.proc.stdin.close()
    desktop.wait_for('%s to hold %r' % (which, text), lambda: d._run(
        ['xclip', '-o', '-selection', which]) == text, 10)
    return holder


def field_middle(d, win, phrase, box=None):
    x, y, w, h = d.await_text(win, phrase, box=box)
    wx, wy, _, _ = win.box()
    return wx + x + w // 2, wy + y + h // 2


def menu_paste(d, win, at, text):
    """Pastes text into the field at the screen point `at` through the
    field's right-click menu."""
    holder = select(d, 'clipboard', text)
    d.xdo('mousemove', *at)
    d.xdo('click', 3)
    menu = d.window('the field\'s menu', d.client, smaller_than=(win.w, win.h))
    d.await_picture('the menu drawn', menu.box(), desktop.drawn)
    d.click_text(menu, 'Paste')
    return holder


def middle_paste(d, at, text):
    holder = select(d, 'primary', text)
    d.xdo('mousemove', *at)
    d.xdo('click', 2)
    return holder


def journey(d):
    if not shutil.which('xclip'):
        desktop.cannot_run('xclip is not installed (scripts/packages.txt)')
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    d.await_text(win, 'About', 30, steps.TITLE)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.click_text(win, 'Login', box=steps.TITLE)
    d.await_text(win, 'Remember Password')

    # The Register page: the notice of the password field must not hide
    # the field below it.
    d.click_text(win, 'Register')
    d.await_text(win, 'Register', box=steps.TITLE)
    d.click_text(win, 'Password(6~20 characters)')
    d.type('ab!')
    d.await_text(win, NOTICE, 5)
    d.await_text(win, 'Verify Password', 2)
    d.grab('register-notice', win)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Remember Password')

    d.click_text(win, 'Account')
    d.type('alice')
    d.key('Tab')
    announced(d, win, 'password', 'Tr1alpass9', 'Tr1al!pass9?')
    put_away(d, win)
    # Pasted from the account field's own menu, without a key (the
    # password fields have no menu).
    account = field_middle(d, win, 'alice')
    d.xdo('mousemove', *account)
    d.xdo('click', 1)
    d.key('ctrl+a', 'BackSpace')
    holder = menu_paste(d, win, account, 'ali ce')
    d.await_text(win, NOTICE, 5)
    d.grab('account-menu-paste', win)
    holder.stop()
    d.xdo('mousemove', *account)
    d.xdo('click', 1)
    d.key('ctrl+a', 'BackSpace')
    d.type('alice')
    d.key('Tab')
    d.key('ctrl+a', 'BackSpace')
    d.type('Secret42')
    d.key('Return')
    d.await_text(win, 'Logout', 30, steps.TITLE)

    steps.create_group_name(d, win)
    at = field_middle(d, win, 'Group name(5~15 characters)')
    announced(d, win, 'group-name', 'AssemblyHall', 'Assembly Hall')
    put_away(d, win)
    d.xdo('mousemove', *at)
    d.xdo('click', 1)
    d.key('ctrl+a', 'BackSpace')
    # The X selection, pasted with the middle button.
    holder = middle_paste(d, at, 'Assembly Hall')
    d.await_text(win, NOTICE, 5)
    d.grab('group-name-middle-paste', win)
    holder.stop()


desktop.run(journey)
