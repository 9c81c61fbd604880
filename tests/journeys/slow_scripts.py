"""Run the touch panel scene with scripts that take the window's time: a
timer whose every run takes 4.9 s, due every 100 ms, and 20,000 one-shot
timers, started by the first value of register 0. The scene's message
names the script, and the operator's clicks still land (its OK, Next
screen, Back, Details and the popup's Close), Escape
takes the runtime out of full screen at once, and Alt+F4 closes it."""
import desktop
import steps


def journey(d):
    win, runtime, modbus = steps.signed_in_scene(d, 'Panel', '--slow-scripts', holding={0: 250})
    d.await_text(runtime, 'Touch panel', 30)
    d.await_text(runtime, '250', 15)
    # The scene's message names the script whose timers were held back.
    d.await_text(runtime, 'images/UserScripts_Slow.js', 30)
    d.grab('slow-scripts-message', runtime)
    d.click_text(runtime, 'OK')
    desktop.wait_for('the message to close',
                     lambda: not desktop.find_text(d.crop(runtime.box()), 'images/UserScripts_Slow.js'), 15, 0.5)
    # Each click may wait for the run it came in to end (4.9 s at most).
    d.click_text(runtime, 'Next screen')
    d.await_text(runtime, 'Second screen', 15)
    d.click_text(runtime, 'Back')
    d.await_text(runtime, 'Touch panel', 15)
    d.click_text(runtime, 'Details')
    # The popup window, with its Close button: the screen has none.
    d.await_text(runtime, 'Close', 15)
    d.grab('slow-scripts-popup', runtime)
    d.click_text(runtime, 'Close')
    desktop.wait_for('the popup to close',
                     lambda: not desktop.find_text(d.crop(runtime.box()), 'Close'), 15, 0.5)
    # Escape and the window's close act whatever the scripts do.
    d.key('Escape')
    desktop.wait_for('the runtime out of full screen', lambda: (lambda g: g.get('state') == 'IsViewable'
                                                                and g['Height'] < 800)(d._geometry(runtime.id)), 5)
    d.key('alt+F4')
    desktop.wait_for('the runtime window to close',
                     lambda: not [w for w in d.windows(d.client) if w.id == runtime.id], 5)


desktop.run(journey)
