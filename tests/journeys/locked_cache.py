"""Another program holds the client's local cache locked (BEGIN EXCLUSIVE)
for 30 s while the service pushes messages: the window keeps answering
(a tab switch shows its tab within 2 s), the Notify tab says that another
program holds the message store, nothing is acknowledged while the lock
lasts, and once it is gone every push is stored, acknowledged and shown.
A group made meanwhile shows at once and is in the cache once the lock is
gone."""
import glob
import os
import sqlite3
import subprocess
import sys
import time

import desktop
import steps

ANSWER_S = 2.0 * float(os.environ.get('ORVO_TEST_TIMEOUT_FACTOR', '1') or 1)
HOLD_S = 30
# The other program: takes the lock, says so, holds it, lets it go.
HOLDER = r'''
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], timeout=30, isolation_level=None)
db.execute('BEGIN EXCLUSIVE')
print('locked', flush=True)
time.sleep(float(sys.argv[2]))
db.execute('COMMIT')
print('released', flush=True)
'''


def acknowledged(d):
    return int(d.control('count fffd').split(' ')[1])


def cached_groups(path):
    db = sqlite3.connect(path, timeout=10)
    try:
        return [r[0] for r in db.execute('select groupName from DT_GroupInfo')]
    finally:
        db.close()


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Notify')
    d.await_text(win, 'No message yet')
    caches = glob.glob(os.path.join(d.work, '**', 'HistoryInfo.sqlite'), recursive=True)
    assert len(caches) == 1, 'the client\'s cache: %s' % caches

    before = acknowledged(d)
    holder = subprocess.Popen([sys.executable, '-c', HOLDER, caches[0], str(HOLD_S)], stdout=subprocess.PIPE)
    try:
        assert holder.stdout.readline() == b'locked\n', 'the other program did not take the lock'
        locked_at = time.monotonic()
        burst = 2000
        d.control('push-bulk alice 2003 %s %d' % (steps.system_message(1, 'Pushed while locked'), burst))
        d.await_text(win, 'Another program', HOLD_S / 2)
        d.grab('notify-tab-cache-locked', win)
        # The window answers meanwhile.
        start = time.monotonic()
        steps.tab(d, win, 'Device')
        d.await_text(win, 'My Devices', ANSWER_S)
        steps.tab(d, win, 'Notify')
        d.await_text(win, 'Another program', ANSWER_S)
        print('the tabs answered in %.2f s while the cache was locked' % (time.monotonic() - start))
        # One of the client's own writes while the lock lasts.
        steps.create_group_name(d, win)
        d.type('Assembly')
        d.click_text(win, 'Submit', box=steps.TITLE)
        d.await_text(win, 'ID: 1')
        d.click_text(win, 'OK')
        d.await_text(win, 'Assembly')
        assert holder.poll() is None, 'the lock ended before the group was made'
        assert 'Assembly' not in cached_groups(caches[0]), 'written through the lock'
        if holder.poll() is None:
            assert acknowledged(d) == before, 'pushes acknowledged while the cache was locked'
        assert time.monotonic() - locked_at < HOLD_S, 'the window did not answer before the lock ended'
        holder.wait(HOLD_S + 30)
    finally:
        if holder.poll() is None:
            holder.kill()
    desktop.wait_for('every push acknowledged', lambda: acknowledged(d) >= before + burst, 60 * desktop.FACTOR)
    desktop.wait_for('the group in the cache', lambda: 'Assembly' in cached_groups(caches[0]), 30)
    steps.tab(d, win, 'Notify')
    d.await_text(win, 'Pushed while locked', 30)
    d.grab('notify-tab-after-lock', win)


desktop.run(journey)
