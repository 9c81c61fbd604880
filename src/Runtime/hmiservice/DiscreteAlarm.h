#pragma once

#include <QString>
#include <QtGlobal>

// One discrete alarm definition of the project; its key is 2 x id + 1.
struct DiscreteAlarm
{
    qint32 id = 0;
    QString text;
    qint32 classNumber = 0;
    qint32 tagId = 0;
    qint8 bit = -1;
    QString infoText;
    qint32 group = 0;
    qint32 value1 = 0;
    qint8 flag = 0;
    qint32 value2 = 0;
    qint8 ackBit = -1;
    QString connectionName;
};
