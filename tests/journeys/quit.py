"""Quitting the client ends scripts/run-client.sh with the client's exit
code, with the stand-in still running and when it stopped first."""
import os
import signal

import desktop
import steps


def stand_in_of(d, script):
    return d.child(script.proc.pid, 'orvo-cloud-standin')


def journey(d):
    for standin_stops_first in (False, True):
        script = d.run_client()
        standin = stand_in_of(d, script)
        win = steps.client_window(d)
        d.await_picture('the client drawn', win.box(*steps.TITLE), desktop.drawn, 30)
        if standin_stops_first:
            os.kill(standin, signal.SIGTERM)
            desktop.wait_for('the stand-in to stop', lambda: not os.path.exists('/proc/%d' % standin))
        steps.quit_client(d, win)
        status = script.wait(30)
        assert status == 0, 'run-client.sh returned %d for a client that quit with 0 (stand-in %s)' % (
            status, 'stopped first' if standin_stops_first else 'running')
        assert not os.path.exists('/proc/%d' % standin) or open('/proc/%d/stat' % standin).read().split()[2] == 'Z', \
            'the stand-in still runs after the script ended'
    # A client that ends otherwise: its status is the script's.
    script = d.run_client()
    steps.client_window(d)
    os.kill(d.client, signal.SIGTERM)
    status = script.wait(30)
    assert status == 128 + signal.SIGTERM, 'run-client.sh returned %d for a client ended by SIGTERM' % status


desktop.run(journey)
