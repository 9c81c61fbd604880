#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "RunningScene.h"
#include "UserSight.h"

// Answers the next modal dialog of type T once it is up: the check runs on
// each turn of the event loop the dialog's exec() keeps going.
template <typename T>
void onNextModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// Presses `button` of the next message box and keeps its text.
inline void answerNextBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    onNextModal<QMessageBox>([button, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        // The static boxes answer with the button clicked, not the code.
        QAbstractButton *b = box->button(button);
        if (!b || !UserSight::clickFromAnywhere(b))
            box->done(button);
    });
}

// Answers the next message boxes in turn, one button each, and keeps
// their texts.
inline void answerBoxes(const QList<QMessageBox::StandardButton> &buttons, QStringList *texts = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(1);
    auto left = std::make_shared<QList<QMessageBox::StandardButton>>(buttons);
    auto last = std::make_shared<QPointer<QMessageBox>>();
    QObject::connect(timer, &QTimer::timeout, [timer, left, last, texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last->data())
            return;
        *last = box;
        if (texts)
            *texts << box->text();
        const QMessageBox::StandardButton button = left->takeFirst();
        if (left->isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
        QAbstractButton *b = box->button(button);
        if (!b || !UserSight::clickFromAnywhere(b))
            box->done(button);
    });
    timer->start();
}

// A scene page that runs the scene "machines" in the test's HOME.
class MachinesScene : public RunningScene
{
public:
    MachinesScene() { setCurrent(this); QDir().mkpath(folder()); }
    ~MachinesScene() override { setCurrent(nullptr); }
    QString sceneName() const override { return QStringLiteral("machines"); }
    quint8 sceneKind() const override { return 0; }
    bool writeLocked() const override { return false; }
};
