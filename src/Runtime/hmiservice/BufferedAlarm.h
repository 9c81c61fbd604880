#pragma once

#include <QtGlobal>

// One alarm in the alarm buffer. States: 0 came, 1 came and went,
// 2 acknowledged while active, 3 acknowledged then went, 4 went then
// acknowledged, 5 (discrete) inactive and acknowledged by the PLC.
struct BufferedAlarm
{
    qint32 key = 0;
    quint8 kind = 0;
    quint8 state = 0;
    qint32 classNumber = 0;
    qint32 group = 0;
};
