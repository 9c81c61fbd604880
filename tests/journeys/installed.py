"""The client as a Debian desktop installs it: `cmake --install` into a
prefix, made read-only in the journey's own mount namespace, and started
from the installed desktop entry's Exec line with a scratch HOME, XDG
folders and xdg-user-dirs naming another documents folder. It signs in to
the cloud stand-in, runs a cloud scene against the Modbus stand-in and
quits. Nothing was written under the prefix or the folder it was started
from, nothing went to its standard output, and the user's network
settings, the cache, the logs and the scene are where the desktop keeps
them."""
import configparser
import os
import shlex
import subprocess

import desktop
import steps

APP_ID = 'com.dunmarsh.orvo'


def listing(root):
    """Every path under root with its size and modification time."""
    found = {}
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def exec_line(entry):
    """The Exec line of a desktop entry as argv, its field codes dropped
    (a launcher with nothing to open passes none)."""
    parser = configparser.RawConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entry, encoding='utf-8')
    return [a for a in shlex.split(parser.get('Desktop Entry', 'Exec')) if not (len(a) == 2 and a[0] == '%')]


def journey(d):
    prefix = os.path.join(d.work, 'prefix')
    r = subprocess.run(['cmake', '--install', d.build, '--prefix', prefix],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    assert r.returncode == 0, 'cmake --install: ' + r.stdout.decode()
    entry = os.path.join(prefix, 'share/applications/%s.desktop' % APP_ID)
    for rel in ('bin/orvo', 'libexec/orvo/orvoupdate', 'etc/orvo/network.config', 'share/orvo/data.db',
                'share/man/man1/orvo.1', 'share/metainfo/%s.metainfo.xml' % APP_ID,
                'share/icons/hicolor/64x64/apps/%s.png' % APP_ID, 'share/icons/hicolor/scalable/apps/%s.svg' % APP_ID):
        assert os.path.exists(os.path.join(prefix, rel)), rel + ' is not installed'
    programs = sorted(p for p in listing(prefix) if os.path.isfile(os.path.join(prefix, p))
                      and os.access(os.path.join(prefix, p), os.X_OK))
    assert programs == ['bin/orvo', 'libexec/orvo/orvoupdate'], 'programs installed: %s' % programs
    # Read-only as a system folder is for the user, root included.
    for argv in (['mount', '--bind', prefix, prefix], ['mount', '-o', 'remount,bind,ro', prefix]):
        r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            desktop.cannot_run('%s: %s' % (' '.join(argv), r.stdout.decode().strip()))
    before = listing(prefix)

    home = d.home
    env = dict(d.env, PATH=os.path.join(prefix, 'bin') + ':' + d.env['PATH'],
               XDG_STATE_HOME=os.path.join(home, '.local/state'))
    # xdg-user-dirs' documents folder, as a German desktop names it.
    with open(os.path.join(env['XDG_CONFIG_HOME'], 'user-dirs.dirs'), 'w') as f:
        f.write('XDG_DOCUMENTS_DIR="$HOME/Dokumente"\n')
    os.makedirs(os.path.join(home, 'Dokumente'))
    # The user's own network settings, in place of the installed default.
    standin = d.cloud_standin()
    with open(os.path.join(env['XDG_CONFIG_HOME'], 'dunmarsh/network.config'), 'w') as f:
        f.write(desktop.network_config('127.0.0.1', d.port))
    standin.send('adduser alice Secret42 alice@example.org')
    files = os.path.join(d.work, 'scene')
    d.tool('tools/scene-writer/orvo-scene-writer', '--out', files, '--host', '127.0.0.1', '--port', '1502')
    assert standin.send('addscene alice PressLine %s' % files).startswith('ok')
    modbus = d.modbus('127.0.0.1', 1502)
    modbus.send('holding 0 1234')

    # Started as the menu starts it: the Exec line, from the home folder;
    # what it prints on its standard error goes to a log of its own.
    argv = exec_line(entry)
    assert argv == ['orvo'], 'Exec=%s' % argv
    client = d.spawn('client', ['sh', '-c', 'exec "$@" 2>"%s"' % os.path.join(d.work, 'client-stderr.log'), 'sh']
                     + argv, env=env, cwd=home)
    d.client = client.proc.pid
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Scene')
    d.await_text(win, 'PressLine', box=(0, 200, 400, 380))
    runtime = steps.run_scene(d, win, 'PressLine')
    d.await_text(runtime, '1234', 30)
    # Closed as a user closes a window without a frame, then the client.
    d.key('alt+F4')
    desktop.wait_for('the runtime window to close', lambda: not [w for w in d.windows(d.client) if w.w == 1280], 20)
    steps.quit_client(d, win)
    status = client.wait(30)
    assert status == 0, 'the client ended with %d' % status

    assert listing(prefix) == before, 'the prefix changed'
    assert not client.output, 'the client printed on its standard output: %s' % client.output[:5]
    left = sorted(set(os.listdir(home)) - {'.config', '.local', '.cache', '.run', 'Dokumente'})
    assert not left, 'written into the folder it was started from: %s' % left
    data = os.path.join(env['XDG_DATA_HOME'], 'dunmarsh/Orvo/HistoryInfo.sqlite')
    assert os.path.getsize(data) > 0, 'no cache at ' + data
    log = os.path.join(env['XDG_STATE_HOME'], 'dunmarsh/Orvo/logs/logorvo.txt')
    with open(log, encoding='utf-8', errors='replace') as f:
        assert 'login success!' in f.read(), 'the sign-in is not in ' + log
    scenes = os.path.join(home, 'Dokumente/Projects')
    runtime_ini = [top for top, _, names in os.walk(scenes) if 'runtime.ini' in names]
    assert any('/alice/' in p for p in runtime_ini), 'the scene is not under %s/alice: %s' % (scenes, runtime_ini)


desktop.run(journey, mounts=True)
