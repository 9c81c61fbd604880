#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>

class QTimer;

// Watches the event loop of the thread that makes it, as an "application
// not responding" watchdog does: that thread beats every few milliseconds
// while its loop runs, and a thread of the watch's own looks at the beat.
// When no beat comes for longer than the threshold, the watched thread's
// stack is taken where it is (a signal on POSIX systems) and the stall is
// recorded, with its length once the loop beats again. Made only when asked
// for (fromEnvironment): a program without it pays nothing.
class StallWatch : public QObject
{
    Q_OBJECT
public:
    struct Stall {
        qint64 lengthMs = 0;  // time without a beat, less one beat's interval
        bool ended = false;   // false while the loop is still stalled
        QStringList stack;    // frames of the watched thread, innermost first
        QStringList earlierStack; // the same, taken halfway to the threshold
        // Of an ended stall where the system tells (Linux): the time the
        // thread ran, and the time it was ready to run but the machine gave
        // it no processor; the rest it was blocked. -1 when not known.
        qint64 onProcessorMs = -1;
        qint64 waitingForProcessorMs = -1;
        // Pages of its program or files the thread waited to have read from
        // disk during the stall (Linux); -1 when not known.
        qint64 majorFaults = -1;
        // Bytes the thread waited to have read from storage during the
        // stall, beside its page faults (Linux); -1 when not known.
        qint64 diskReadBytes = -1;
    };

    // Beats start with the thread's event loop. reportPath, when given,
    // gets each stall as it begins (with the stack) and as it ends.
    explicit StallWatch(int thresholdMs, const QString& reportPath = QString(), QObject* parent = nullptr);
    ~StallWatch() override;

    // ORVO_STALL_WATCH=FILE starts a watch reporting to FILE, with the
    // threshold ORVO_STALL_WATCH_MS (250 when unset); null without it.
    static StallWatch* fromEnvironment(QObject* parent = nullptr);

    int thresholdMs() const { return m_thresholdMs; }
    // Stalls seen so far (safe from any thread).
    QVector<Stall> stalls() const;
    // The longest time the loop gave no beat since the first beat, stall or
    // not (ms, less one beat's interval).
    qint64 longestGapMs() const;
    // Beats so far.
    quint64 beatCount() const;

    // Interval of the beat.
    static constexpr int kBeatMs = 10;

private:
    struct Shared;
    void beat();

    int m_thresholdMs;
    QTimer* m_timer = nullptr;
    std::shared_ptr<Shared> m_shared;
};
