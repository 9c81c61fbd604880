#pragma once

#include "DailyJob.h"

// Every week on a day (1 Monday to 7 Sunday) at a time.
class WeeklyJob : public DailyJob
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;

protected:
    int dayOfWeek = 0;
};
