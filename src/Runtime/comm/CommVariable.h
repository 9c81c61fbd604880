#pragma once

#include "SharedValue.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// One PLC variable as the tag service, the registry and the drivers see it.
// `quality`, `writeStatus`, `lastPollTick` and `isolated` are touched by the GUI thread
// while the driver thread changes them, hence the lock-free wrappers.
struct CommVariable
{
    enum : quint8 { NoValueYet = 225, Good = 0, Failed = 1, Refused = 2, LinkFailed = 3 };
    static constexpr qint32 LinkEntryId = 0xFFFF;
    static constexpr qint32 ChunkStep = 65536;

    qint32 id = 0;
    qint32 connectId = 0;
    qint32 cycle = 0;
    qint32 area = 0;
    qint32 dbNumber = 0;
    qint32 byte_offset = 0;
    qint32 bit_offset = -1;
    qint32 length = 0;
    quint8 dataType = 0;
    SharedValue<qint32> lastPollTick {-1};
    QByteArray value;
    QByteArray pendingWrites;
    SharedValue<quint8> writeStatus {0};
    SharedValue<quint8> quality {NoValueYet};
    SharedValue<quint8> isolated {0};
    QList<CommVariable *> chunks;
    qint32 pendingWriteCount = 0;

    // The serial drivers' name for `isolated`.
    SharedValue<quint8> &noMerge() { return isolated; }
    const SharedValue<quint8> &noMerge() const { return isolated; }

    // The id a chunk's updates carry: the variable the tag service knows.
    static qint32 updateIdOf(qint32 id) { return id & 0xFFFF; }
    // Counted in unsigned: past 32767 chunks the ids wrap (their low half
    // still names the parent) instead of overflowing.
    static qint32 chunkId(qint32 parentId, int chunkNumber)
    {
        return qint32(quint32(parentId) + quint32(chunkNumber) * quint32(ChunkStep));
    }
};
