"""Run the alarms scene from the client and look at it as an operator
does: Esc takes the runtime out of full screen and back without a click
into the screen first; "Temperature" ends inside its label, clear of its
number field; the alarm window that an alarm pops up names itself in its
title bar; and once the alarm is acknowledged on the window's button,
its status, "(Came)Acknowledged", is read whole in the alarm view."""
import desktop
import steps

# The band of the alarm window's title bar.
TITLE_BAR = (49, 106, 197)


def full_screen(d, runtime):
    """The runtime window once it covers the screen again."""
    return desktop.wait_for('the runtime full screen', lambda: (lambda g: desktop.Window(
        d, runtime.id, g['Absolute upper-left X'], g['Absolute upper-left Y'], 1280, 800)
        if g.get('state') == 'IsViewable' and (g['Width'], g['Height']) == (1280, 800) else None)(
        d._geometry(runtime.id)), 15)


def leaves_full_screen(d, runtime):
    """Esc, and the runtime is a window under openbox's title bar."""
    d.key('Escape')
    g = desktop.wait_for('the runtime out of full screen', lambda: (lambda g: g if g.get('state') == 'IsViewable'
                                                                     and g['Height'] < 800 else None)(
        d._geometry(runtime.id)), 15)
    framed = desktop.Window(d, runtime.id, g['Absolute upper-left X'], g['Absolute upper-left Y'],
                            g['Width'], g['Height'])
    # openbox may still be moving the window under its frame: the title bar
    # is what lies above the window where it is at each look.
    d.await_text(framed, 'Runtime', box=lambda w: (0, -w.y, w.w, w.y))
    d.grab('alarm-scene-framed')


def label_clear_of_field(d, runtime):
    """The label's text ends before its number field (the white box right
    of it) begins, with the screen's ground between them."""
    row = steps.design(0, 50, 800, 52)
    # The field shows "#####" until the first poll has read the oven's
    # temperature, which takes longer on a busy machine.
    d.await_text(runtime, '20', 30, box=row)
    x, y, w, h = d.await_text(runtime, 'Temperature', box=row)
    shot = d.crop(runtime.box())
    px = shot.load()
    mid = y + h // 2
    white = lambda cx: all(desktop.near(px[cx + i, mid], (255, 255, 255), 6) for i in range(12))
    field = next((cx for cx in range(x, shot.width - 12) if white(cx)), None)
    assert field, 'no number field right of "Temperature"'
    ink = lambda cx: any(sum(px[cx, cy]) < 300 for cy in range(y, y + h))
    last = max(cx for cx in range(x, field) if ink(cx))
    # At least about a space of the label's font (some 11 pixels here).
    clear = field - last - 1
    print('journey alarm_scene: %d pixels between "Temperature" and its field' % clear, flush=True)
    assert clear >= 10, '"Temperature" runs into its number field: %d pixels between them' % clear


def title_band(d, runtime):
    """The box of the alarm window's title band, once it is shown."""
    from PIL import Image, ImageChops

    def look():
        crop = d.crop(runtime.box())
        face = ImageChops.difference(crop, Image.new('RGB', crop.size, TITLE_BAR)).convert('L')
        box = face.point(lambda v: 255 if v < 3 else 0).getbbox()
        if box and box[2] - box[0] > 200 and box[3] - box[1] > 20:
            return (box[0], box[1], box[2] - box[0], box[3] - box[1])
        return None
    return desktop.wait_for("the alarm window's title bar", look, 15, 0.5)


def check_mark(image):
    """The middle of the right-most green check mark in the picture."""
    px = image.load()
    green = [(x, y) for y in range(image.height) for x in range(image.width)
             if px[x, y][1] > 110 and px[x, y][0] < 90 and px[x, y][2] < 90]
    if len(green) < 20:
        return None
    right = max(x for x, _ in green)
    mark = [(x, y) for x, y in green if x > right - 40]
    return (sum(x for x, _ in mark) // len(mark), sum(y for _, y in mark) // len(mark))


def journey(d):
    win, runtime, modbus = steps.signed_in_scene(d, 'OvenLine', '--alarms', holding={0: 20})
    d.await_text(runtime, 'Oven line', 30)
    rows = steps.design(0, 106, 800, 94)
    d.await_text(runtime, 'Status', box=rows)

    # Straight after Run, nothing clicked in the screen: Esc and Esc again.
    leaves_full_screen(d, runtime)
    d.key('Escape')
    runtime = full_screen(d, runtime)
    d.await_text(runtime, 'Oven line', 15)

    label_clear_of_field(d, runtime)
    d.grab('alarm-scene-quiet', runtime)

    # The oven's error pops up the alarm window, its title bar naming it.
    modbus.send('holding 0 95')
    d.await_text(runtime, 'Oven overheated', 15, box=rows)
    bx, by, bw, bh = title_band(d, runtime)
    d.await_text(runtime, 'Alarm', box=(bx, by, bw, bh))
    # Where the scene places the window (560 x 240 at 200, 200).
    window = steps.design(200, 200, 560, 240)
    d.await_text(runtime, 'Oven overheated', box=window)

    # The window's acknowledge button: the single green check mark, the
    # right one of the two in its bottom row.
    bottom = steps.design(200, 400, 560, 40)
    ack = desktop.wait_for('the acknowledge button', lambda: check_mark(d.crop(runtime.box(*bottom))), 10, 0.5)
    d.click(runtime, bottom[0] + ack[0], bottom[1] + ack[1], what='the acknowledge button', w=24, h=24)
    # The window lists errors awaiting acknowledgement: it goes, and the
    # view shows the alarm's new status whole.
    d.await_text(runtime, '(Came)Acknowledged', 15, box=rows)
    d.grab('alarm-scene', runtime)


desktop.run(journey)
