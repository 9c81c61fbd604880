#pragma once

#include <functional>
#include <QtGlobal>

// How far a PLC logon job may raise the current user. By default every
// group but the administrators'; with a highest group configured, a group
// whose rights exceed that group's is refused.
class PlcLogonPolicy
{
public:
    static constexpr int AdministratorsGroup = 2;
    static constexpr int NoHighestGroup = -1;
    // System message posted for every PLC logon, accepted or refused.
    static constexpr int MessageNumber = 100010;

    using RightsLookup = std::function<quint32(int group)>;

    static void setHighestGroup(int group);
    static int highestGroup();
    // The rights of a group, as the user tables hold them.
    static void setRightsLookup(const RightsLookup &lookup);
    static bool allows(int group);
};
