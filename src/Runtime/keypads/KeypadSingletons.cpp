#include "KeypadSingletons.h"

#include "CharacterKeypad.h"
#include "CharacterKeypad_2.h"
#include "DateTimeKeypad.h"
#include "GCodeKeypad.h"
#include "NumericKeypad.h"
#include "WindowsStyle.h"
#include "tikaKeypad.h"

#include <QTransform>
#include <QWidget>

QPointer<My_Dialog> &KeypadSingletons::slot(Kind kind)
{
    static QPointer<My_Dialog> instances[KindCount];
    return instances[kind];
}

QStyle *keypadStyle()
{
    return getWindowsStyle();
}

void applyKeypadStyle(QWidget *content)
{
    for (QWidget *w : content->findChildren<QWidget *>())
        w->setStyle(keypadStyle());
}

bool isKeypadDeviceKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F13:
    case Qt::Key_F17:
    case Qt::Key_F18:
    case Qt::Key_F20:
    case Qt::Key_F25:
    case Qt::Key_F26:
    case Qt::Key_F27:
    case Qt::Key_F32:
        return true;
    default:
        return false;
    }
}

bool entryKeypadVisible()
{
    using namespace KeypadSingletons;
    for (Kind k : {Numeric, Character, DateTime}) {
        if (slot(k) && slot(k)->isVisible())
            return true;
    }
    return false;
}

bool anyKeypadVisible()
{
    using namespace KeypadSingletons;
    for (int k = 0; k < KindCount; ++k) {
        if (slot(Kind(k)) && slot(Kind(k))->isVisible())
            return true;
    }
    return false;
}

void resetKeypadSingletons()
{
    using namespace KeypadSingletons;
    if (My_Dialog *topLevel = slot(Character2))
        topLevel->deleteLater();
    for (int k = 0; k < KindCount; ++k)
        slot(Kind(k)) = nullptr;
}

namespace {
QList<My_Dialog *> allKeypads()
{
    return {NumericKeypad::instance(), CharacterKeypad::instance(), CharacterKeypad_2::instance(),
            tikaKeypad::instance(),    GCodeKeypad::instance(),     DateTimeKeypad::instance()};
}
} // namespace

void closeAllKeypads()
{
    for (My_Dialog *pad : allKeypads())
        pad->cancelInput();
}

void placeKeypads(int width, int height, bool rotate)
{
    QTransform t;
    t.rotate(width < height && rotate ? 90 : 0, Qt::ZAxis);
    const QList<My_Dialog *> pads = allKeypads();
    for (My_Dialog *pad : pads)
        pad->setTransform(t);
    const QSize size(qRound(0.8 * width), qRound(0.8 * height));
    const QPoint at(int(0.1 * width), int(0.1 * height));
    for (My_Dialog *pad : pads) {
        if (qobject_cast<CharacterKeypad_2 *>(pad)) {
            pad->setFixedSize(width, height);
            continue;
        }
        pad->setFixedSize(size);
        pad->move(at);
    }
}
