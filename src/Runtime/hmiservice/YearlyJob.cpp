#include "YearlyJob.h"

bool YearlyJob::isDue(const QDateTime &now)
{
    return now.date().month() == month && MonthlyJob::isDue(now);
}

void YearlyJob::setParameters(const QStringList &fields)
{
    MonthlyJob::setParameters(fields);
    month = field(fields, 3);
}
