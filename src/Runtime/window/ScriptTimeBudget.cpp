#include "ScriptTimeBudget.h"

ScriptTimeBudget::ScriptTimeBudget(int shareMs, int windowMs) : share(shareMs), window(qMax(1, windowMs))
{
    clock.start();
}

void ScriptTimeBudget::spent(qint64 startMs, qint64 endMs)
{
    if (endMs <= startMs)
        return;
    runs.emplace_back(startMs, endMs);
    // What ended a whole window before the last end counts no more.
    while (!runs.empty() && runs.front().second <= endMs - window)
        runs.pop_front();
}

qint64 ScriptTimeBudget::usedAt(qint64 atMs) const
{
    const qint64 from = atMs - window;
    qint64 used = 0;
    for (const auto &r : runs) {
        const qint64 s = qMax(r.first, from), e = qMin(r.second, atMs);
        if (e > s)
            used += e - s;
    }
    return used;
}

qint64 ScriptTimeBudget::waitAt(qint64 atMs) const
{
    // Past the last run the use only falls, and a window later it is none.
    if (share <= 0 || usedAt(atMs) < share)
        return 0;
    qint64 low = 0, high = window;
    while (high - low > 1) {
        const qint64 mid = (low + high) / 2;
        if (usedAt(atMs + mid) < share)
            high = mid;
        else
            low = mid;
    }
    return high;
}
