#pragma once

#include <QString>
#include <QtGlobal>

// One alarm class of the project: colours, status texts, acknowledgement
// and the alarm log its alarms go to.
struct AlarmClass
{
    qint32 number = 0;
    QString firstText;
    QString displayName;
    bool ackRequired = false;
    qint32 alarmLogNumber = 0;
    QString colourCame;
    qint8 flagCame = 0;
    QString colourWent;
    qint8 flagWent = 0;
    QString colourAcknowledged;
    qint8 flagAcknowledged = 0;
    QString colourWentAcknowledged;
    QString statusCame;
    QString statusWent;
    QString statusAcknowledged;
    qint32 logCode = 0;
};
