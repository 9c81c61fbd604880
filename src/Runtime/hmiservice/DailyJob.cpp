/*
 * Narrows the hourly schedule to one hour, read from field 1.
 */
#include "DailyJob.h"

bool DailyJob::isDue(const QDateTime &now)
{
    return now.time().hour() == hour && HourlyJob::isDue(now);
}

void DailyJob::setParameters(const QStringList &fields)
{
    HourlyJob::setParameters(fields);
    hour = field(fields, 1);
}
