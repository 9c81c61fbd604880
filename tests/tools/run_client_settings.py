"""scripts/run-client.sh writes the stand-in's address into network.config
on every run and keeps the settings it does not own (the update endpoint
and its key of the README), on a build folder whose client is a stand-in
that records the network.config it finds and ends.

    python3 run_client_settings.py BUILD_DIR

Runs in a network namespace of its own (the stand-in's port is fixed);
where none can be made it skips, and fails under CI=true."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SRC = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
INSIDE = 'ORVO_RUN_CLIENT_SETTINGS_INSIDE'
UPDATE_URL = 'https://updates.example/version_orvo_win/'
UPDATE_KEY = 'MCowBQYDK2VwAyEAabcdefghijklmnopqrstuvwxyz0123456789+/='

# The client: records the settings it was started with, beside itself.
CLIENT = '#!/bin/sh\ncat network.config >> seen.config\necho "<!-- end -->" >> seen.config\n'


def cannot_run(why):
    print(('cannot run: ' if os.environ.get('CI') == 'true' else 'skipped: ') + why, flush=True)
    sys.exit(1 if os.environ.get('CI') == 'true' else 77)


def xml_value(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def settings(text):
    root = ET.fromstring(text)
    assert root.tag == 'orvoSettings', root.tag
    found = {}
    for e in root.findall('setting'):
        found.setdefault(e.get('key'), []).append(e.get('value'))
    return found


def run_client(tree, port):
    run = os.path.join(tree, 'run')
    if os.path.exists(os.path.join(run, 'seen.config')):
        os.remove(os.path.join(run, 'seen.config'))
    r = subprocess.run(['sh', os.path.join(SRC, 'scripts/run-client.sh')],
                       env=dict(os.environ, ORVO_BUILD_DIR=tree, ORVO_STANDIN_PORT=str(port)),
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    assert r.returncode == 0, r.stdout.decode()
    with open(os.path.join(run, 'seen.config')) as f:
        return settings(f.read().split('<!-- end -->')[0])


def main(build):
    tree = tempfile.mkdtemp(prefix='run-client-settings-')
    try:
        client = os.path.join(tree, 'src/app/Src/Orvo')
        os.makedirs(os.path.dirname(client))
        with open(client, 'w') as f:
            f.write(CLIENT)
        os.chmod(client, 0o755)
        open(os.path.join(tree, 'src/app/Src/data.db'), 'w').close()
        standin = os.path.join(tree, 'tools/cloud-standin/orvo-cloud-standin')
        os.makedirs(os.path.dirname(standin))
        os.symlink(os.path.join(build, 'tools/cloud-standin/orvo-cloud-standin'), standin)

        # A first run writes the stand-in's keys alone.
        first = run_client(tree, 18901)
        assert first == {'ServerName': ['127.0.0.1'], 'ServerPort': ['18901'], 'ServerNameTest': ['127.0.0.1'],
                         'ServerPortTest': ['18901']}, first
        # The README's update keys added by hand, and an old port.
        config = os.path.join(tree, 'run/network.config')
        with open(config) as f:
            text = f.read()
        text = text.replace('</orvoSettings>', '  <setting key="UpdateBaseUrl" value="%s"/>\n'
                            '  <setting key="UpdatePublicKey" value="%s"/>\n</orvoSettings>\n' % (UPDATE_URL, UPDATE_KEY))
        with open(config, 'w') as f:
            f.write(text)
        for port in (18902, 18903):
            seen = run_client(tree, port)
            assert seen.get('UpdateBaseUrl') == [UPDATE_URL], seen
            assert seen.get('UpdatePublicKey') == [UPDATE_KEY], seen
            for key, value in (('ServerName', '127.0.0.1'), ('ServerPort', str(port)),
                               ('ServerNameTest', '127.0.0.1'), ('ServerPortTest', str(port))):
                assert seen.get(key) == [value], (key, seen)
        # Generated files: other keys and values (with XML's escapes) among
        # the four, in any order; what the client reads is the four with
        # the new port and every other setting once, as it was.
        rnd = random.Random(72)
        owned = ['ServerName', 'ServerPort', 'ServerNameTest', 'ServerPortTest']
        for round_ in range(6):
            port = 18910 + round_
            others = {}
            for _ in range(rnd.randint(0, 5)):
                key = rnd.choice(['UpdateBaseUrl', 'UpdatePublicKey', 'MaxPacketRetryTimes', 'IsTestMode',
                                  'MaxHeartBeatTimeInterval', 'Custom%d' % rnd.randint(0, 99)])
                others[key] = ''.join(rnd.choice('abcXYZ019/:+=._-&<>"') for _ in range(rnd.randint(1, 40)))
            lines = ['  <setting key="%s" value="%s"/>' % (k, xml_value(v)) for k, v in others.items()]
            lines += ['  <setting key="%s" value="%s"/>' % (k, rnd.choice(['10.0.0.9', '1', 'x'])) for k in owned]
            rnd.shuffle(lines)
            with open(config, 'w') as f:
                f.write('<?xml version="1.0" encoding="UTF-8"?>\n<orvoSettings>\n%s\n</orvoSettings>\n'
                        % '\n'.join(lines))
            want = {k: [v] for k, v in others.items()}
            want.update({'ServerName': ['127.0.0.1'], 'ServerPort': [str(port)], 'ServerNameTest': ['127.0.0.1'],
                         'ServerPortTest': [str(port)]})
            seen = run_client(tree, port)
            assert seen == want, 'round %d: %s, not %s' % (round_, seen, want)
        print('run-client keeps the settings it does not own')
    finally:
        shutil.rmtree(tree, ignore_errors=True)


if __name__ == '__main__':
    if os.environ.get(INSIDE) != '1':
        ns = ['unshare', '-n'] if os.geteuid() == 0 else ['unshare', '-U', '-r', '-n']
        if not shutil.which('unshare') or subprocess.run(ns + ['true']).returncode != 0:
            cannot_run('no network namespace can be made here')
        os.execvpe(ns[0], ns + ['sh', '-c', 'ip link set lo up && exec "$@"', 'sh', sys.executable,
                                os.path.abspath(__file__)] + sys.argv[1:], dict(os.environ, **{INSIDE: '1'}))
    main(os.path.abspath(sys.argv[1]))
