#pragma once

#include "MonthlyJob.h"

// Every year on a date at a time.
class YearlyJob : public MonthlyJob
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;

protected:
    int month = 0;
};
