#pragma once

#include <QKeyEvent>
#include <QString>

// A key the device frame posts to the screen after a tap on one of its
// keys. The frame has already pressed (or released) the screen's function
// keys of the tapped key's name, so the screen does not do it again for a
// key of the same name.
class FrameKeyEvent : public QKeyEvent
{
public:
    FrameKeyEvent(Type type, int key, const QString &handledName)
        : QKeyEvent(type, key, Qt::NoModifier, QString(), false, 1), handledName(handledName)
    {
    }

    // Whether the function keys of `name` were already pressed or released
    // for `event`.
    static bool handled(const QKeyEvent *event, const QString &name)
    {
        const auto *frameKey = dynamic_cast<const FrameKeyEvent *>(event);
        return frameKey && frameKey->handledName == name;
    }

    const QString handledName;
};
