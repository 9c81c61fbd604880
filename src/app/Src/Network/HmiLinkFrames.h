#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Frames of the local HMI link: F0, command, count (2 bytes) and body
// length (4 bytes) big-endian, the body, F1.
class HmiLinkFrames
{
public:
    static constexpr int HeaderSize = 8;
    static constexpr int Overhead = 9;
    // Larger bodies are refused: no request of the link comes near it.
    static constexpr quint32 MaxBody = 8u * 65535u;
    static constexpr int MaxSceneName = 1024;

    // Takes every complete frame off the front of the buffer. Bytes before
    // a start byte are dropped; after a bad end byte or an oversized length
    // the start byte is dropped and the next one sought.
    static QList<QByteArray> take(QByteArray& buffer);

    static QByteArray build(quint8 command, quint16 count, const QByteArray& body);
    static quint8 command(const QByteArray& frame) { return quint8(frame.at(1)); }
    static quint16 count(const QByteArray& frame);
    static QByteArray body(const QByteArray& frame);
    // The ids of commands 5 and 6: count ids, none past the body.
    static QList<quint64> deviceIds(const QByteArray& frame);
    // The scene name of command 9.
    static QString sceneName(const QByteArray& frame);
};
