/*
 * Overrides both schedule methods of Job, with no state of its own.
 */
#pragma once

#include "Job.h"

// Every minute.
class MinuteJob : public Job
{
public:
    bool isDue(const QDateTime &now) override;
    void setParameters(const QStringList &fields) override;
};
