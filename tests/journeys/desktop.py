"""A desktop for one journey: the programs a user starts, on a screen of
their own, driven with xdotool and looked at through grabs of the screen.

Each journey runs in a network namespace of its own (only loopback in it),
with Xvfb at 1280x800x24 and openbox, a session bus with an unlocked
gnome-keyring and a scratch HOME. Nothing here creates or calls the
product's classes: it starts scripts/run-client.sh, the built programs and
the stand-ins, and reads what they show and record.

Environment: CI=true turns a journey that cannot run into a failure (it is
skipped otherwise); ORVO_JOURNEY_SHOTS=DIR keeps the named grabs there.
"""
import collections
import hashlib
import os
import queue
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

SKIP = 77
SRC = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))

try:
    from PIL import Image, ImageGrab, ImageOps, features
except ImportError:  # said by cannot_run below
    Image = None

# Waits scale with this, as the suites' waits do under the sanitizers.
# Every wait is a bound, not a pause: a passing journey never waits it out.
# The bounds are three times what a quiet machine needs, since CI runs the
# journeys beside the whole suite (OCR of a screen alone can take seconds
# then), and a sanitizer tree's factor scales them further.
FACTOR = 3 * float(os.environ.get('ORVO_TEST_TIMEOUT_FACTOR', '1') or 1)
INSIDE = 'ORVO_JOURNEY_INSIDE'


class JourneyFailed(Exception):
    pass


def cannot_run(why):
    """Fails under CI=true, skips otherwise."""
    if os.environ.get('CI') == 'true':
        print('journey cannot run: ' + why, flush=True)
        sys.exit(1)
    print('journey skipped: ' + why, flush=True)
    sys.exit(SKIP)


def wait_for(what, condition, timeout=15.0, step=0.1):
    """Polls condition() until it gives a true value; fails after timeout s."""
    deadline = time.monotonic() + timeout * FACTOR
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyFailed('timed out waiting for ' + what)
        time.sleep(step)


class Window:
    """A top-level window: its client area's place on the screen, looked
    up again on each use (openbox may move a window after it is shown)."""

    def __init__(self, desk, wid, x, y, w, h):
        self.desk, self.id, self._x, self._y, self.w, self.h = desk, wid, x, y, w, h

    def _place(self):
        geo = self.desk._geometry(self.id)
        if geo and geo.get('state') == 'IsViewable':
            self._x, self._y = geo['Absolute upper-left X'], geo['Absolute upper-left Y']
        return self._x, self._y

    @property
    def x(self):
        return self._place()[0]

    @property
    def y(self):
        return self._place()[1]

    def box(self, x=0, y=0, w=None, h=None):
        """A rectangle given in the window's own coordinates, on the screen."""
        wx, wy = self._place()
        return (wx + x, wy + y, self.w if w is None else w, self.h if h is None else h)

    def __repr__(self):
        return 'Window(%s at %d,%d %dx%d)' % (self.id, self.x, self.y, self.w, self.h)


