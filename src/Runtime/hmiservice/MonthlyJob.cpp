/*
 * Adds a day-of-month test to the daily one; day 31 skips shorter months.
 */
#include "MonthlyJob.h"

bool MonthlyJob::isDue(const QDateTime &now)
{
    return now.date().day() == dayOfMonth && DailyJob::isDue(now);
}

void MonthlyJob::setParameters(const QStringList &fields)
{
    DailyJob::setParameters(fields);
    dayOfMonth = field(fields, 2);
}
