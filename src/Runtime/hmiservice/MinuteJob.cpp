/*
 * A job due at every check, whatever the time or parameters.
 */
#include "MinuteJob.h"

bool MinuteJob::isDue(const QDateTime &)
{
    return true;
}

void MinuteJob::setParameters(const QStringList &)
{
}
