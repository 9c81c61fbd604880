#include "CompositorState.h"

#include <QGuiApplication>
#include <QPointer>

#ifdef ORVO_HAVE_XCB
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#endif

namespace {

#ifdef ORVO_HAVE_XCB
// A compositing manager owns the selection "_NET_WM_CM_S<screen>" of the
// screen it composites (EWMH).
xcb_atom_t compositorSelection(xcb_connection_t* c, int screen)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return XCB_NONE;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    return selection;
}

bool selectionOwned(xcb_connection_t* c, xcb_atom_t selection)
{
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

// Null where the server cannot be reached.
xcb_connection_t* connectX11(const QByteArray& display, int* screen)
{
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), screen);
    if (c && xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

bool x11CompositorRunning(const QByteArray& display)
{
    int screen = 0;
    xcb_connection_t* c = connectX11(display, &screen);
    if (!c)
        return false;
    const xcb_atom_t selection = compositorSelection(c, screen);
    const bool owned = selection != XCB_NONE && selectionOwned(c, selection);
    xcb_disconnect(c);
    return owned;
}

// XFixes tells a client of every change of a selection's owner; false
// where the server has no XFixes.
bool watchSelection(xcb_connection_t* c, xcb_window_t root, xcb_atom_t selection, uint8_t* notifyEvent)
{
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return false;
    // The server takes no other XFixes request before this one.
    xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    if (!version)
        return false;
    std::free(version);
    xcb_xfixes_select_selection_input(c, root, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    *notifyEvent = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    return true;
}
#endif

} // namespace

struct CompositorState::X11Watch
{
#ifdef ORVO_HAVE_XCB
    xcb_connection_t* connection = nullptr;
    xcb_atom_t selection = XCB_NONE;
    uint8_t notifyEvent = 0;
    QSocketNotifier* notifier = nullptr;

    ~X11Watch()
    {
        delete notifier;
        if (connection)
            xcb_disconnect(connection);
    }
#endif
};

bool CompositorState::activeFor(const QString& platformName, const QByteArray& x11Display)
{
#ifdef Q_OS_WIN
    // The desktop window manager composites every window.
    Q_UNUSED(platformName)
    Q_UNUSED(x11Display)
    return true;
#else
    if (platformName == QLatin1String("xcb")) {
#ifdef ORVO_HAVE_XCB
        return x11CompositorRunning(x11Display);
#else
        Q_UNUSED(x11Display)
        return false;
#endif
    }
    // A Wayland compositor and the macOS window server always blend;
    // offscreen, minimal and frame-buffer output has nobody who would.
    return platformName.startsWith(QLatin1String("wayland")) || platformName == QLatin1String("cocoa");
#endif
}

CompositorState::CompositorState(const QString& platformName, const QByteArray& x11Display, QObject* parent)
    : QObject(parent), m_platform(platformName), m_display(x11Display)
{
#ifdef ORVO_HAVE_XCB
    if (platformName == QLatin1String("xcb")) {
        int screen = 0;
        xcb_connection_t* c = connectX11(x11Display, &screen);
        xcb_screen_iterator_t roots = c ? xcb_setup_roots_iterator(xcb_get_setup(c)) : xcb_screen_iterator_t{};
        for (int i = 0; c && i < screen && roots.rem; ++i)
            xcb_screen_next(&roots);
        const xcb_atom_t selection = c && roots.rem ? compositorSelection(c, screen) : XCB_NONE;
        uint8_t notifyEvent = 0;
        if (selection == XCB_NONE || !watchSelection(c, roots.data->root, selection, &notifyEvent)) {
            if (c)
                xcb_disconnect(c);
            m_askEachTime = true;
            return;
        }
        m_x11.reset(new X11Watch);
        m_x11->connection = c;
        m_x11->selection = selection;
        m_x11->notifyEvent = notifyEvent;
        // Asked once the changes are watched, so that none falls between.
        m_active = selectionOwned(c, selection);
        m_x11->notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        connect(m_x11->notifier, &QSocketNotifier::activated, this, &CompositorState::readX11Events);
        // Events read along with the owner's reply wait in libxcb's queue.
        readX11Events();
        return;
    }
#endif
    m_active = activeFor(platformName, x11Display);
}

CompositorState::~CompositorState() = default;

bool CompositorState::isActive() const
{
    if (m_askEachTime)
        return activeFor(m_platform, m_display);
    return m_active;
}

void CompositorState::readX11Events()
{
#ifdef ORVO_HAVE_XCB
    if (!m_x11)
        return;
    xcb_connection_t* c = m_x11->connection;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == m_x11->notifyEvent) {
            const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            if (notify->selection == m_x11->selection)
                m_active = notify->owner != XCB_NONE;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        // The server went away: from now on each answer is asked for anew.
        m_x11->notifier->setEnabled(false);
        m_askEachTime = true;
    }
#endif
}

bool CompositorState::active()
{
    // Owned by the application, so that its watch ends with the event loop.
    static QPointer<CompositorState> kept;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return activeFor(QGuiApplication::platformName());
    if (!kept)
        kept = new CompositorState(QGuiApplication::platformName(), QByteArray(), app);
    return kept->isActive();
}
