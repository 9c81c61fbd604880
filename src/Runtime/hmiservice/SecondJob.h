#pragma once

#include "Job.h"

// Every n seconds, counted from the last run.
class SecondJob : public Job
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;
    bool isMinuteBased() const override { return false; }

private:
    int interval = 0;
    QDateTime lastRun;
};
