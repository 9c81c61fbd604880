#include "CommService.h"

#include <QDateTime>

CommService::CommService()
    : QObject(nullptr), lastTime(QTime::currentTime()), tick(0)
{
}

CommService::~CommService() = default;

int CommService::currentTick()
{
    return tickAt(localTimeNow());
}

// The time of day QTime::currentTime() gives, without asking the C library
// for the local time at every call (it reads the time-zone file each time,
// and the drivers ask for every request): the offset from UTC is taken
// again once a second, so a zone or summer-time change counts within it.
QTime CommService::localTimeNow()
{
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (offsetTakenAt < 0 || utc < offsetTakenAt || utc - offsetTakenAt >= 1000) {
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()) * 1000;
        offsetTakenAt = utc;
    }
    qint64 ms = (utc + offsetMs) % TicksPerDay;
    if (ms < 0)
        ms += TicksPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

int CommService::tickAt(const QTime &now)
{
    const int d = lastTime.msecsTo(now);
    if (d >= 0 && d <= 2000) {
        tick += d;
    } else if (d >= -86399999 && d <= -86398001) {
        // Midnight passed: the real step is 1 to 1999 ms.
        tick += d + TicksPerDay;
    } else {
        // A step back or a jump: count it as a short, plausible step.
        tick += 500;
    }
    if (tick > TicksPerDay)
        tick -= TicksPerDay;
    lastTime = now;
    return tick;
}

int CommService::elapsedTicks(int from, int to)
{
    if (from == -1)
        return TicksPerDay;
    if (from <= to)
        return to - from;
    return to + TicksPerDay - from;
}

int CommService::dataTypeWidth(int code)
{
    switch (code) {
    case 1: case 2: case 9: case 10: case 11: case 13: case 14: case 15:
    case 22: case 23: case 43:
        return 1;
    case 3: case 4: case 16: case 17: case 24: case 25: case 26: case 32: case 33:
        return 2;
    case 5: case 6: case 7: case 12: case 18: case 19: case 20: case 21: case 27: case 28:
        return 4;
    case 8:
        return 8;
    default:
        break;
    }
    if (code >= 34 && code <= 42)
        return 4;
    return -1;
}
