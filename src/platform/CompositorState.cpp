#include "CompositorState.h"

#include <QGuiApplication>

#ifdef ORVO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#ifdef ORVO_HAVE_XCB
// A compositing manager owns the selection "_NET_WM_CM_S<screen>" of the
// screen it composites (EWMH).
bool x11CompositorRunning(const QByteArray& display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    bool owned = false;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (atom) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        if (owner) {
            owned = owner->owner != XCB_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return owned;
}
#endif

} // namespace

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

bool CompositorState::active()
{
    return activeFor(QGuiApplication::platformName());
}
