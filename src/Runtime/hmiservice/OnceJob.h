#pragma once

#include "YearlyJob.h"

// Once, at a minute of a date. Done once the scheduler has reported it.
class OnceJob : public YearlyJob
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;
    // The time the parameters were read against; the scheduler's clock.
    void setLoadTime(const QDateTime &now) { loadTime = now; }
    bool isDone() const { return done; }
    void markDone() { done = true; }

private:
    int year = 0;
    bool done = false;
    QDateTime loadTime;
};
