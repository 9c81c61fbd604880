"""Create a group, join it from a second client under another account,
agree to the request, and both see the change."""
import desktop
import steps


def green(crop):
    return desktop.share(crop, lambda p: p[1] > 200 and p[0] < 120 and p[2] < 120) > 0.3


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    d.control('adduser bob Secret43 bob@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.create_group_name(d, win)
    d.type('Assembly')
    d.click_text(win, 'Submit', box=steps.TITLE)
    d.await_text(win, 'ID: 1')
    d.click_text(win, 'OK')
    d.await_text(win, 'Assembly')
    # Bob, on a second client.
    second = d.second_client()
    bwin = steps.client_window(d, second.proc.pid)
    steps.sign_in(d, bwin, 'bob', 'Secret43')
    steps.tab(d, bwin, 'Device')
    d.click_text(bwin, 'My Groups', box=(0, 48, 400, 80))
    d.await_text(bwin, 'No Groups')
    d.click(bwin, 369, 135, what='the add button', w=14, h=14)
    d.click_text(bwin, 'Search Group')
    d.click_text(bwin, 'Group(Exact search)')
    d.type('Assembly')
    d.key('Return')
    # The found group shows the id Create Group showed.
    d.await_text(bwin, 'ID: 1')
    # The green Join bar at the foot of the page (its light text is more
    # than tesseract reads there).
    d.click(bwin, 200, 539, what='the Join button', w=120, h=30,
            shows=green)
    d.await_text(bwin, 'Operation succeeded.')
    d.click_text(bwin, 'OK')
    # Alice is told of the request on her Notify tab.
    steps.tab(d, win, 'Notify')
    d.await_text(win, 'Apply to Join the Group')
    d.grab('notify-tab', win)
    d.click_text(win, 'Apply to Join the Group')
    d.await_text(win, 'Agree/Refuse?')
    d.click(win, 103, 491, what='the Agree button', w=100, h=30, shows=green)
    d.grab('agreed')
    # Bob finds the group among his.
    d.click(bwin, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(bwin, 'Add Group', box=steps.TITLE)
    d.click(bwin, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(bwin, 'My Groups(1)', 20)
    d.await_text(bwin, 'Assembly')
    d.await_text(bwin, 'Operator')
    d.grab('my-groups', bwin)
    # Alice finds bob among its members.
    steps.tab(d, win, 'Device')
    d.click_text(win, 'My Groups', box=(0, 48, 400, 80))
    d.click_text(win, 'Assembly', box=(0, 150, 400, 200))
    d.await_text(win, 'Users(2/2)', 20)
    d.await_text(win, 'bob')
    d.grab('both')
    d.grab('group-screen', win)


desktop.run(journey)
