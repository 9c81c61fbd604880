"""A newer version on the update endpoint: the client asks before it
installs anything. "Later" keeps it running with nothing fetched or
copied; at the next start "Update" has orvoupdate put the new file in
place. A signed list that would put a file outside the program folder
offers nothing, even as a mandatory update."""
import base64
import hashlib
import os
import shutil
import subprocess
import sys

import desktop
import steps

BASE = '/version_orvo_win/'
NEW_FILE = b'notes of the new version\n'


class Endpoint:
    """tools/update-standin on loopback, serving a signed version.xml."""

    def __init__(self, d):
        self.d = d
        self.root = os.path.join(d.work, 'endpoint')
        self.dir = self.root + BASE
        os.makedirs(self.dir)
        self.key = os.path.join(d.work, 'update-key.pem')
        self.openssl('genpkey', '-algorithm', 'ed25519', '-out', self.key)
        der = self.openssl('pkey', '-in', self.key, '-pubout', '-outform', 'DER')
        self.public_key = base64.b64encode(der[-32:]).decode()
        self.p = d.spawn('update-standin', [sys.executable, os.path.join(desktop.SRC, 'tools/update-standin/update_standin.py'),
                                            '--host', '127.0.0.1', '--port', '0', '--root', self.root], stdin=True)
        line = self.p.await_line('update-standin listening on')
        self.url = 'http://%s%s' % (line.rsplit(' ', 1)[1], BASE)

    def openssl(self, *args):
        r = subprocess.run(['openssl'] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise desktop.JourneyFailed('openssl %s: %s' % (args[0], r.stderr.decode()))
        return r.stdout

    def publish(self, level, oldpath):
        """Version 600 with one plain file, signed."""
        with open(self.dir + 'notes.txt', 'wb') as f:
            f.write(NEW_FILE)
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<versions>\n'
               '<ver vernum="600" allfilesize="%d" level="%d">\n<desc>Faster start</desc>\n'
               '<file type="file" url="notes.txt" oldpath="%s" size="%d" sha256="%s"/>\n'
               '</ver>\n</versions>\n' % (len(NEW_FILE), level, oldpath, len(NEW_FILE),
                                          hashlib.sha256(NEW_FILE).hexdigest()))
        with open(self.dir + 'version.xml', 'w') as f:
            f.write(xml)
        self.openssl('pkeyutl', '-sign', '-inkey', self.key, '-rawin', '-in', self.dir + 'version.xml',
                     '-out', self.dir + 'version.xml.sig')
        self.control('reset')

    def control(self, line):
        answer = self.p.send(line)
        if not answer.startswith('ok'):
            raise desktop.JourneyFailed('update stand-in: %s -> %s' % (line, answer))
        return answer

    def requests(self, name):
        return int(self.control('requests ' + BASE + name).split()[1])


class Client:
    """The built client and updater in a program folder of their own, with
    automatic updates on and the endpoint in network.config."""

    def __init__(self, d, endpoint):
        self.d = d
        self.folder = os.path.join(d.work, 'program')
        os.makedirs(self.folder)
        for rel in ('src/app/Src/Orvo', 'src/app/Src/data.db', 'src/updater/orvoupdate'):
            shutil.copy(os.path.join(d.build, rel), self.folder)
        with open(os.path.join(self.folder, 'network.config'), 'w') as f:
            f.write(desktop.network_config('127.0.0.1', 8888).replace(
                '</orvoSettings>',
                '  <setting key="UpdateBaseUrl" value="%s"/>\n  <setting key="UpdatePublicKey" value="%s"/>\n'
                '</orvoSettings>' % (endpoint.url, endpoint.public_key)))
        with open(os.path.join(d.home, '.config/dunmarsh/Orvo.conf'), 'w') as f:
            f.write('[General]\nlanguage=0\nUpdateOnline=1\n')
        self.starts = 0

    def start(self):
        self.starts += 1
        self.p = self.d.spawn('client-%d' % self.starts, ['./Orvo'], cwd=self.folder)
        self.d.client = self.p.proc.pid
        return steps.client_window(self.d, self.p.proc.pid)

    def log_has(self, text):
        try:
            with open(os.path.join(self.folder, 'logs/logorvo.txt'), encoding='utf-8', errors='replace') as f:
                return text in f.read()
        except OSError:
            return False

    def installed(self):
        path = os.path.join(self.folder, 'notes.txt')
        if not os.path.exists(path):
            return None
        with open(path, 'rb') as f:
            return f.read()

    def downloaded(self):
        temp = os.path.join(self.folder, 'updateTemp')
        return sorted(os.listdir(temp)) if os.path.isdir(temp) else []


def question_gone(d, win):
    return not desktop.find_text(d.crop(win.box()), 'Find a new version')


def journey(d):
    if not shutil.which('openssl'):
        desktop.cannot_run('openssl is not installed (scripts/packages.txt)')
    endpoint = Endpoint(d)
    client = Client(d, endpoint)

    # A mandatory update whose file would land outside the program folder:
    # refused whole, with the warning in the log; no question, no quitting.
    endpoint.publish(1, '../../escape')
    win = client.start()
    desktop.wait_for('the signature to be fetched', lambda: endpoint.requests('version.xml.sig') > 0, 30)
    desktop.wait_for('the refusal in the log', lambda: client.log_has('outside the program folder'), 30)
    assert client.p.running(), 'the client ended after a refused update list'
    assert question_gone(d, win), 'a refused update list was offered'
    assert endpoint.requests('notes.txt') == 0 and client.downloaded() == []
    d.grab('refused-list', win)
    steps.quit_client(d, win)
    client.p.wait(30)

    # An ordinary update: the question stays until it is answered.
    endpoint.publish(0, '')
    win = client.start()
    d.await_text(win, 'Find a new version', 30)
    for button in ('Update', 'Later', 'Never'):
        d.await_text(win, button, 5)
    d.grab('question', win)
    d.click_text(win, 'Later')
    desktop.wait_for('the question to close', lambda: question_gone(d, win), 15)
    assert client.p.running(), 'the client ended after Later'
    steps.client_window(d, client.p.proc.pid, 5)
    # The client answers, and automatic updates are still on.
    steps.tab(d, win, 'Settings')
    d.await_text(win, 'Update Online')
    d.await_text(win, 'YES')
    assert client.p.running(), 'the client ended after Later'
    assert endpoint.requests('notes.txt') == 0, 'a file was fetched after Later'
    assert client.downloaded() == [], 'files were downloaded after Later: %s' % client.downloaded()
    assert client.installed() is None, 'the update was installed after Later'
    steps.quit_client(d, win)
    client.p.wait(30)

    # The next start asks again; Update downloads, hands over to orvoupdate
    # and the client quits for it.
    win = client.start()
    d.await_text(win, 'Find a new version', 30)
    assert client.installed() is None
    d.click_text(win, 'Update')
    client.p.wait(60)
    desktop.wait_for('orvoupdate to copy the new file', lambda: client.installed() == NEW_FILE, 30)
    assert endpoint.requests('notes.txt') == 1


desktop.run(journey)
