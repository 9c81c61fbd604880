"""Run the touch panel scene from the client: a touch on the number field
opens the soft numeric keypad on the field's value, the number typed over
it on its keys reaches the Modbus stand-in; the Details button opens the popup window, which its
Close button shuts; Next screen shows the second screen and Back returns."""
from PIL import Image, ImageChops

import desktop
import steps

# The face of the soft keypads' keys (the "windows" style's button colour)
# and the band of a popup screen's title bar.
KEY_FACE = (239, 239, 239)
TITLE_BAR = (58, 135, 255)


def face_shown(d, win, colour, what, least):
    """The box (in the window) of the area drawn in a colour (a keypad's
    face, a title bar's band), once it covers `least` of the window."""
    def look():
        crop = d.crop(win.box())
        face = ImageChops.difference(crop, Image.new('RGB', crop.size, colour)).convert('L')
        box = face.point(lambda v: 255 if v < 3 else 0).getbbox()
        if box and (box[2] - box[0]) * (box[3] - box[1]) >= least * win.w * win.h:
            return (box[0], box[1], box[2] - box[0], box[3] - box[1])
        return None
    return desktop.wait_for(what, look, 10, 0.5)


def read_gone(d, win, phrase, box, what, timeout=10):
    """Waits until phrase is no longer read in the box of the window."""
    desktop.wait_for(what, lambda: not desktop.find_text(d.crop(win.box(*box)), phrase), timeout, 0.5)


def journey(d):
    win, runtime, modbus = steps.signed_in_scene(d, 'Panel', '--touch', holding={0: 250})
    d.await_text(runtime, 'Touch panel', 30)
    d.await_text(runtime, 'Set point')
    x, y, w, h = d.await_text(runtime, '250', 15)
    d.grab('touch-panel', runtime)

    # The number field opens the keypad over the screen: an input line
    # above a grid of five rows of five keys, Enter across the last two of
    # the bottom row.
    d.click(runtime, x + w // 2, y + h // 2, what='the number field', w=w, h=h)
    kx, ky, kw, kh = face_shown(d, runtime, KEY_FACE, 'the numeric keypad', 0.3)
    ex, ey, ew, eh = d.await_text(runtime, 'Enter', box=(kx + kw // 2, ky + kh * 3 // 4, kw // 2, kh // 4))
    column, row = kw // 5, 2 * (ky + kh - (ey + eh // 2))
    gy = ky + kh - 5 * row
    key = lambda r, c: (kx + c * column + column // 2, gy + r * row + row // 2)
    esc = (kx + 4 * column, gy, column, row)
    d.await_text(runtime, 'ESC', box=esc)
    d.grab('numeric-keypad', runtime)
    # The line opens on the field's 250, marked (the selection's blue) for
    # the first key to replace: 4 and 2 make 42, not 25042.
    line = (kx, ky - 8, kw + 16, gy - ky + 8 + row // 3)
    d.await_picture('the line\'s value marked', runtime.box(*line),
                    lambda c: desktop.share(c, lambda p: p[2] > 160 and p[0] < 110 and 90 < p[1] < 180) > 0.01, 10)
    for r, c in ((1, 1), (0, 2)):
        px, py = key(r, c)
        d.click(runtime, px, py, what='the key in row %d, column %d' % (r, c), w=column - 8, h=row - 8)
    d.await_text(runtime, '42', box=line)
    d.click(runtime, ex + ew // 2, ey + eh // 2, what='the Enter key', w=ew, h=eh)
    desktop.wait_for('42 in holding register 0', lambda: modbus.send('holding 0') == 'ok 42', 10)
    read_gone(d, runtime, 'ESC', esc, 'the keypad to close')
    d.await_text(runtime, '42', 10, box=(x - w, y - 8, 3 * w, h + 16))

    # The popup window over the screen, and its Close button.
    d.click_text(runtime, 'Details')
    title = face_shown(d, runtime, TITLE_BAR, "the popup window's title bar", 0.01)
    d.await_text(runtime, 'Pump details', box=title)
    popup = (title[0], title[1], title[2], title[3] * 7)
    d.await_text(runtime, '42', box=popup)
    d.grab('popup', runtime)
    d.click_text(runtime, 'Close', box=popup)
    read_gone(d, runtime, 'Pump details', title, 'the popup to close')

    # The second screen and back.
    d.click_text(runtime, 'Next screen')
    d.await_text(runtime, 'Second screen', 10)
    d.click_text(runtime, 'Back')
    d.await_text(runtime, 'Touch panel', 10)
    d.await_text(runtime, 'Details')

desktop.run(journey)
