#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// One tag (or one further array element) of the running project.
struct TagRecord
{
    quint8 external = 0;
    quint8 online = 0;
    quint8 valid = 1;
    quint8 logMode = 3;
    int id = 0;
    int length = 0;
    int arrayCount = 1;
    QString name;
    int dataType = 0;
    QVariant value;
    QVariant startValue;
};
