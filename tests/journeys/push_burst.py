"""A burst of 100,000 system messages from the service: the client keeps
answering while it takes them in (a tab switch shows), acknowledges every
one, and the Notify tab shows the messages, a later one on top."""
import desktop
import steps


def system_message(message_id, text):
    return (message_id.to_bytes(8, 'little') + text.encode() + b'\0').hex()


def acknowledged(d):
    return int(d.control('count fffd').split(' ')[1])


def journey(d):
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    win = steps.client_window(d)
    steps.sign_in(d, win, 'alice', 'Secret42')
    steps.tab(d, win, 'Notify')
    d.await_text(win, 'No message yet')
    before = acknowledged(d)
    burst = 100000
    d.control('push-bulk alice 2003 %s %d' % (system_message(1, 'Burst of pushes'), burst))
    # While the burst is taken in, the window answers the user.
    steps.tab(d, win, 'Device')
    d.await_text(win, 'My Devices', 30)
    d.grab('device-tab-during-burst', win)
    steps.tab(d, win, 'Notify')
    d.await_text(win, 'Burst of pushes', 30)
    # Every push is acknowledged: the socket was read all along.
    desktop.wait_for('every push acknowledged', lambda: acknowledged(d) >= before + burst, 120, 1)
    d.control('push alice 2003 %s' % system_message(2, 'After the burst'))
    d.await_text(win, 'After the burst', 60)
    d.grab('notify-tab-after-burst', win)


desktop.run(journey)
