#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <deque>

class QEvent;

// The operator's input while a scene's script runs: it would run the
// window's functions in the middle of the script, or close the window
// under it, so it is held and delivered when the run ends, in the order it
// came (moves in a row coalesce). A dialog the script opened takes its
// input at once. Escape goes at once to its window, which takes it for
// itself; a close from the window system ends the run (through `closing`)
// and then closes the window.
class InputDeferral : public QObject
{
    Q_OBJECT
public:
    // Beyond this many held events the rest is dropped: no operator makes
    // that many in one run.
    static constexpr int MaxHeld = 4096;

    explicit InputDeferral(QObject *parent = nullptr);
    ~InputDeferral() override;

    // Asked when the window system closes a window while input is held.
    void setClosing(std::function<void()> closing) { onClose = std::move(closing); }

    // Holds input from now on; the event loop's level now is the run's.
    void hold();
    // Delivers what was held, from the event loop.
    void release();
    bool holding() const { return held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event; // none for a close
    };
    bool takenByDialogOfTheRun(QObject *watched) const;
    bool loopInside() const;
    void keep(QObject *receiver, QEvent *copy);
    void watch(bool on);
    void deliver();
    static void closeAgain(QObject *receiver);

    bool held = false;
    bool watching = false;
    bool deliveryAsked = false;
    // The event loop's level when the run or the delivery began: a loop
    // above it is a dialog's.
    int loopLevel = 0;
    const QEvent *delivering = nullptr;
    std::deque<Held> queue;
    std::function<void()> onClose;
};
