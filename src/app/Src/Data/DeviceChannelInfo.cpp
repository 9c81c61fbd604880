#include "DeviceChannelInfo.h"

#include <QtEndian>

DeviceChannelInfo DeviceChannelInfo::fromEntry(const char* data, int entrySize, QByteArray* token)
{
    DeviceChannelInfo info;
    int at = 0;
    if (entrySize == EntrySize) {
        if (token)
            *token = QByteArray(data, TokenSize);
        at = TokenSize;
    } else if (token) {
        token->clear();
    }
    const uchar* p = reinterpret_cast<const uchar*>(data) + at;
    info.deviceId = qFromLittleEndian<quint64>(p);
    info.firstState = p[8];
    info.secondState = p[9];
    info.relayAddress = QHostAddress(qFromBigEndian<quint32>(p + 10));
    info.relayPort = qFromBigEndian<quint16>(p + 14);
    info.sessionKey = QByteArray(reinterpret_cast<const char*>(p + 16), KeySize);
    info.lastByte = p[32];
    return info;
}
