#include "ClientVersion.h"

#include <QCoreApplication>

#ifndef ORVO_BUILD_DATE
#define ORVO_BUILD_DATE __DATE__
#endif

QString clientVersionString()
{
    return QStringLiteral("V3.12B(%1)").arg(QStringLiteral(ORVO_BUILD_DATE));
}

int getClientVersionCode() { return 522; }

int getBaseProtocolVersion() { return 0x200; }

QString getVersionTitle()
{
    return QCoreApplication::translate("QObject", "Orvo %1").arg(clientVersionString());
}
