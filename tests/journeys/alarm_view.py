"""Run the alarms scene from the client: an alarm that the Modbus
stand-in raises is listed in the scene's alarm view, under English
headers beside the scene's English texts, and the alarm window pops up
with it."""
import desktop
import steps

# Design coordinates of the scene (800 x 480) on the 1280 x 800 runtime.
SCALE = 1.6


def design(x, y, w, h):
    return (int(x * SCALE), int(y * SCALE), int(w * SCALE), int(h * SCALE))


def journey(d):
    steps.account_with_scene(d, 'OvenLine', '--alarms')
    modbus = d.modbus('127.0.0.1', 1502)
    modbus.send('holding 0 20')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    runtime = steps.run_scene(d, win, 'OvenLine')
    d.await_text(runtime, 'Oven line', 30)
    # The view's rows above where the alarm window opens, and its header.
    rows = design(0, 106, 800, 94)
    d.await_text(runtime, 'Text', box=rows)
    d.await_text(runtime, 'Status', box=rows)
    d.await_text(runtime, 'Temperature', box=design(0, 50, 800, 56))
    d.grab('alarms-quiet', runtime)
    modbus.send('holding 0 95')
    d.await_text(runtime, 'Oven overheated', 15, box=rows)
    d.await_text(runtime, 'Oven overheated', 15, box=design(200, 200, 560, 240))
    d.grab('alarms', runtime)


desktop.run(journey)
