#include "GCodeKeypad.h"

#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "RuntimeGlobals.h"

#include <QGraphicsView>

namespace {
const char SpaceKey[] = "    ";

QList<KeypadFrame::KeySpec> gcodeKeys()
{
    static const char letters[] = "IJKLMFG789HRTPUAX456ODEQVBY123,$NSWCZ0.-";
    static QList<QByteArray> texts;
    QList<KeypadFrame::KeySpec> keys;
    if (texts.isEmpty()) {
        for (int i = 0; letters[i]; ++i)
            texts << QByteArray(1, letters[i]);
    }
    for (int i = 0; i < texts.size(); ++i)
        keys.append({texts.at(i).constData(), i / 10, 2 * (i % 10), 1, 2});
    keys.append({"ESC", 4, 0, 1, 3});
    keys.append({"BSP", 4, 12, 1, 4});
    keys.append({"←", 4, 3, 1, 2});
    keys.append({"→", 4, 5, 1, 2});
    keys.append({"Enter", 4, 16, 1, 4});
    keys.append({SpaceKey, 4, 7, 1, 5});
    return keys;
}
} // namespace

GCodeKeypad::GCodeKeypad(QWidget *parent) : KeypadFrame(parent, gcodeKeys()) {}

GCodeKeypad *GCodeKeypad::instance()
{
    QPointer<My_Dialog> &slot = KeypadSingletons::slot(KeypadSingletons::GCode);
    if (!slot) {
        auto *pad = new GCodeKeypad(getRuntimeView());
        pad->hide();
        slot = pad;
    }
    return static_cast<GCodeKeypad *>(slot.data());
}

bool GCodeKeypad::handleClassKey(const QString &key)
{
    if (key != QLatin1String(SpaceKey))
        return false;
    // One blank, not the key's four-blank label.
    inputLine()->insert(QStringLiteral(" "));
    return true;
}

void GCodeKeypad::showEvent(QShowEvent *event)
{
    auto *attached = qobject_cast<QWidget *>(attachedField());
    if (attached) {
        const QWidget *area = attached->parentWidget() ? attached->parentWidget() : attached;
        const QRect g = area->geometry();
        const QSize screen = getCustomScreenSize();
        const int type = getHMIDeviceType();
        int designHeight = 0;
        if (QList<int>{6, 8, 11, 19, 21, 22}.contains(type))
            designHeight = 480;
        else if (QList<int>{1, 7, 12, 14, 20}.contains(type))
            designHeight = 600;
        if (designHeight) {
            const int w = int(double(g.width() * screen.width()) / 800);
            const int h = int(double(g.height() * screen.height()) / designHeight);
            const int x = int(double(g.x() * screen.width()) / 800);
            const int y = int(double(g.y() * screen.height()) / designHeight);
            setFixedSize(w, h);
            setGeometry(x, y, w, h);
        }
    }
    KeypadFrame::showEvent(event);
}
