"""The switches of the Add Scene page ("Allow to receive files") and of
the Scene Management page ("Auto Run") are drawn, and switching on
"Allow to receive files" makes the client listen on its LAN port."""
import subprocess

import desktop
import steps

# Scene files from panels come in on this UDP port.
LAN_PORT = 4636


def listening(d):
    """Something listens on the port in the journey's namespace, where the
    client is the only program that may."""
    out = subprocess.run(['ss', '-Huln'], stdout=subprocess.PIPE).stdout.decode()
    return any(line.split()[3].endswith(':%d' % LAN_PORT) for line in out.splitlines() if len(line.split()) > 3)


def switch_right_of(d, win, label):
    """The switch drawn in label's row, right of it: its box, or a failure."""
    x, y, w, h = d.await_text(win, label)
    row = (x + w + 10, y - 14, win.w - (x + w + 10) - 4, h + 28)
    crop = d.crop(win.box(*row))
    assert desktop.drawn(crop), 'no switch is drawn in the "%s" row' % label
    # The switch: the box around what differs from the row's ground.
    ground = max(crop.getcolors(crop.width * crop.height))[1]
    px = crop.load()
    pts = [(i, j) for j in range(crop.height) for i in range(crop.width) if not desktop.near(px[i, j], ground, 20)]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return (row[0] + min(xs), row[1] + min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def switched_on(crop):
    """A switch that is on is mostly green."""
    return desktop.share(crop, lambda p: p[1] > 180 and p[0] < 140 and p[2] < 140) > 0.3


def journey(d):
    steps.account_with_scene(d, 'PressLine')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    # Scene Management's "Auto Run".
    d.click_text(win, 'PressLine', box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', box=steps.TITLE)
    ax, ay, aw, ah = switch_right_of(d, win, 'Auto Run')
    d.grab('scene-management', win)
    d.click(win, ax + aw // 2, ay + ah // 2, what='the Auto Run switch', w=aw, h=ah)
    d.await_picture('the Auto Run switch to turn on', win.box(ax, ay, aw, ah), switched_on, 10)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    # The add button right of the search line opens Add Scene.
    d.await_text(win, 'PressLine')
    d.click(win, 381, 170, what='the add button', w=16, h=16)
    sx, sy, sw, sh = switch_right_of(d, win, 'Allow to receive files')
    d.grab('add-scene', win)
    assert not listening(d), 'the client listens on %d before the switch is on' % LAN_PORT
    d.click(win, sx + sw // 2, sy + sh // 2, what='the switch', w=sw, h=sh)
    d.await_picture('the switch to turn on', win.box(sx, sy, sw, sh), switched_on, 10)
    desktop.wait_for('the client to listen on UDP port %d' % LAN_PORT, lambda: listening(d), 10)


desktop.run(journey)
