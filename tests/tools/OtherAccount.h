#pragma once

#include "AssemblyData.h"
#include "CloudStandinProcess.h"
#include "InputPacket.h"
#include "MD5.h"
#include "RawCloudClient.h"

#include <QDeadlineTimer>
#include <QList>
#include <QTcpSocket>
#include <QtEndian>

// A second signed-in account on its own raw connection to the stand-in: it
// sends requests of its own and collects what others' actions push to it.

struct Push {
    quint16 type = 0;
    QByteArray payload;
    quint64 srcId = 0;
    quint64 destId = 0;
};

// A second account on its own raw connection, to answer and to receive
// what the client's actions push to others.
struct OtherAccount {
    static QByteArray bytes(const AssemblyData &a) { return QByteArray(a.data(), a.length()); }

    QTcpSocket socket;
    QByteArray buffer;
    quint64 id = 0;
    QByteArray key;

    quint16 send(quint16 command, const QByteArray &payload, const QByteArray &k = QByteArray(), quint64 src = 0,
                 quint64 dst = 0)
    {
        quint16 seq = 0;
        socket.write(RawCloudClient::frame(command, payload, k, src, dst, &seq));
        socket.flush();
        return seq;
    }

    // Reads what the socket already holds before waiting: the client's
    // request waits turn the event loop, which may have fetched it.
    QByteArray nextFrame(int timeoutMs = 3000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            buffer.append(socket.readAll());
            const int start = buffer.indexOf(char(0xF0));
            if (start > 0)
                buffer.remove(0, start);
            if (start >= 0 && buffer.size() >= 25) {
                const int length = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(buffer.constData() + 23)) + 26;
                if (buffer.size() >= length) {
                    const QByteArray f = buffer.left(length);
                    buffer.remove(0, length);
                    return f;
                }
            }
            if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
                return QByteArray();
            socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    bool signIn(const CloudStandinProcess &s, const QString &name, const QString &password)
    {
        socket.connectToHost(s.address(), s.port());
        if (!socket.waitForConnected(3000))
            return false;
        AssemblyData offer;
        offer.appendUInt8(quint8(0));
        send(0x1208, bytes(offer));
        auto session = RawCloudClient::decode(nextFrame());
        if (session->getCmd() != 0x1208 || session->getResult() != 1)
            return false;
        AssemblyData a;
        a.appendString(name);
        send(0x1203, bytes(a));
        auto first = RawCloudClient::decode(nextFrame());
        if (first->getResult() != 1 || first->body().size() != 24)
            return false;
        const quint64 account = first->getSrcID();
        const QByteArray challenge = first->body().mid(8, 16);
        QByteArray loginKey = MD5::hash(password.toUtf8());
        for (int i = 0; i < 16; ++i)
            loginKey[i] = char(loginKey.at(i) ^ challenge.at(i));
        send(0x1204, first->body().left(8), loginKey, account);
        auto second = RawCloudClient::decode(nextFrame(), loginKey);
        if (second->getResult() != 1)
            return false;
        id = second->getSrcID();
        key = second->body().left(16);
        return true;
    }

    // The reply to a request of this account (pushes on the way are kept).
    quint8 request(quint16 command, const QByteArray &payload, quint64 dstId = 0)
    {
        const quint16 seq = send(command, payload, key, id, dstId);
        for (int i = 0; i < 10; ++i) {
            const QByteArray frame = nextFrame();
            if (frame.isEmpty())
                return 255;
            auto p = RawCloudClient::decode(frame, key);
            if (p->getCmd() == command && p->getSeq() == seq)
                return p->getResult();
            keep(*p);
        }
        return 255;
    }

    bool nextPush(Push *out, int timeoutMs = 3000)
    {
        if (pushes.isEmpty()) {
            const QByteArray frame = nextFrame(timeoutMs);
            if (frame.isEmpty())
                return false;
            auto p = RawCloudClient::decode(frame, key);
            keep(*p);
        }
        if (pushes.isEmpty())
            return false;
        *out = pushes.takeFirst();
        return true;
    }

    void keep(InputPacket &p)
    {
        if (p.getCmd() != 0xFFFE || p.body().size() < 10)
            return;
        Push push;
        push.type = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(p.body().constData() + 8));
        push.payload = p.body().mid(10);
        push.srcId = p.getSrcID();
        push.destId = p.getDestID();
        pushes.append(push);
    }

    QList<Push> pushes;
};
