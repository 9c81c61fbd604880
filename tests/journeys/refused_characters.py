"""A character a field refuses is announced: typing Tr1al!pass9? into the
login page's password field must not look the same as typing the
Tr1alpass9 it keeps."""
import desktop
import steps


def more_than_a_caret(kept, typed):
    count, box = desktop.difference_box(kept, typed)
    return count > 40 and box[2] > 6


def journey(d):
    d.run_client()
    win = steps.client_window(d)
    d.await_text(win, 'About', 30, steps.TITLE)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.click_text(win, 'Login', box=steps.TITLE)
    d.await_text(win, 'Remember Password')
    d.type('alice')
    d.key('Tab')
    d.type('Tr1alpass9')
    # What the field shows of the characters it keeps (the caret may blink).
    kept = d.crop(win.box(), d.grab('password-kept'))
    d.key('ctrl+a', 'BackSpace')
    d.type('Tr1al!pass9?')
    d.await_picture('the refused "!" and "?" to be announced (or taken)', win.box(),
                    lambda typed: more_than_a_caret(kept, typed), 5)
    d.grab('password-refused')


desktop.run(journey)
