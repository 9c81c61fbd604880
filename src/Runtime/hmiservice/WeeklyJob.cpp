#include "WeeklyJob.h"

bool WeeklyJob::isDue(const QDateTime &now)
{
    return now.date().dayOfWeek() == dayOfWeek && DailyJob::isDue(now);
}

void WeeklyJob::setParameters(const QStringList &fields)
{
    DailyJob::setParameters(fields);
    dayOfWeek = field(fields, 2);
}
