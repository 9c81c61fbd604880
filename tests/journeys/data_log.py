"""Run the demo scene from the client and follow its data log: values the
Modbus stand-in holds are logged, the "Data log" button shows them in the
data-log view, and its Export button writes the log as a CSV file into
the folder chosen in the folder dialog (the scene's Logs folder, where it
opens), where the same values are read. The history trend of the log
opens from there and zooms with its keys."""
import os

import desktop
import folder_dialog
import steps


def journey(d):
    win, runtime, modbus = steps.signed_in_scene(d, 'Logger', holding={0: 111, 1: 222})
    d.await_text(runtime, '111', 30)
    # A second value of register 0: a second row of the log.
    modbus.send('holding 0 333')
    d.await_text(runtime, '333', 15)
    d.grab('demo-scene', runtime)

    d.click_text(runtime, 'Data log', box=steps.design(500, 360, 260, 104))
    view = steps.design(10, 10, 780, 390)
    d.await_text(runtime, 'Data Log:', 15, box=view)
    d.await_text(runtime, 'Registers', 15, box=view)
    for value in ('111', '222', '333'):
        d.await_text(runtime, value, 15, box=view)
    d.await_text(runtime, 'register0', box=view)
    d.await_text(runtime, 'register1', box=view)
    d.grab('data-log-view', runtime)

    # The export asks for a folder, opening in the scene's Logs folder.
    d.click_text(runtime, 'Export', box=steps.design(0, 400, 800, 80))
    # The dialog is read where it shows, over the runtime's screen.
    d.await_text(runtime, 'Directory:', 15)
    d.grab('export-folder', runtime)
    folder_dialog.choose(d, runtime)
    d.await_text(runtime, 'The history data file has be saved.', 15)
    d.click_text(runtime, 'OK')

    path = steps.found_file(d, 'datalog_Registers.csv')
    assert os.path.basename(os.path.dirname(path)) == 'Logs', 'the CSV file is not in the Logs folder: %s' % path
    with open(path, encoding='gbk') as f:
        lines = f.read().splitlines()
    print('journey data_log: %s holds %r' % (path, lines), flush=True)
    # An empty first cell, the tag names by value id, an empty last cell.
    assert lines and lines[0] == ',register0,register1,', 'header %r' % (lines[:1],)
    rows = [line.split(',') for line in lines[1:]]
    assert all(len(r) == 3 for r in rows), 'rows %r' % rows
    assert any(r[1] == '111' for r in rows), 'register0 at 111 not exported: %r' % rows
    assert any(r[2] == '222' for r in rows), 'register1 at 222 not exported: %r' % rows
    assert any(r[1] == '333' for r in rows), 'register0 at 333 not exported: %r' % rows
    times = [r[0] for r in rows]
    assert times == sorted(times) and len(set(times)) == len(times), 'times %r' % times

    # The history trend of the same log, with its keys.
    d.click_text(runtime, 'History trend', box=steps.design(0, 400, 800, 80))
    keys = steps.design(0, 400, 800, 80)
    d.await_text(runtime, 'Zoom in', 15, box=keys)
    d.await_text(runtime, 'register0', 15, box=steps.design(10, 10, 780, 390))
    # Register 0's red pen and register 1's blue one are drawn.
    plot = steps.design(40, 10, 750, 240)
    for what, pen in (('red', lambda p: p[0] > 200 and p[1] < 60 and p[2] < 60),
                      ('blue', lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60)):
        d.await_picture('the %s pen drawn' % what, runtime.box(*plot),
                        lambda c, pen=pen: desktop.share(c, pen) > 0.0001, 15)
    before = d.crop(runtime.box(*steps.design(10, 10, 780, 390)))
    d.click_text(runtime, 'Zoom in', box=keys)
    d.await_picture('the trend zoomed in', runtime.box(*steps.design(10, 10, 780, 390)),
                    lambda c: desktop.changed(before, c) > 0.002, 10)
    d.grab('history-trend', runtime)
    d.click_text(runtime, 'Latest', box=keys)
    d.click_text(runtime, 'Back', box=keys)
    d.await_text(runtime, 'Data Log:', 15, box=view)


desktop.run(journey)
