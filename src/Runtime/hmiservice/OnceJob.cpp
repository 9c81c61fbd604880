/*
 * Adds the year to the yearly check, and retires the job when its time is already past as the
 * parameters are set.
 */
#include "OnceJob.h"

bool OnceJob::isDue(const QDateTime &now)
{
    if (done)
        return false;
    return now.date().year() == year && YearlyJob::isDue(now);
}

void OnceJob::setParameters(const QStringList &fields)
{
    QStringList parts;
    // Fields 5, 8, 3, 12 and 2024 give 00-05-08-03-12-2024, which is 08:05 on 3 December; the
    // zeros match the fixed-width format.
    for (int i = 0; i < 5; ++i)
        parts << QStringLiteral("%1").arg(field(fields, i), i == 4 ? 4 : 2, 10, QLatin1Char('0'));
    const QDateTime at = QDateTime::fromString(QStringLiteral("00-") + parts.join(QLatin1Char('-')),
                                               QStringLiteral("ss-mm-hh-dd-MM-yyyy"));
    const QDateTime now = loadTime.isValid() ? loadTime : QDateTime::currentDateTime();
    // A date that cannot be read can never come; treat it as past.
    if (!at.isValid() || at < now) {
        done = true;
        return;
    }
    done = false;
    YearlyJob::setParameters(fields);
    year = field(fields, 4);
}
