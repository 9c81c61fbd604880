#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// Whether a compositing manager blends translucent windows with what lies
// beneath them. Without one, only Qt's own painting mixes colours inside a
// window, and a panel drawn in see-through white lets the page behind show
// through it.
class CompositorState : public QObject
{
    Q_OBJECT
public:
    // For the running application's platform and display: asked once, then
    // kept up to date while a compositing manager starts or stops.
    static bool active();
    // One question for a Qt platform name ("xcb", "wayland", "offscreen", ...);
    // the X11 display name is looked at only for "xcb", empty meaning $DISPLAY.
    static bool activeFor(const QString& platformName, const QByteArray& x11Display = QByteArray());

    // Asks once for the platform and display; on X11 the server then tells
    // of every change of the compositing manager's selection owner.
    explicit CompositorState(const QString& platformName, const QByteArray& x11Display = QByteArray(),
                             QObject* parent = nullptr);
    ~CompositorState() override;

    bool isActive() const;

private:
    void readX11Events();

    struct X11Watch;
    std::unique_ptr<X11Watch> m_x11;
    QString m_platform;
    QByteArray m_display;
    bool m_active = false;
    // Where the server cannot tell of changes (no connection, no XFixes),
    // every answer is asked for anew.
    bool m_askEachTime = false;
};
