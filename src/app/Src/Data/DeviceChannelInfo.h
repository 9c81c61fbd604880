#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaType>

// One opened channel of one device: where its relay listens and the key its
// frames are enciphered with. The state bytes and the last byte are kept as
// the service sent them.
class DeviceChannelInfo
{
public:
    quint64 deviceId = 0;
    quint8 unused = 0;
    quint8 firstState = 0;
    quint8 secondState = 0;
    QHostAddress relayAddress;
    quint16 relayPort = 0;
    QByteArray sessionKey;
    quint8 lastByte = 0;

    // Entry layouts of an open reply: with the punch token in front, and
    // the same fields without it.
    static constexpr int EntrySize = 41;
    static constexpr int EntrySizeWithoutToken = 33;
    static constexpr int TokenSize = 8;
    static constexpr int KeySize = 16;

    // Reads one entry of the given size at data; token (when the layout has
    // one) into *token.
    static DeviceChannelInfo fromEntry(const char* data, int entrySize, QByteArray* token = nullptr);
};

Q_DECLARE_METATYPE(DeviceChannelInfo)