class Program:
    """A started program with its output kept in lines."""

    def __init__(self, desk, name, argv, env, cwd=None, stdin=False):
        self.name = name
        self.log = os.path.join(desk.work, name + '.log')
        self.lines = queue.Queue()
        self.output = []
        self.proc = subprocess.Popen(argv, env=env, cwd=cwd, start_new_session=True,
                                     stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        with open(self.log, 'w') as log:
            for raw in self.proc.stdout:
                line = raw.decode('utf-8', 'replace').rstrip('\n')
                log.write(line + '\n')
                log.flush()
                self.output.append(line)
                self.lines.put(line)

    def send(self, line):
        """Sends one line and returns the next line the program answers."""
        while not self.lines.empty():
            self.lines.get_nowait()
        self.proc.stdin.write((line + '\n').encode())
        self.proc.stdin.flush()
        try:
            return self.lines.get(timeout=10 * FACTOR)
        except queue.Empty:
            raise JourneyFailed('%s gave no answer to %r' % (self.name, line))

    def await_line(self, prefix, timeout=15):
        return wait_for('"%s" from %s' % (prefix, self.name),
                        lambda: next((ln for ln in self.output if ln.startswith(prefix)), None), timeout)

    def running(self):
        return self.proc.poll() is None

    def wait(self, timeout=20):
        try:
            return self.proc.wait(timeout * FACTOR)
        except subprocess.TimeoutExpired:
            raise JourneyFailed('%s did not end' % self.name)

    def stop(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()


class Desktop:
    def __init__(self, name, build):
        self.name = name
        self.build = os.path.abspath(build)
        self.work = tempfile.mkdtemp(prefix='journey-%s-' % name)
        self.home = os.path.join(self.work, 'home')
        self.programs = []
        self.shots = os.environ.get('ORVO_JOURNEY_SHOTS')
        self.last = None
        self.env = self._scratch_env(self.home)

    # --- the session ------------------------------------------------------

    def _scratch_env(self, home):
        # The sanitizers' options too: in a sanitizer tree the client and
        # the stand-in take the suite's suppressions and unwinder.
        env = {k: v for k, v in os.environ.items()
               if k in ('PATH', 'LANG', 'LC_ALL', 'CI', 'ORVO_TEST_TIMEOUT_FACTOR', 'TZ',
                        'ASAN_OPTIONS', 'LSAN_OPTIONS', 'UBSAN_OPTIONS', 'TSAN_OPTIONS')}
        runtime = os.path.join(home, '.run')
        for d in ('.config/dunmarsh', '.local/share', '.cache', '.run'):
            os.makedirs(os.path.join(home, d), exist_ok=True)
        os.chmod(runtime, 0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=home + '/.config', XDG_DATA_HOME=home + '/.local/share',
                   XDG_CACHE_HOME=home + '/.cache', XDG_RUNTIME_DIR=runtime)
        # English texts and no update check, as a first start on a fresh
        # machine would show once its language is chosen.
        with open(os.path.join(home, '.config/dunmarsh/Orvo.conf'), 'w') as f:
            f.write('[General]\nlanguage=0\nUpdateOnline=0\n')
        env.update(stall_watch(home))
        return env

    def start(self):
        for tool in ('Xvfb', 'openbox', 'xdotool', 'xwininfo', 'xprop', 'dbus-daemon',
                     'dbus-send', 'gnome-keyring-daemon', 'ss', 'tesseract'):
            if not shutil.which(tool):
                cannot_run('%s is not installed (scripts/packages.txt)' % tool)
        if Image is None:
            cannot_run('python3-pil is not installed')
        if not features.check_feature('xcb'):
            cannot_run('python3-pil cannot grab an X screen (built without XCB)')
        number = None
        for attempt in range(3):
            # Now and then Xvfb fails to hand over its display number on a
            # busy machine; another one is started then.
            number = self._start_xvfb(attempt)
            if number:
                break
        if not number:
            cannot_run('Xvfb did not start (see its log)')
        self.env['DISPLAY'] = ':' + number

        bus = os.path.join(self.work, 'bus')
        dbus = self.spawn('dbus', ['dbus-daemon', '--session', '--nofork', '--nopidfile',
                                   '--address=unix:path=' + bus, '--print-address=1'])
        self.env['DBUS_SESSION_BUS_ADDRESS'] = dbus.lines.get(timeout=10 * FACTOR)
        keyring = self.spawn('keyring', ['gnome-keyring-daemon', '--foreground', '--unlock',
                                         '--components=secrets'], stdin=True)
        keyring.proc.stdin.write(b'orvo-journey')
        keyring.proc.stdin.close()
        wait_for('the X server to take clients', lambda: subprocess.run(
            ['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0, 20)
        openbox = self.spawn('openbox', ['openbox', '--sm-disable'])

        def managed():
            if not openbox.running():
                raise JourneyFailed('openbox ended: ' + ' / '.join(openbox.output))
            return 'window id' in self._run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'])
        wait_for('openbox to manage the screen', managed, 20)
        wait_for('the keyring on the bus', lambda: 'org.freedesktop.secrets' in self._run(
            ['dbus-send', '--session', '--print-reply', '--dest=org.freedesktop.DBus', '/',
             'org.freedesktop.DBus.ListNames']), 20)
        # The daemon takes its name on the bus before it has opened the login
        # keyring with the password it was given; a secret stored before that
        # would need a new keyring, and so a prompt nobody answers.
        wait_for('the login keyring to be open', lambda: 'boolean false' in self._run(
            ['dbus-send', '--session', '--print-reply', '--dest=org.freedesktop.secrets',
             '/org/freedesktop/secrets/aliases/default', 'org.freedesktop.DBus.Properties.Get',
             'string:org.freedesktop.Secret.Collection', 'string:Locked']), 20)

    def _start_xvfb(self, attempt):
        r, w = os.pipe()
        # Only the abstract socket, which is the namespace's own: journeys
        # running at once may well be given the same display number. No reset
        # when the last client leaves (a grab, a check), as a desktop keeps going.
        with open(os.path.join(self.work, 'Xvfb-%d.log' % attempt), 'w') as log:
            xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(w), '-screen', '0', '1280x800x24',
                                     '-nolisten', 'tcp', '-nolisten', 'unix', '-noreset'],
                                    pass_fds=(w,), start_new_session=True,
                                    stdout=subprocess.DEVNULL, stderr=log)
        os.close(w)
        self.programs.append(_Bare('Xvfb', xvfb))
        number = b''
        deadline = time.monotonic() + 20 * FACTOR
        while not number.endswith(b'\n') and time.monotonic() < deadline and xvfb.poll() is None:
            ready, _, _ = select.select([r], [], [], 0.5)
            if ready:
                chunk = os.read(r, 32)
                if not chunk:
                    break
                number += chunk
        os.close(r)
        if xvfb.poll() is not None or not number.strip():
            _Bare('Xvfb', xvfb).stop()
            return None
        return number.decode().strip()

    def _run(self, argv, env=None):
        r = subprocess.run(argv, env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return r.stdout.decode('utf-8', 'replace')

    def spawn(self, name, argv, env=None, cwd=None, stdin=False):
        p = Program(self, name, argv, env or self.env, cwd, stdin)
        self.programs.append(p)
        return p

    def close(self):
        for p in reversed(self.programs):
            p.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    # --- the programs the README starts -----------------------------------

    def run_client(self, port=8888):
        """scripts/run-client.sh on a build folder of its own (the built
        programs linked in), so that its run/ and standin/ are this
        journey's. Returns the script's Program."""
        self.tree = os.path.join(self.work, 'build')
        for rel in ('src/app/Src/Orvo', 'src/app/Src/data.db', 'src/updater/orvoupdate',
                    'tools/cloud-standin/orvo-cloud-standin'):
            real = os.path.join(self.build, rel)
            if os.path.exists(real) and not os.path.lexists(os.path.join(self.tree, rel)):
                os.makedirs(os.path.dirname(os.path.join(self.tree, rel)), exist_ok=True)
                os.symlink(real, os.path.join(self.tree, rel))
        env = dict(self.env, ORVO_BUILD_DIR=self.tree, ORVO_STANDIN_PORT=str(port))
        self.port = port
        script = self.spawn('run-client', ['sh', os.path.join(SRC, 'scripts/run-client.sh')], env=env)
        script.await_line('run-client: stand-in control lines', 20)
        self.client = self.child(script.proc.pid, 'Orvo')
        return script

    def child(self, parent, comm, timeout=20):
        """The pid of parent's child process named comm (as /proc has it)."""
        def look():
            for pid in os.listdir('/proc'):
                try:
                    with open('/proc/%s/stat' % pid) as f:
                        stat = f.read()
                except (OSError, ValueError):
                    continue
                name = stat[stat.index('(') + 1:stat.rindex(')')]
                ppid = int(stat[stat.rindex(')') + 2:].split()[1])
                if ppid == parent and name == comm[:15]:
                    return int(pid)
            return None
        return wait_for('%s under %d' % (comm, parent), look, timeout)

    def control(self, line):
        """One control line to the run script's stand-in, through
        scripts/standin-control.sh as the README gives it; returns the answer."""
        r = subprocess.run(['sh', os.path.join(SRC, 'scripts/standin-control.sh')] + line.split(' '),
                           env=dict(self.env, ORVO_BUILD_DIR=self.tree),
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30 * FACTOR)
        answer = r.stdout.decode().strip()
        if not answer.startswith('ok'):
            raise JourneyFailed('stand-in: %s -> %s' % (line, answer))
        return answer

    def second_client(self, name='second', host='127.0.0.1'):
        """Another Orvo with its own HOME and program folder, against the
        stand-in on host (by its address or a name), on the same screen."""
        home = os.path.join(self.work, name + '-home')
        env = self._scratch_env(home)
        env.update(DISPLAY=self.env['DISPLAY'], DBUS_SESSION_BUS_ADDRESS=self.env['DBUS_SESSION_BUS_ADDRESS'])
        folder = os.path.join(self.work, name + '-run')
        os.makedirs(folder)
        shutil.copy(os.path.join(self.build, 'src/app/Src/Orvo'), folder)
        shutil.copy(os.path.join(self.build, 'src/app/Src/data.db'), folder)
        with open(os.path.join(folder, 'network.config'), 'w') as f:
            f.write(network_config(host, self.port))
        return self.spawn(name, ['./Orvo'], env=env, cwd=folder)

    def cloud_standin(self, port=8888):
        """The cloud stand-in alone on 127.0.0.1, as scripts/run-client.sh
        starts it, its control lines taken on its standard input (send())."""
        data = os.path.join(self.work, 'standin-data')
        os.makedirs(data, exist_ok=True)
        # Its messages to a log of their own, so its output holds only the
        # answers to the lines.
        p = self.spawn('cloud-standin', ['sh', '-c', 'exec "$@" 2>"%s"' % os.path.join(self.work, 'standin.log'), 'sh',
                                         os.path.join(self.build, 'tools/cloud-standin/orvo-cloud-standin'),
                                         '--host', '127.0.0.1', '--port', str(port), '--data', data], stdin=True)
        p.await_line('orvo-cloud-standin listening on')
        self.port = port
        return p

    def modbus(self, host='127.0.0.1', port=1502):
        p = self.spawn('modbus', [os.path.join(self.build, 'tools/modbus-standin/orvo-modbus-standin'),
                                  '--host', host, '--port', str(port)], stdin=True)
        p.await_line('listening')
        return p

    def tool(self, rel, *args):
        r = subprocess.run([os.path.join(self.build, rel)] + list(args), env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60 * FACTOR)
        if r.returncode != 0:
            raise JourneyFailed('%s: %s' % (rel, r.stdout.decode()))
        return r.stdout.decode()

    # --- windows ----------------------------------------------------------

    def windows(self, pid):
        """The visible top-level windows of the program pid."""
        argv = ['xdotool', 'search', '--onlyvisible', '--pid', str(pid)]
        found = []
        for wid in self._run(argv).split():
            geo = self._geometry(wid)
            if geo.get('state') == 'IsViewable' and geo.get('Width', 0) > 50 and geo.get('Height', 0) > 50:
                found.append(Window(self, wid, geo['Absolute upper-left X'], geo['Absolute upper-left Y'],
                                    geo['Width'], geo['Height']))
        return found

    def _geometry(self, wid):
        geo = {}
        for line in self._run(['xwininfo', '-id', wid]).splitlines():
            line = line.strip()
            for key in ('Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height'):
                if line.startswith(key + ':'):
                    geo[key] = int(line.split(':')[1])
            if line.startswith('Map State:'):
                geo['state'] = line.split(':')[1].strip()
        return geo

    def window(self, what, pid, size=None, timeout=20, smaller_than=None):
        """Waits for a visible window of the program pid, of the size (w, h)
        when given (or smaller than it: a menu, a dialog); the largest when
        several are shown."""
        def fits(w):
            if size:
                return (w.w, w.h) == tuple(size)
            return not smaller_than or (w.w < smaller_than[0] and w.h < smaller_than[1])

        def find():
            ws = [w for w in self.windows(pid) if fits(w)]
            return max(ws, key=lambda w: w.w * w.h) if ws else None
        return wait_for(what, find, timeout)

    # --- the screen -------------------------------------------------------

    def grab(self, shot=None, win=None):
        """The whole X screen as a PIL image; kept as JOURNEY-SHOT.png in
        $ORVO_JOURNEY_SHOTS when a name is given (only the window's client
        area when win is given: a picture for the README)."""
        self.last = wait_for('a grab of the screen', self._grab_screen, 10)
        if shot and self.shots:
            os.makedirs(self.shots, exist_ok=True)
            keep = self.last.crop(_corners(win.box())) if win else self.last
            keep.save(os.path.join(self.shots, '%s-%s.png' % (self.name, shot)))
        return self.last

    def _grab_screen(self):
        # One read of the root window, as the screen shows it. Where the
        # screen has several visuals (Xvfb with GLX has hundreds) xwd -root
        # reads the windows one by one and pastes them together; a window's
        # part that another one covers comes back black, and was pasted
        # over what covers it: every pop-up menu over the client.
        try:
            return ImageGrab.grab(xdisplay=self.env['DISPLAY']).convert('RGB')
        except OSError:
            return None

    def crop(self, box, image=None):
        return (image or self.grab()).crop(_corners(box))

    def await_picture(self, what, box, test, timeout=15):
        """Waits until test(crop of box) holds on a grab of the screen."""
        return wait_for(what, lambda: (lambda c: c if test(c) else None)(self.crop(box)), timeout, 0.25)

    def await_text(self, win, phrase, timeout=15, box=None):
        """Waits until phrase is read in the window (or its box); returns
        the phrase's box in the window's coordinates. A box that depends on
        where the window is now is given as a function of the window."""
        seen = []

        def look():
            bx = (box(win) if callable(box) else box) or (0, 0, win.w, win.h)
            crop = self.crop(win.box(*bx))
            found = find_text(crop, phrase)
            if not found:
                seen[:] = [w for w, _ in read_text(crop)]
            return found and (found[0] + bx[0], found[1] + bx[1], found[2], found[3])
        try:
            return wait_for('"%s" on the screen' % phrase, look, timeout, 0.5)
        except JourneyFailed as e:
            raise JourneyFailed('%s (read there: %s)' % (e, ' '.join(seen)))

    def click_text(self, win, phrase, timeout=15, box=None):
        """Clicks the middle of phrase once it is read on the screen: what
        a user sees is what is clicked."""
        x, y, w, h = self.await_text(win, phrase, timeout, box)
        wx, wy, _, _ = win.box()
        self.xdo('mousemove', wx + x + w // 2, wy + y + h // 2)
        self.xdo('click', 1)
        return (x, y, w, h)

    # --- input ------------------------------------------------------------

    def xdo(self, *args):
        subprocess.run(['xdotool'] + [str(a) for a in args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def click(self, win, x, y, shows=None, what='the control', w=40, h=16):
        """Clicks at (x, y) of the window once the area around it shows the
        control: shows(crop) must hold (by default: something is drawn
        there, not a blank area)."""
        self.await_picture(what + ' to be shown', win.box(x - w // 2, y - h // 2, w, h), shows or drawn, 10)
        wx, wy, _, _ = win.box()
        self.xdo('mousemove', wx + x, wy + y)
        self.xdo('click', 1)

    def type(self, text):
        self.xdo('type', '--delay', 40, text)

    def key(self, *keys):
        self.xdo('key', *keys)


class _Bare:
    def __init__(self, name, proc):
        self.name, self.proc = name, proc

    def stop(self):
        Program.stop(self)


def _corners(box):
    x, y, w, h = box
    return (x, y, x + w, y + h)


def network_config(host, port):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<orvoSettings>\n'
            '  <setting key="ServerName" value="%s"/>\n  <setting key="ServerPort" value="%d"/>\n'
            '  <setting key="ServerNameTest" value="%s"/>\n  <setting key="ServerPortTest" value="%d"/>\n'
            '</orvoSettings>\n' % (host, port, host, port))


# --- looking at pictures ---------------------------------------------------

def colours(image, least=1):
    """The colours of the picture with at least `least` pixels each."""
    return {c for n, c in (image.getcolors(image.width * image.height) or []) if n >= least}


def drawn(image):
    """Something is drawn: more than one colour, the second one not a trace."""
    counts = sorted((n for n, _ in image.getcolors(image.width * image.height) or []), reverse=True)
    return len(counts) > 1 and sum(counts[1:]) >= max(4, image.width * image.height // 100)


def share(image, test):
    """The share of the picture's pixels for which test(rgb) holds."""
    total = image.width * image.height
    return sum(n for n, c in image.getcolors(total) if test(c)) / float(total)


def near(c, ref, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(c, ref))


def difference_box(a, b, tolerance=24):
    """The box around the pixels that differ between two crops of one
    size, with their number: (count, (x, y, w, h)); (0, None) if none."""
    pa, pb = a.load(), b.load()
    xs, ys = [], []
    for y in range(a.height):
        for x in range(a.width):
            if not near(pa[x, y], pb[x, y], tolerance):
                xs.append(x)
                ys.append(y)
    if not xs:
        return 0, None
    return len(xs), (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def changed(a, b, tolerance=24):
    """The share of pixels that differ between two crops of one size."""
    pa, pb = a.load(), b.load()
    differ = sum(1 for y in range(a.height) for x in range(a.width)
                 if not near(pa[x, y], pb[x, y], tolerance))
    return differ / float(a.width * a.height)


def see_through(before, after):
    """How much of the page shows through a card drawn over it: before and
    after are the same window without and with the card. The card is the
    changed area's most common light colour; of the pixels where the page
    had something drawn (text, lines, icons) under the card, the share
    that the card shows lightly (not its own colour, not its own darker
    strokes) is returned, with the card's box."""
    from collections import Counter
    pa, pb = before.load(), after.load()
    changed = [(x, y) for y in range(after.height) for x in range(after.width) if pa[x, y] != pb[x, y]]
    if not changed:
        raise JourneyFailed('no card came up')
    card = Counter(pb[p] for p in changed if sum(pb[p]) > 600).most_common(1)[0][0]
    cp = [p for p in changed if pb[p] == card]
    x0, y0 = min(p[0] for p in cp) + 4, min(p[1] for p in cp) + 4
    x1, y1 = max(p[0] for p in cp) - 4, max(p[1] for p in cp) - 4
    page = Counter(pa[x, y] for y in range(y0, y1) for x in range(x0, x1)).most_common(1)[0][0]
    drawn_under = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if not near(pa[x, y], page, 30)]
    shown = [p for p in drawn_under if not near(pb[p], card, 6) and sum(pb[p]) > 600]
    return len(shown) / float(max(1, len(drawn_under))), (x0, y0, x1 - x0, y1 - y0)


def read_text(image, scale=2, light=0, psm=11, pad=0):
    """The words tesseract reads in the picture: [(text, (x, y, w, h))] in
    the picture's coordinates, in reading order. light reads light text
    on coloured ground (a button's, a selection's): what is lighter than
    light (0-255) is made black on white first. psm is tesseract's page layout: 11 text scattered over a page,
    3 columns of it, 6 one block. pad puts a margin of the ground's shade
    around the picture: tesseract misses text that touches the edge of a
    small one."""
    grey = image.convert('L')
    # A wait looks at the same pixels again and again until they change;
    # tesseract reads the same picture the same way every time.
    key = (hashlib.sha1(grey.tobytes()).digest(), grey.size, scale, light, psm, pad)
    if key in _read:
        _read.move_to_end(key)
        return list(_read[key])
    words, whole = _read_text_anew(grey, scale, light, psm, pad)
    if whole:
        _read[key] = words
        if len(_read) > 512:
            _read.popitem(last=False)
    return list(words)


# What tesseract read in the pictures last looked at, the latest last.
_read = collections.OrderedDict()


def _read_text_anew(grey, scale, light, psm, pad):
    if pad:
        grey = ImageOps.expand(grey, border=pad, fill=max(grey.getcolors(1 << 20))[1])
    big = grey.resize((grey.width * scale, grey.height * scale), Image.LANCZOS)
    if light:
        big = big.point(lambda v: 0 if v > light else 255)
    with tempfile.NamedTemporaryFile(suffix='.png') as f:
        big.save(f.name)
        r = subprocess.run(['tesseract', f.name, '-', '--psm', str(psm), 'tsv'],
                           env=dict(os.environ, OMP_THREAD_LIMIT='1'),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    words = []
    for line in r.stdout.decode('utf-8', 'replace').splitlines()[1:]:
        f = line.split('\t')
        if len(f) == 12 and f[11].strip() and float(f[10]) > 30:
            x, y, w, h = (int(v) // scale for v in f[6:10])
            x, y = x - pad, y - pad
            words.append((f[11].strip(), (x, y, w, h)))
    # A run that failed is read again next time.
    return words, r.returncode == 0


def find_text(image, phrase):
    """The box of the words of phrase read one after another in the
    picture, or None."""
    for light, psm, scale, pad in ((0, 11, 2, 0), (245, 3, 2, 0), (200, 3, 2, 0), (0, 6, 2, 0), (200, 6, 2, 0),
                                   (245, 6, 2, 0), (245, 11, 3, 12), (200, 11, 3, 12)):
        found = _find_words(read_text(image, scale, light, psm, pad), phrase)
        if found:
            return found
    return None


def _find_words(words, phrase):
    want = phrase.split()
    for i in range(len(words) - len(want) + 1):
        run = words[i:i + len(want)]
        if all(_same_word(w[0], t) for w, t in zip(run, want)):
            x0 = min(b[0] for _, b in run)
            y0 = min(b[1] for _, b in run)
            x1 = max(b[0] + b[2] for _, b in run)
            y1 = max(b[1] + b[3] for _, b in run)
            return (x0, y0, x1 - x0, y1 - y0)
    return None


def _same_word(read, want):
    strip = lambda s: ''.join(ch for ch in s.lower() if ch.isalnum())
    return strip(read) == strip(want)


# --- the run ----------------------------------------------------------------

def run(journey, mounts=False):
    """Runs journey(desktop) for the script that calls it: python3 SCRIPT
    BUILD_DIR; with mounts, in a mount namespace of its own as well."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    if len(sys.argv) < 2:
        print('usage: %s BUILD_DIR' % sys.argv[0])
        sys.exit(2)
    if os.environ.get(INSIDE) != name:
        # A network namespace of the journey's own: fixed ports and loopback
        # only, whatever else runs on the machine.
        ns = ['unshare', '-n'] if os.geteuid() == 0 else ['unshare', '-U', '-r', '-n']
        if mounts:
            ns.append('-m')
        if not shutil.which('unshare') or subprocess.run(
                ns + [sys.executable, '-c', ''], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL).returncode != 0:
            cannot_run('no network namespace can be made here (%s)' % ' '.join(ns))
        env = dict(os.environ)
        env[INSIDE] = name
        os.execvpe(ns[0], ns + [sys.executable, os.path.abspath(sys.argv[0])] + sys.argv[1:], env)
    if subprocess.run(['ip', 'link', 'set', 'lo', 'up']).returncode != 0:
        cannot_run('loopback cannot be brought up in the namespace')
    desk = Desktop(name, sys.argv[1])
    status = 0
    try:
        desk.start()
        journey(desk)
        failing, tolerated = stall_verdicts(desk.work)
        if tolerated:
            print('journey %s: stalls of the machine\'s load, or in a disk sync or a display round trip '
                  'within %d ms:\n%s' % (name, _stall_ms(TOLERATED_STALL_MS), '\n'.join(tolerated)), flush=True)
        if failing:
            raise JourneyFailed('the window stalled:\n' + '\n'.join(failing))
        print('journey %s passed' % name)
    except (JourneyFailed, AssertionError, subprocess.CalledProcessError) as e:
        status = 1
        print('journey %s FAILED: %s' % (name, e))
        traceback.print_exc()
        print(stall_report(desk.work))
        _keep_failure(desk)
    finally:
        desk.close()
    sys.exit(status)


def stall_watch(home):
    """The environment that has a client started with HOME=home watch its
    window's event loop, writing each stall past 250 ms (scaled as the
    waits are under a sanitizer) to home + '-stalls.txt'."""
    factor = float(os.environ.get('ORVO_TEST_TIMEOUT_FACTOR', '1') or 1)
    return {'ORVO_STALL_WATCH': home.rstrip('/') + '-stalls.txt',
            'ORVO_STALL_WATCH_MS': str(int(250 * max(1.0, factor)))}


# A stall counts what the window's thread spent on a processor or blocked,
# not the time it was ready but the machine's load gave it no processor
# (the watch reads the kernel's account of the thread). The window's thread
# still syncs the client's own settings and cache to the disk, and Qt's
# window system waits for the display server's replies; on a busy disk or a
# loaded display those take longer than 250 ms without any other party
# holding the window. Such a stall is told in the journey's output and fails
# it only past this bound; every other stall fails past the watch's 250 ms.
TOLERATED_STALL_MS = 2000
# The client's own disk work on the window's thread (syncs of its settings
# and cache, removing its scratch copies) and the display's round trips.
_TOLERATED_FRAMES = ('fdatasync', 'fsync', 'unlink', 'rmdir', 'xcb_wait_for_reply')


def _stall_ms(ms):
    factor = float(os.environ.get('ORVO_TEST_TIMEOUT_FACTOR', '1') or 1)
    return int(ms * max(1.0, factor))


def stall_verdicts(work):
    """The stalls the clients' watches recorded below work, as two lists of
    report lines: those that fail the journey and those told only (a disk
    sync or a display round trip in every stack the stall showed, or pages
    read back from disk, ended within TOLERATED_STALL_MS)."""
    failing, tolerated = [], []
    for root, _, files in os.walk(work):
        for f in sorted(files):
            if not f.endswith('-stalls.txt'):
                continue
            stalls = {}
            order = []
            current = None
            with open(os.path.join(root, f)) as r:
                for line in r:
                    line = line.rstrip('\n')
                    m = re.match(r'stall (\d+) (began|ended|still going|earlier)', line)
                    if m:
                        current = stalls.setdefault(m.group(1), {'lines': [], 'stacks': [], 'ms': 0, 'ended': False})
                        if m.group(1) not in order:
                            order.append(m.group(1))
                        n = re.search(r'(?:for|after) (\d+) ms', line)
                        if n:
                            current['ms'] = max(current['ms'], int(n.group(1)))
                        w = re.search(r'waiting for one (\d+) ms', line)
                        if w:
                            current['starved'] = int(w.group(1))
                        p = re.search(r'(\d+) major page faults', line)
                        if p:
                            current['faults'] = int(p.group(1))
                        b = re.search(r'(\d+) bytes read from the disk', line)
                        if b:
                            current['read'] = int(b.group(1))
                        current['ended'] = current['ended'] or m.group(2) == 'ended'
                        if m.group(2) != 'ended':
                            current['stacks'].append([])
                        if m.group(2) == 'earlier':
                            current['earlier'] = current['stacks'][-1]
                    elif current is not None and line.startswith('  ') and current['stacks']:
                        current['stacks'][-1].append(line)
                    if current is not None:
                        current['lines'].append('%s: %s' % (f, _named_frame(line)))
            for key in order:
                st = stalls[key]
                # The time the machine kept the processor from the window's
                # thread is its load, not a wait of the program's.
                counted = st['ms'] - st.get('starved', 0)
                def in_tolerated(stack):
                    return any(any(t in fr for t in _TOLERATED_FRAMES) for fr in stack[:6])
                # The stack taken halfway shows where a thread that moved on
                # by the threshold was waiting.
                own = (st['stacks'] and all(in_tolerated(stack) for stack in st['stacks'])) \
                    or in_tolerated(st.get('earlier', []))
                # A stall in which the thread waited for pages of the program
                # or files to be read back from disk (page faults, or reads
                # that the page cache did not serve) is the disk's.
                own = own or st.get('faults', 0) > 0 or st.get('read', 0) > 0
                if st['ended'] and counted <= _stall_ms(250):
                    tolerated += st['lines']
                elif own and st['ended'] and counted <= _stall_ms(TOLERATED_STALL_MS):
                    tolerated += st['lines']
                else:
                    failing += st['lines']
    return failing, tolerated


def stall_report(work):
    """What the clients' stall watches wrote below work, the frames of
    their stacks named by addr2line where it can; empty without a stall."""
    text = []
    for root, _, files in os.walk(work):
        for f in sorted(files):
            if f.endswith('-stalls.txt'):
                with open(os.path.join(root, f)) as r:
                    text += ['%s: %s' % (f, _named_frame(line.rstrip('\n'))) for line in r]
    return '\n'.join(text)


def _named_frame(line):
    # "  /path/module+0xOFFSET [name]": the name from the module's symbols.
    parts = line.split()
    if not line.startswith('  ') or not parts or '+0x' not in parts[0] or len(parts) > 1:
        return line
    module, offset = parts[0].rsplit('+', 1)
    if not shutil.which('addr2line') or not os.path.exists(module):
        return line
    r = subprocess.run(['addr2line', '-f', '-C', '-e', module, '%x' % max(0, int(offset, 16) - 1)],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    name = r.stdout.decode('utf-8', 'replace').split('\n')[0].strip()
    return line if not name or name == '??' else '%s %s' % (line, name)


def _keep_failure(desk):
    """The screen at the failure and the programs' logs, for a look."""
    keep = os.path.join(os.getcwd(), 'failed', desk.name)
    shutil.rmtree(keep, ignore_errors=True)
    os.makedirs(keep, exist_ok=True)
    try:
        desk.grab().save(os.path.join(keep, 'screen.png'))
    except Exception:
        pass
    for root, _, files in os.walk(desk.work):
        for f in files:
            if f.endswith(('.log', '.out', 'stalls.txt')) or f == 'logorvo.txt':
                shutil.copy(os.path.join(root, f), os.path.join(keep, os.path.basename(root) + '-' + f))
    # Whether the client had ended, hung or was still at work: a black
    # screen alone does not tell.
    client = getattr(desk, 'client', None)
    if client:
        state = 'has ended'
        try:
            with open('/proc/%d/stat' % client) as f:
                state = 'is in state ' + f.read().split(') ', 1)[1].split()[0]
        except OSError:
            pass
        print('journey %s: the client (pid %d) %s' % (desk.name, client, state))
    try:
        with open(os.path.join(keep, 'processes.txt'), 'w') as f:
            subprocess.run(['ps', '-eo', 'pid,ppid,stat,wchan:32,etime,comm'], stdout=f, stderr=subprocess.STDOUT)
    except OSError:
        pass
    print('journey %s: screen and logs kept in %s' % (desk.name, keep))
