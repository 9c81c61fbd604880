"""Run a local recipe scene whose runtime.db holds 200,000 rows more in
each table (recipes, elements, data records, groups, authorizations and
users): the recipe view's first screen shows the scene's own recipe, a
data record chosen from its list shows its values, and the user view asks
for a logon with the scene's users, while the window answers all along (a client that reads such tables whole at the scene's
start stalls for seconds there)."""
import os
import time

import desktop
import steps

# Enough rows that reading the tables whole at the start holds the window
# for seconds; few enough to be written in a few.
ROWS = 200000


def journey(d):
    folder = os.path.join(d.home, 'Documents/Projects/Local/Bakery')
    began = time.monotonic()
    d.tool('tools/scene-writer/orvo-scene-writer', '--recipes', '--rows', str(ROWS), '--out', folder)
    print('journey large_recipes: %d rows a table written in %.1f s' % (ROWS, time.monotonic() - began), flush=True)
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    # Run, as steps.run_scene clicks it; the runtime window is bound to show
    # within a few seconds, as it does with the scene's tables small.
    d.click_text(win, 'Bakery', box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', 30, box=steps.TITLE)
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    began = time.monotonic()
    runtime = d.window('the runtime window within a few seconds of Run', d.client, size=(1280, 800), timeout=5)
    shown = time.monotonic() - began
    view = steps.design(10, 10, 470, 460)
    # The first screen: the scene's recipe and its elements' defaults.
    d.await_text(runtime, 'Bread dough', 20, box=view)
    print('journey large_recipes: the runtime window shown %.1f s and its first screen read %.1f s after Run'
          % (shown, time.monotonic() - began), flush=True)
    d.await_text(runtime, 'Flour', box=view)
    d.await_text(runtime, '500', box=view)
    d.grab('large-recipes', runtime)

    # A record chosen from the data record list shows its values.
    top = steps.design(10, 10, 470, 80)
    d.await_text(runtime, 'Data record name:', box=top)
    d.click(runtime, *(lambda b: (b[0] + b[2] * 6 // 10, b[1] + b[3] * 3 // 4))(top),
            what='the data record list', w=60, h=20)
    d.click_text(runtime, 'Wholemeal')
    d.await_text(runtime, '450', 15, box=view)
    d.await_text(runtime, '350', box=view)

    # The user view's row for a new user, with nobody logged on, asks for a
    # logon: the dialog offers the scene's first user and is cancelled.
    users = steps.design(490, 10, 300, 380)
    d.await_text(runtime, 'Password', box=users)
    # Its cells are empty: the look takes in the grid lines around them.
    d.click(runtime, *steps.design(640, 57, 0, 0)[:2], what="the user view's new row", w=200, h=40)
    d.key('Return')
    d.await_text(runtime, 'User logon', 15)
    d.await_text(runtime, 'Admin', 15)
    d.grab('large-recipes-logon', runtime)
    d.click_text(runtime, 'Cancel')
    desktop.wait_for('the logon dialog to close',
                     lambda: not desktop.find_text(d.crop(runtime.box()), 'User logon'), 15, 0.5)


desktop.run(journey)
