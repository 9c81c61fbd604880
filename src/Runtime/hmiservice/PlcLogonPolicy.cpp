/*
 * Decides whether a PLC logon may switch to a user group. The highest group and the rights lookup
 * are process-wide and must be set before allows can compare rights.
 */
#include "PlcLogonPolicy.h"

namespace {
int highest = PlcLogonPolicy::NoHighestGroup;
PlcLogonPolicy::RightsLookup &rights()
{
    static PlcLogonPolicy::RightsLookup lookup;
    return lookup;
}
} // namespace

void PlcLogonPolicy::setHighestGroup(int group)
{
    highest = group;
}

int PlcLogonPolicy::highestGroup()
{
    return highest;
}

void PlcLogonPolicy::setRightsLookup(const RightsLookup &lookup)
{
    rights() = lookup;
}

bool PlcLogonPolicy::allows(int group)
{
    if (group <= 0)
        return false;
    if (highest == NoHighestGroup)
        return group != AdministratorsGroup;
    if (group == highest)
        return true;
    if (group == AdministratorsGroup)
        return false;
    if (!rights())
        return false;
    const quint32 ceiling = rights()(highest);
    // Rights are bit masks: with ceiling 0x7, 0x5 passes and 0x9 fails.
    return (rights()(group) & ~ceiling) == 0;
}
