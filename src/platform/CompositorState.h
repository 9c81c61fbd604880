#pragma once

#include <QByteArray>
#include <QString>

// Whether a compositing manager blends translucent windows with what lies
// beneath them. Without one, only Qt's own painting mixes colours inside a
// window, and a panel drawn in see-through white lets the page behind show
// through it.
class CompositorState
{
public:
    // For the running application's platform and display.
    static bool active();
    // For a Qt platform name ("xcb", "wayland", "offscreen", ...); the X11
    // display name is looked at only for "xcb", empty meaning $DISPLAY.
    static bool activeFor(const QString& platformName, const QByteArray& x11Display = QByteArray());
};
