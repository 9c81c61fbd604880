"""A service whose name the resolver answers 5 s late and whose server
address drops every packet: the window answers the user all along. While
a sign-in waits for the name and while it waits for the connect, a click
on the window's close button brings "Sure to quit?" within a bound, and
Cancel takes it away again; a sign-in left alone turns its busy indicator
throughout and ends with the time-out message after the request's own
10 s; once the service lists a server that answers, the sign-in succeeds."""
import os
import subprocess
import time

from PIL import ImageChops

import desktop
import steps

NAME = 'cloud.orvo.test'
# An address behind a link whose far end takes no frame: the SYN of a
# connect goes out and is never answered.
VOID = '10.77.0.1'
# Longest a click may wait for its answer on the screen; a sanitizer tree
# runs slower by its factor.
BOUND = 2.0 * float(os.environ.get('ORVO_TEST_TIMEOUT_FACTOR', '1') or 1)
# The busy indicator's box in the middle of the window.
INDICATOR = (140, 260, 120, 120)


def share_changed(a, b):
    """The share of pixels that differ clearly between two crops."""
    diff = ImageChops.difference(a, b).convert('L').point(lambda v: 255 if v > 24 else 0)
    return diff.histogram()[255] / float(a.width * a.height)


def answer_time(d, win, before, least=0.05):
    """Seconds from now until the window looks other than `before` (more
    than a turn of the busy indicator); fails past 30 s."""
    start = time.monotonic()
    while share_changed(before, d.crop(win.box())) < least:
        if time.monotonic() - start > 30 * desktop.FACTOR:
            raise desktop.JourneyFailed('the window never answered')
    return time.monotonic() - start


def check_answers(d, win, when):
    """The close button's question comes up and Cancel takes it away, each
    within the bound."""
    before = d.crop(win.box())
    steps.close_window(d, win)
    asked = answer_time(d, win, before)
    assert asked <= BOUND, 'the close button was answered after %.1f s %s' % (asked, when)
    d.await_text(win, 'Sure to quit?')
    x, y, w, h = d.await_text(win, 'Cancel')
    before = d.crop(win.box())
    d.xdo('mousemove', win.x + x + w // 2, win.y + y + h // 2)
    d.xdo('click', 1)
    took = answer_time(d, win, before)
    assert took <= BOUND, 'Cancel was answered after %.1f s %s' % (took, when)
    print('answered %s: the close button after %.2f s, Cancel after %.2f s' % (when, asked, took), flush=True)


def connecting_to(address):
    r = subprocess.run(['ss', '-Htn', 'state', 'syn-sent', 'dst', address], stdout=subprocess.PIPE)
    return r.stdout.decode().strip()


def sign_in_failures(log):
    try:
        with open(log, encoding='utf-8', errors='replace') as f:
            return f.read().count('login failed: 255')
    except OSError:
        return 0


def log_in(d, win):
    d.await_text(win, 'Remember Password')
    d.click_text(win, 'Login', box=(0, 250, 400, 70))


def journey(d):
    # The name server of this namespace answers 5 s late; the void swallows.
    resolv = os.path.join(d.work, 'resolv.conf')
    with open(resolv, 'w') as f:
        f.write('nameserver 127.0.0.1\noptions timeout:30 attempts:1\n')
    subprocess.run(['mount', '--bind', resolv, '/etc/resolv.conf'], check=True)
    for argv in (['ip', 'link', 'add', 'orvo-void', 'type', 'veth', 'peer', 'name', 'orvo-void-peer'],
                 ['ip', 'addr', 'add', VOID.rsplit('.', 1)[0] + '.2/24', 'dev', 'orvo-void'],
                 ['ip', 'link', 'set', 'orvo-void', 'up'], ['ip', 'link', 'set', 'orvo-void-peer', 'up'],
                 ['ip', 'neigh', 'add', VOID, 'lladdr', '02:00:00:00:77:01', 'dev', 'orvo-void', 'nud', 'permanent']):
        subprocess.run(argv, check=True)
    dns = d.spawn('dns', ['python3', os.path.join(desktop.SRC, 'tools/dns-standin/dns_standin.py'),
                          '--host', '127.0.0.1', '--port', '53', '--name', NAME + '=127.0.0.1', '--delay', '5'],
                  stdin=True)
    dns.await_line('dns-standin listening on')
    standin = d.cloud_standin()
    assert standin.send('adduser alice Secret42 alice@example.org').startswith('ok')
    # The server the service lists drops the connect's first packet.
    assert standin.send('servers %s:8888' % VOID).startswith('ok')
    client = d.second_client('client', host=NAME)
    d.client = client.proc.pid
    win = steps.client_window(d)
    steps.login_page(d, win)
    d.type('alice')
    d.key('Tab')
    d.type('Secret42')

    # While the name is looked up.
    queries = len([ln for ln in dns.output if ln.startswith('query ' + NAME)])
    d.key('Return')
    desktop.wait_for('the name asked for', lambda: len(
        [ln for ln in dns.output if ln.startswith('query ' + NAME)]) > queries)
    check_answers(d, win, 'while the name was looked up')

    # While the connect waits for an answer that never comes.
    log_in(d, win)
    desktop.wait_for('a connect to the silent server', lambda: connecting_to(VOID), 30)
    check_answers(d, win, 'while the connect waited')

    # Left alone, the sign-in ends when its request times out, the busy
    # indicator turning meanwhile.
    log = os.path.join(d.work, 'client-run', 'logs', 'logorvo.txt')
    failures = sign_in_failures(log)
    box = win.box(*INDICATOR)
    idle = d.crop(box)
    log_in(d, win)
    last = desktop.wait_for('the busy indicator', lambda: (lambda c: c if share_changed(idle, c) > 0.05 else None)(
        d.crop(box)))
    still = start = time.monotonic()
    longest = 0.0
    while sign_in_failures(log) == failures:
        shown = d.crop(box)
        now = time.monotonic()
        longest = max(longest, now - still)
        if share_changed(last, shown) > 0.002:
            last, still = shown, now
        if now - start > 40 * desktop.FACTOR:
            raise desktop.JourneyFailed('the sign-in never ended')
    assert longest <= BOUND, 'the busy indicator stood still for %.1f s' % longest
    print('the sign-in ended after %.1f s, the busy indicator still for %.1f s at most'
          % (time.monotonic() - start, longest), flush=True)
    assert connecting_to(VOID), 'the sign-in ended before the connect gave up'
    d.await_text(win, 'Communication timeout, please check the network.')
    d.click_text(win, 'OK')

    # A server that answers: the sign-in goes through.
    assert standin.send('servers self').startswith('ok')
    log_in(d, win)
    d.await_text(win, 'Logout', 60, steps.TITLE)


desktop.run(journey, mounts=True)
