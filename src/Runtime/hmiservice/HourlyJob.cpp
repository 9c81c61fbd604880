/*
 * Compares the clock's minute with the first parameter field, so a job stays due for that whole
 * minute.
 */
#include "HourlyJob.h"

bool HourlyJob::isDue(const QDateTime &now)
{
    return now.time().minute() == minute;
}

void HourlyJob::setParameters(const QStringList &fields)
{
    // A missing or non-numeric field gives 0, the full hour.
    minute = field(fields, 0);
}
