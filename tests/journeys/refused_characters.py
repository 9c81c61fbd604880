"""A character a field refuses is announced: what typing it shows must
not look the same as typing only the characters the field keeps. The
login page's password field (Tr1al!pass9? keeps Tr1alpass9) and the
Create Group page's name (the space of "Assembly Hall")."""
import desktop
import steps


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


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    d.await_text(win, 'About', 30, steps.TITLE)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.click_text(win, 'Login', box=steps.TITLE)
    d.await_text(win, 'Remember Password')
    d.type('alice')
    d.key('Tab')
    announced(d, win, 'password', 'Tr1alpass9', 'Tr1al!pass9?')
    d.key('ctrl+a', 'BackSpace')
    d.type('Secret42')
    d.key('Return')
    d.await_text(win, 'Logout', 30, steps.TITLE)
    steps.create_group_name(d, win)
    announced(d, win, 'group-name', 'AssemblyHall', 'Assembly Hall')


desktop.run(journey)
