#pragma once

#include "DailyJob.h"

// Every month on a day at a time.
class MonthlyJob : public DailyJob
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;

protected:
    int dayOfMonth = 0;
};
