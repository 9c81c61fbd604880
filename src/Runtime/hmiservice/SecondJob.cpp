#include "SecondJob.h"

bool SecondJob::isDue(const QDateTime &now)
{
    if (!lastRun.isValid() || now < lastRun) {
        lastRun = now;
        return false;
    }
    if (interval > 0 && lastRun.secsTo(now) < interval)
        return false;
    lastRun = now;
    return true;
}

void SecondJob::setParameters(const QStringList &fields)
{
    interval = field(fields, 0);
}
