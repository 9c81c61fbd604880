"""Steps of the client a user takes in several journeys, found by what
the screen shows."""

import os

import desktop

# The client's page is 400x640; its title bar is the top 48 pixels and the
# four tabs (Scene, Device, Notify, Settings) share the bottom 55.
TITLE = (0, 0, 400, 48)
TABS = (0, 585, 400, 55)


def account_with_scene(d, scene, *writer_options):
    """Starts the client's run script and gives its stand-in the account
    alice (password Secret42) with one cloud scene, listed as scene: the
    scene writer's, made with writer_options, for a Modbus stand-in on
    127.0.0.1:1502."""
    d.run_client()
    d.control('adduser alice Secret42 alice@example.org')
    files = os.path.join(d.work, 'scene')
    d.tool('tools/scene-writer/orvo-scene-writer', *writer_options, '--out', files, '--host', '127.0.0.1',
           '--port', '1502')
    d.control('addscene alice %s %s' % (scene, files))


def client_window(d, pid=None, timeout=30):
    """The main window (or the login page) of the client: the run
    script's, or the program pid's."""
    return d.window('the client window', pid or d.client, size=(400, 640), timeout=timeout)


def login_page(d, win):
    """From a first start (the About page over the settings tab) to the
    login page. The settings tab in local mode is grabbed on the way."""
    d.await_text(win, 'About', 30, TITLE)
    d.click(win, 20, 24, what='the back arrow', w=20, h=20)
    d.await_text(win, 'Login', box=TITLE)
    d.grab('main-window-settings', win)
    d.click_text(win, 'Login', box=TITLE)
    d.await_text(win, 'Remember Password')


def sign_in(d, win, user, password):
    """From a first start (the About page over the settings tab) to the
    signed-in main window, through the login page. The settings tab in
    local mode and the login page are grabbed on the way."""
    login_page(d, win)
    d.type(user)
    d.key('Tab')
    d.type(password)
    d.grab('login-page', win)
    d.key('Return')
    d.await_text(win, 'Logout', 30, TITLE)


def tab(d, win, name):
    d.click_text(win, name, box=TABS)


def create_group_name(d, win):
    """From the signed-in main window of an account without groups to the
    Create Group page, its name field clicked."""
    tab(d, win, 'Device')
    d.click_text(win, 'My Groups', box=(0, 48, 400, 80))
    d.await_text(win, 'No Groups')
    d.click(win, 369, 135, what='the add button', w=14, h=14)
    d.click_text(win, 'Create Group')
    d.click_text(win, 'Group name(5~15 characters)')


def close_window(d, win):
    """Clicks the close button openbox draws at the right of the window's
    title bar (above the client area)."""
    x, y = win.w - 10, -11
    d.click(win, x, y, what="the window's close button", w=14, h=14)


def quit_client(d, win):
    """Closes the main window and answers "Sure to quit?" with OK."""
    close_window(d, win)
    d.await_text(win, 'Sure to quit?')
    d.click_text(win, 'OK')


def row_menu(d, win, row, box, what, entry):
    """Right-clicks the row showing `row` and returns its pop-up menu once
    the menu's entries are drawn on the screen and `entry` reads among
    them."""
    x, y, w, h = d.await_text(win, row, box=box)
    wx, wy, _, _ = win.box()
    d.xdo('mousemove', wx + x + w // 2, wy + y + h // 2)
    d.xdo('click', 3)
    menu = d.window(what, d.client, smaller_than=(win.w, win.h))
    d.await_picture('the menu drawn', menu.box(), desktop.drawn)
    d.await_text(menu, entry)
    return menu


def run_scene(d, win, name):
    """From the Scene tab to the full-screen runtime window of the scene
    listed as name: its management page's Run."""
    d.click_text(win, name, box=(0, 200, 400, 380))
    d.await_text(win, 'Scene Management', 30, box=TITLE)
    d.click_text(win, 'Run', box=(0, 500, 400, 140))
    return d.window('the runtime window', d.client, size=(1280, 800), timeout=30)


def signed_in_scene(d, scene, *writer_options, holding=None):
    """Alice's account with the one cloud scene (account_with_scene), the
    holding registers of the Modbus stand-in set first when holding
    (register: value) is given, signed in, and the scene run from the
    Scene tab: (the client window, the runtime window, the stand-in or
    None)."""
    account_with_scene(d, scene, *writer_options)
    modbus = None
    if holding is not None:
        modbus = d.modbus('127.0.0.1', 1502)
        for register, value in holding.items():
            modbus.send('holding %d %d' % (register, value))
    win = client_window(d)
    sign_in(d, win, 'alice', 'Secret42')
    tab(d, win, 'Scene')
    return win, run_scene(d, win, scene), modbus


# Design coordinates of the demo scenes (800 x 480) on the 1280 x 800 runtime.
SCALE = 1.6


def design(x, y, w, h):
    """A box of the scene's design, in the runtime window's pixels."""
    return (int(x * SCALE), int(y * SCALE), int(w * SCALE), int(h * SCALE))


def found_file(d, name, timeout=15):
    """The path of the file called name below the journey's home."""
    def look():
        for root, _, files in os.walk(d.home):
            if name in files:
                return os.path.join(root, name)
        return None
    return desktop.wait_for('%s to be written' % name, look, timeout, 0.5)


def system_message(message_id, text):
    """A system message push's payload, as hex for the stand-in: the message
    id (8 bytes, little endian) and the text, ended by a zero."""
    return (message_id.to_bytes(8, 'little') + text.encode() + b'\0').hex()
