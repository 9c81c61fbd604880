"""Run the alarms scene from the client: an alarm that the Modbus
stand-in raises is listed in the scene's alarm view, under English
headers beside the scene's English texts, and the alarm window pops up
with it."""
import desktop
import steps


def journey(d):
    win, runtime, modbus = steps.signed_in_scene(d, 'OvenLine', '--alarms', holding={0: 20})
    d.await_text(runtime, 'Oven line', 30)
    # The view's rows above where the alarm window opens, and its header.
    rows = steps.design(0, 106, 800, 94)
    d.await_text(runtime, 'Text', box=rows)
    d.await_text(runtime, 'Status', box=rows)
    d.await_text(runtime, 'Temperature', box=steps.design(0, 50, 800, 56))
    d.grab('alarms-quiet', runtime)
    modbus.send('holding 0 95')
    d.await_text(runtime, 'Oven overheated', 15, box=rows)
    d.await_text(runtime, 'Oven overheated', 15, box=steps.design(200, 200, 560, 240))
    d.grab('alarms', runtime)


desktop.run(journey)
