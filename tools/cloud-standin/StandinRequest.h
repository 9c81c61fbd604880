#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>

#include "StandinConnection.h"

class StandinSession;

// One received request and the reply a handler fills in for it.
class StandinRequest
{
public:
    enum Transport { Tcp, Udp };
    enum ReplyKey {
        KeyByCommand,   // plain set plain, otherwise the session key when there is one
        KeyExplicit,    // exactly replyKeyBytes
        KeyNone         // body sent as is (already enciphered by the handler)
    };

    // Parses header and raw payload; false for a frame that is not well formed.
    bool parse(const QByteArray &frame);

    void reply(quint8 result, const QByteArray &body = QByteArray());
    void noReply() { replyWanted = false; }

    Transport transport = Tcp;
    QHostAddress peerAddress;
    quint16 peerPort = 0;

    quint16 seq = 0;
    quint16 command = 0;
    quint16 version = 0;
    quint64 srcId = 0;
    quint64 dstId = 0;
    QByteArray raw;        // payload as it came on the wire
    QByteArray payload;    // deciphered payload (equal to raw for plain commands)
    bool deciphered = false;

    StandinSession *session = nullptr;
    QPointer<StandinConnection> connection;  // TCP only

    bool replyWanted = false;
    quint8 replyResult = 0;
    QByteArray replyBody;
    quint64 replySrcId = 0;
    ReplyKey replyKey = KeyByCommand;
    QByteArray replyKeyBytes;
    bool replyWithoutResult = false;  // body is the whole payload (discovery)
};
