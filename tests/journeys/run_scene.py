"""Run a cloud scene from the Scene tab, which lists it among a local
scene and one that another account shares (after a look at its row's
right-click menu): the runtime window shows the scene's items with the
Modbus stand-in's values, follows a changed holding register and writes
a typed number back."""
import os

import desktop
import steps


def white_box(image):
    """The box around the picture's white pixels."""
    px = image.load()
    xs, ys = [], []
    for y in range(0, image.height, 2):
        for x in range(0, image.width, 2):
            if px[x, y] == (255, 255, 255):
                xs.append(x)
                ys.append(y)
    assert xs, 'no white field on the screen'
    return (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))


def journey(d):
    os.makedirs(os.path.join(d.home, 'Documents/Projects/Local/Test bench'))
    # The demo scene (as scripts/run-demo.sh shows it): a number field on
    # holding register 0, a red line whose end follows register 1 and a
    # counter, against the Modbus stand-in on 127.0.0.1:1502.
    steps.account_with_scene(d, 'PressLine')
    # bob shares a scene of his with alice: the Scene tab then lists a
    # local, an own and a shared scene.
    d.control('adduser bob Secret43 bob@example.org')
    lift = d.control('addscene bob WarehouseLift ' + os.path.join(d.work, 'scene')).split()[1]
    d.control('share %s alice 1' % lift)
    modbus = d.modbus('127.0.0.1', 1502)
    modbus.send('holding 0 1234')
    modbus.send('holding 1 600')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    for name in ('Test bench', 'PressLine', 'WarehouseLift'):
        d.await_text(win, name, box=(0, 200, 400, 380))
    d.grab('scene-tab', win)
    # The row's right-click menu: a pop-up over the client's window with
    # its entries drawn; Escape closes it.
    steps.row_menu(d, win, 'PressLine', (0, 200, 400, 380), 'the scene menu', 'Delete')
    d.grab('scene-menu')
    d.key('Escape')
    desktop.wait_for('the menu closed', lambda: not [m for m in d.windows(d.client) if m.w < win.w], 10)
    d.click_text(win, 'PressLine', box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', box=steps.TITLE)
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    runtime = d.window('the runtime window', d.client, size=(1280, 800), timeout=30)
    # Not a blank window: the items' white fields, their text and the red line.
    screen = d.await_picture('the scene\'s items', runtime.box(), lambda c: len(desktop.colours(c, 20)) >= 4
                             and desktop.share(c, lambda p: p[0] > 150 and p[1] < 80 and p[2] < 80) > 0.0005, 20)
    # The number field is the white box in the upper half.
    field = white_box(screen.crop((0, 0, screen.width, screen.height // 2)))
    d.await_text(runtime, '1234', 15, box=field)
    d.grab('runtime')
    modbus.send('holding 0 4321')
    x, y, w, h = d.await_text(runtime, '4321', 5, box=field)
    # A number typed into the field reaches the PLC.
    d.click(runtime, x + w // 2, y + h // 2, what='the number field', w=w, h=h)
    d.key('End', *['BackSpace'] * 6)
    d.type('777')
    d.key('Return')
    desktop.wait_for('777 in holding register 0', lambda: modbus.send('holding 0') == 'ok 777', 5)


desktop.run(journey)
