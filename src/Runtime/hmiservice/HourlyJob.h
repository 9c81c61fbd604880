#pragma once

#include "MinuteJob.h"

// Every hour at a minute.
class HourlyJob : public MinuteJob
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;

protected:
    int minute = 0;
};
