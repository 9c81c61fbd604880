#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <deque>

// The share of the window's time the scene's scripts take, over a sliding
// window of time: a run asked for while the runs of the last window took
// their share waits, so that the window has the rest of every second for
// the operator however the scene's timers are set.
class ScriptTimeBudget
{
public:
    explicit ScriptTimeBudget(int shareMs = 500, int windowMs = 1000);

    // None when 0.
    void setShare(int shareMs) { share = shareMs; }
    int shareMs() const { return share; }
    int windowMs() const { return window; }

    // The budget's own clock, in ms.
    qint64 now() const { return clock.elapsed(); }
    // A run took the time from `startMs` to `endMs` on that clock.
    void spent(qint64 startMs, qint64 endMs);
    // What the runs took of the window that ends at `atMs`.
    qint64 usedAt(qint64 atMs) const;
    // How long after `atMs` a run may start: 0 while the runs of the last
    // window took less than the share. For `atMs` past every run spent.
    qint64 waitAt(qint64 atMs) const;

private:
    QElapsedTimer clock;
    int share;
    int window;
    // Start and end of the runs, oldest first.
    std::deque<std::pair<qint64, qint64>> runs;
};
