#pragma once

#include "StallWatch.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdlib>

// The stalls of a watch that count against the window, by the rule the
// journeys apply: the time the machine gave the thread no processor is the
// load's, not the program's; and a stall spent in the client's own disk work
// (a sync, removing a file) or a display round trip, or waiting for pages
// read back from disk, counts only past ToleratedMs.
namespace StallVerdict {

constexpr qint64 ToleratedMs = 2000;

inline qint64 scaled(qint64 ms)
{
    const double factor = std::atof(qgetenv("ORVO_TEST_TIMEOUT_FACTOR").constData());
    return factor > 1.0 ? qint64(ms * factor) : ms;
}

inline bool inOwnWork(const QStringList &stack)
{
    static const char *const frames[] = {"fdatasync", "fsync", "unlink", "rmdir", "xcb_wait_for_reply"};
    for (int i = 0; i < stack.size() && i < 6; ++i) {
        for (const char *frame : frames) {
            if (stack.at(i).contains(QLatin1String(frame)))
                return true;
        }
    }
    return false;
}

inline QVector<StallWatch::Stall> counted(const StallWatch &watch, qint64 thresholdMs = 250)
{
    QVector<StallWatch::Stall> out;
    for (const StallWatch::Stall &stall : watch.stalls()) {
        const qint64 ms = stall.lengthMs - qMax<qint64>(0, stall.waitingForProcessorMs);
        const bool own = (!stall.stack.isEmpty() && inOwnWork(stall.stack)) || inOwnWork(stall.earlierStack)
                         || stall.majorFaults > 0 || stall.diskReadBytes > 0;
        if (stall.ended && ms <= scaled(thresholdMs))
            continue;
        if (own && stall.ended && ms <= scaled(ToleratedMs))
            continue;
        out.append(stall);
    }
    return out;
}

// The first counted stall, for a failure message; empty when none.
inline QString first(const StallWatch &watch, qint64 thresholdMs = 250)
{
    const QVector<StallWatch::Stall> stalls = counted(watch, thresholdMs);
    if (stalls.isEmpty())
        return QString();
    const StallWatch::Stall &s = stalls.first();
    return QStringLiteral("%1 ms (%2 ms waiting for a processor) at\n%3\nearlier at\n%4")
        .arg(s.lengthMs)
        .arg(s.waitingForProcessorMs)
        .arg(s.stack.join(QLatin1Char('\n')), s.earlierStack.join(QLatin1Char('\n')));
}
}
