/*
 * Fills the driver identity of a connection record and copies whole records. The index comes from
 * the project's driver name, while the stored name may be a different one that the client uses.
 */
#include "CConnectionInfo.h"

#include <QStringList>

CConnectionInfo::CConnectionInfo() = default;

CConnectionInfo::~CConnectionInfo() = default;

int CConnectionInfo::driverIndexOf(const QString &name)
{
    // The position in this list is the driver index, so reordering it changes the meaning of
    // stored indexes. The match is exact and case-sensitive.
    static const QStringList names = {
        QStringLiteral("DUNMARSH Gateway"),
        QStringLiteral("SIMATIC S7 200"),
        QStringLiteral("DUNMARSH ZEMB 200"),
        QStringLiteral("SIMATIC S7 300"),
        QStringLiteral("Modicon MODBUS"),
        QStringLiteral("Modicon MODBUS TCP/IP"),
        QStringLiteral("Omron Hostlink / Multilink"),
        QStringLiteral("Mitsubishi Protocol 4"),
        QStringLiteral("Mitsubishi FX"),
        QStringLiteral("Omron Finslink"),
        QStringLiteral("Panasonic Mewtocol"),
        QStringLiteral("Delta DVP"),
        QStringLiteral("Fatek FBs"),
        QStringLiteral("LS MASTER-K Cnet"),
        QStringLiteral("BRIGHTEK Micro Printer"),
    };
    return names.indexOf(name);
}

void CConnectionInfo::setDriverName(const QString &name)
{
    const int index = driverIndexOf(name);
    if (index >= 0)
        driverIndex = index;
    if (driverIndex < 0)
        return;
    // The index is taken before the renaming: "SIMATIC S7 200" gives index 1 but stores "DUNMARSH
    // 100/200/300", a name the table does not hold.
    if (name == QLatin1String("SIMATIC S7 200"))
        driverName = QStringLiteral("DUNMARSH 100/200/300");
    else if (name == QLatin1String("DUNMARSH Gateway"))
        driverName = QStringLiteral("DUNMARSH UDP PPI");
    else
        driverName = name;
}

// Copies member by member, so a field added to the class must be added here too.
void CConnectionInfo::copyFrom(const CConnectionInfo &o)
{
    gateway = o.gateway;
    s7200 = o.s7200;
    s7300 = o.s7300;
    modbus = o.modbus;
    modbusTcp = o.modbusTcp;
    hostlink = o.hostlink;
    protocol4 = o.protocol4;
    fx = o.fx;
    finslink = o.finslink;
    mewtocol = o.mewtocol;
    dvp = o.dvp;
    fatek = o.fatek;
    cnet = o.cnet;
    printer = o.printer;
    driverIndex = o.driverIndex;
    driverName = o.driverName;
    deviceId = o.deviceId;
    connectionNumber = o.connectionNumber;
}
