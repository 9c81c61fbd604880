"""A cloud scene whose device list on the service binds a connection the
scene does not have: the alarm scene has connection 0 alone (its list's
"Connection1"), bound to a device, and the service binds connection 1 as
well, as a user reading "Connection1" would. The Connection List names
the scene's one connection and its device, the Alarm Monitor Setting
opens, Run shows the scene, and the client's log says which binding was
left out."""
import os

import desktop
import steps


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    files = os.path.join(d.work, 'scene')
    d.tool('tools/scene-writer/orvo-scene-writer', '--alarms', '--out', files, '--host', '127.0.0.1',
           '--port', '1502')
    scene = d.control('addscene alice OvenLine %s' % files).split()[1]
    welder = d.control('adddevice alice 02-00-00-00-03-01 Welder 1').split()[1]
    mixer = d.control('adddevice alice 02-00-00-00-03-02 Mixer 1').split()[1]
    d.control('scenedevice %s 0 %s' % (scene, welder))
    d.control('scenedevice %s 1 %s' % (scene, mixer))
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    d.click_text(win, 'OvenLine', box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', 30, box=steps.TITLE)
    # The Connection List: the scene's one connection and its device.
    d.click_text(win, 'More', box=steps.TITLE)
    d.click_text(win, 'Device', box=(0, 48, 400, 300))
    d.await_text(win, 'Connection List', 30, steps.TITLE)
    d.await_text(win, 'Connection1', 10, (0, 48, 400, 200))
    d.await_text(win, 'Welder (%s)' % welder, 10, (0, 48, 400, 200))
    d.grab('connection-list', win)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Scene Management', 15, box=steps.TITLE)
    # The monitoring of the bound connection's alarms.
    d.click_text(win, 'Alarm Monitor', box=(0, 48, 400, 500))
    d.await_text(win, 'Alarm Monitor Setting', 30, box=steps.TITLE)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Scene Management', 15, box=steps.TITLE)
    # Run: the scene's screen.
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    runtime = d.window('the runtime window', d.client, size=(1280, 800), timeout=30)
    d.await_text(runtime, 'Oven line', 30)
    log = os.path.join(d.tree, 'run', 'logs', 'logorvo.txt')

    def left_out():
        with open(log, encoding='utf-8', errors='replace') as f:
            return any('has no connection 1' in line and 'left out' in line for line in f)
    desktop.wait_for('the left-out binding in the log', left_out, 10, 0.5)


desktop.run(journey)
