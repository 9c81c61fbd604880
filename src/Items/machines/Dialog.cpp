#include "Dialog.h"

#include <QGuiApplication>
#include <QScreen>

Dialog::Dialog(QWidget *parent) : QDialog(parent) {}

void Dialog::showEvent(QShowEvent *event)
{
    // Dialogs with a parent keep the place the window system gives them.
    if (!parentWidget()) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->geometry();
            const int w = width();
            const int h = height();
            const int cx = (r.left() + r.right()) / 2;
            const int cy = (r.top() + r.bottom()) / 2;
            setGeometry(cx - w / 2, cy - h / 2, w, h);
        }
    }
    QDialog::showEvent(event);
}
