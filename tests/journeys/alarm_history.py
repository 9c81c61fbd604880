"""Run the alarms scene from the client, raise an alarm and let it go on
the Modbus stand-in, and find it in the alarm log that the "History"
button shows once its refresh key is pressed."""
import desktop
import steps


def journey(d):
    win, runtime, modbus = steps.signed_in_scene(d, 'OvenLine', '--alarms', holding={0: 20, 1: 2})
    d.await_text(runtime, 'Oven line', 30)
    # A warning comes and goes while the first screen is shown.
    modbus.send('holding 1 9')
    rows = steps.design(0, 106, 800, 360)
    d.await_text(runtime, 'Pressure high', 15, box=rows)
    modbus.send('holding 1 2')

    d.click_text(runtime, 'History', box=steps.design(580, 0, 220, 60))
    log = steps.design(20, 20, 760, 370)
    d.await_text(runtime, 'Status', 15, box=log)
    # The log view shows the log as it was read last; its refresh key (the
    # first of the four keys at the view's bottom right) reads it anew.
    x, y, _, _ = steps.design(553, 388, 0, 0)
    d.click(runtime, x, y, what='the refresh key', w=40, h=30)
    d.await_text(runtime, 'Pressure high', 15, box=log)
    d.grab('alarm-history', runtime)
    d.click_text(runtime, 'Back', box=steps.design(0, 390, 800, 90))
    d.await_text(runtime, 'Oven line', 15)


desktop.run(journey)
