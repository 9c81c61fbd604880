#pragma once

#include "HourlyJob.h"

// Every day at a time.
class DailyJob : public HourlyJob
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;

protected:
    int hour = 0;
};
