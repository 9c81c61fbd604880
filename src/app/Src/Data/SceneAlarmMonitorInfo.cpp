#include "SceneAlarmMonitorInfo.h"

#include "NotifyPayloadReader.h"

#include <cstring>

bool SceneAlarmMonitorInfo::parse(const char* data, int length, SceneAlarmMonitorInfo* out)
{
    SceneAlarmMonitorInfo info;
    NotifyPayloadReader in(data, length);
    quint16 n = 0;
    in.u64(info.sceneId);
    in.u8(info.running);
    in.text(info.phoneNumbers);
    in.u16(n);
    for (int i = 0; i < n && in.ok(); ++i) {
        MonitoredAlarm a;
        quint64 limit = 0;
        in.u16(a.number);
        in.text(a.text);
        in.u8(a.kind);
        in.u8(a.sendingMode);
        in.u32(a.sendingCycle);
        in.u32(a.triggerTag);
        in.u8(a.triggerBit);
        in.u8(a.limitSource);
        in.u8(a.highLimit);
        in.u64(limit);
        std::memcpy(&a.limitValue, &limit, sizeof limit);
        info.alarms.append(a);
    }
    if (!in.ok())
        return false;
    if (out)
        *out = info;
    return true;
}
