"""The folder dialog (Qt's own, as the runtime's exports open it), read
where it shows over a window."""
import desktop


def choose(d, win):
    """Clicks the dialog's Choose button once the dialog is shown over the
    window: the button right of the Directory line, above Cancel. Its
    underlined C reads only on the button itself, so the button is read
    in a box of its own above Cancel."""
    d.await_text(win, 'Directory:', 15)
    cx, cy = (lambda b: (b[0] + b[2] // 2, b[1] + b[3] // 2))(d.await_text(win, 'Cancel'))

    def look():
        for dy in (35, 30, 40):
            box = (cx - 50, cy - dy - 15, 100, 30)
            found = desktop.find_text(d.crop(win.box(*box)), 'Choose')
            if found:
                return (box[0] + found[0], box[1] + found[1], found[2], found[3])
        return None
    x, y, w, h = desktop.wait_for('the Choose button above Cancel', look, 15, 0.5)
    d.click(win, x + w // 2, y + h // 2, what='the Choose button', w=w, h=h)
