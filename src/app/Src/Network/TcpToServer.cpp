/*
 * Carries the conversation with the server: it sends commands, follows the login steps, watches
 * for silence with heartbeats and hands replies and pushes on as signals. The reply to 0x1203
 * brings the user id, a token and a challenge; 0x1204 then sends the token, and its reply brings
 * the session key and starts the heartbeat. The user id and keys are shared process-wide, so a
 * handler updates them before it emits its signal. The count of unanswered heartbeats decides when
 * the server is reported lost and when it is reported back.
 */
#include "TcpToServer.h"

#include "AssemblyData.h"
#include "ClientVersion.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NotifyInfoIncludeHeader.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "TcpL1Processor.h"
#include "TcpL2Processor.h"

#include <QDateTime>
#include <QDebug>
#include <QSettings>
#include <QTimer>
#include <QtEndian>

namespace {
// Payloads of these commands open with 16 bytes of ids, which sendPacket() moves into the packet
// header.
bool isApproval(quint16 cmd)
{
    return cmd == 0x1A05 || cmd == 0x1A08 || cmd == 0x1A22 || cmd == 0x1A24;
}
// Sixteen characters, the size of a KeyObject; the closing zero of the array is not part of the
// key.
const char kDefaultAckKey[] = "dunmarshOrvoAck!";
}

TcpToServer* TcpToServer::getInstance()
{
    static TcpToServer* s = new TcpToServer(nullptr); // lives for the process
    return s;
}

TcpToServer::TcpToServer(QObject* parent) : QObject(parent), m_l2(new TcpL2Processor(this))
{
    connect(m_l2, &TcpL2Processor::readyRead, this, &TcpToServer::on_readyRead);
    m_maxHeartBeatNoReplyTimes = 6;
}

QByteArray TcpToServer::ackKeyText()
{
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    QByteArray key = settings.value(QStringLiteral("push ack key"), QString::fromLatin1(kDefaultAckKey))
                         .toString()
                         .toLatin1();
    // KeyObject takes a bare pointer with no length, so the result must be 16 bytes. Latin-1 gives
    // one byte per character, and a stored text of another length gives way to the default.
    if (key.size() != 16)
        key = QByteArray(kDefaultAckKey, 16);
    return key;
}

// The listed commands may go out with no user signed in; others need a source id other than 0.
// 0x1204 is not listed, so it depends on the id that the 0x1203 reply set.
bool TcpToServer::mayBeSent(quint16 command, quint64 srcId)
{
    switch (command) {
    case 0x1200:
    case 0x1201:
    case 0x1203:
    case 0x1206:
    case 0x1208:
    case 0x1210:
    case 0x1211:
    case 0x1212:
        return true;
    default:
        return srcId != 0;
    }
}

quint16 TcpToServer::sendData(quint16 command, const char* payload, quint16 length)
{
    if (command == 0x1204) {
        // The password derives the login key and never leaves the client:
        // the frame carries the login token under that key.
        setLoginKey(payload, length);
        char token[8];
        // The token is the one from the last good 0x1203 reply, so that exchange has to come
        // first. It goes out in the same byte order in which it was read.
        qToLittleEndian<quint64>(m_loginToken, token);
        return sendPacket(command, token, 8);
    }
    if (command == 0x1211)
        setResetPwdKey(payload, length);
    return sendPacket(command, payload, length);
}

quint16 TcpToServer::sendPacket(quint16 command, const char* payload, quint16 length)
{
    quint64 src = sessionUserId();
    quint64 dest = 0;
    if (isApproval(command)) {
        // For a payload of 40 bytes, bytes 0 to 7 give the destination, 8 to 15 the source, and 24
        // remain as the body. Without the length test, 10 bytes less 16 would wrap to 65530.
        if (!payload || length < 16)
            return 0;
        dest = qFromLittleEndian<quint64>(payload);
        src = qFromLittleEndian<quint64>(payload + 8);
        payload += 16;
        length = static_cast<quint16>(length - 16);
    }
    quint16 seq = 0;
    if (mayBeSent(command, src)) {
        auto* packet = new OutputPacket(src, command, dest);
        packet->pack(payload, length, nullptr);
        seq = m_l2->send(packet);
    }
    // The heartbeat stops whether or not the frame was allowed out. A return value of 0 tells the
    // caller that nothing was sent.
    if (command == 0x1205)
        stopHeartBeat();
    return seq;
}

// Takes both ids from the caller and skips the mayBeSent() test that sendPacket() applies.
quint16 TcpToServer::sendPacketTo(quint16 command, quint64 srcId, quint64 destId,
                                  const char* payload, quint16 length)
{
    auto* packet = new OutputPacket(srcId, command, destId);
    packet->pack(payload, length, nullptr);
    return m_l2->send(packet);
}

quint16 TcpToServer::sendPacketWithKey(quint16 command, quint64 srcId, quint64 destId,
                                       const char* payload, quint16 length,
                                       const KeyObject* key)
{
    auto* packet = new OutputPacket(srcId, command, destId);
    packet->packWithKey(payload, length, key);
    return m_l2->send(packet);
}

void TcpToServer::stopHeartBeat()
{
    if (m_heartBeatTimer) {
        m_heartBeatTimer->stop();
        // on_sendHeartBeat() comes here from the timer's own signal, so the timer must not be
        // deleted until that signal has returned. The null pointer tells noteServerAlive() that no
        // heartbeat is running.
        m_heartBeatTimer->deleteLater();
        m_heartBeatTimer = nullptr;
    }
}

void TcpToServer::exitReconnect()
{
    qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__) << "the server no longer answers: signed out";
    // Cleared before the signal, so receivers of offlineErr already find nobody signed in.
    setSessionUserId(0);
    stopHeartBeat();
    emit offlineErr();
}

void TcpToServer::restartHeartBeat()
{
    stopHeartBeat();
    m_heartBeatTimer = new QTimer(this);
    connect(m_heartBeatTimer, &QTimer::timeout, this, &TcpToServer::on_sendHeartBeat);
    m_heartBeatTimer->start(static_cast<int>(NetworkConfig::getInstance()->MaxHeartBeatTimeInterval));
    m_heartBeatNoReplyTimes = 0;
}

void TcpToServer::noteServerAlive()
{
    if (!m_heartBeatTimer)
        return;
    // A count above the limit means that cannotConnectServer was emitted. The first answer takes
    // that back and replaces the slower watch with the normal heartbeat.
    if (m_heartBeatNoReplyTimes > static_cast<quint32>(m_maxHeartBeatNoReplyTimes)) {
        emit reconnectServer();
        restartHeartBeat();
    }
    m_heartBeatNoReplyTimes = 0;
}

void TcpToServer::sendHeartBeat()
{
    AssemblyData payload;
    payload.appendUInt64(sessionUserId());
    payload.appendUInt16(static_cast<quint16>(getClientVersionCode()));
    sendPacket(0xFFFF, payload.data(), payload.length());
    // Counted when sent and cleared only by an answer or a restart. The count also rises if
    // sendPacket() refuses the frame because the user id is 0.
    ++m_heartBeatNoReplyTimes;
}

void TcpToServer::on_sendHeartBeat()
{
    sendHeartBeat();
    // With the limit at 6, six unanswered beats pass and the seventh makes the count 7, which
    // switches the timer over to on_sendHeartBeatForThirtySecs().
    if (m_heartBeatNoReplyTimes > static_cast<quint32>(m_maxHeartBeatNoReplyTimes)) {
        // Read before stopHeartBeat(), which clears the timer pointer, so that the new timer keeps
        // the same pace.
        const int interval = m_heartBeatTimer ? m_heartBeatTimer->interval()
                                              : static_cast<int>(NetworkConfig::getInstance()->MaxHeartBeatTimeInterval);
        stopHeartBeat();
        m_heartBeatTimer = new QTimer(this);
        connect(m_heartBeatTimer, &QTimer::timeout, this,
                &TcpToServer::on_sendHeartBeatForThirtySecs);
        m_heartBeatTimer->start(interval);
        emit cannotConnectServer();
    }
}

void TcpToServer::on_sendHeartBeatForThirtySecs()
{
    // No frame is sent from here. The count goes on from 7, so the first tick makes it 8 and the
    // first log line comes at 10.
    ++m_heartBeatNoReplyTimes;
    // Every tenth tick while the server stays silent, not on each one.
    if (m_heartBeatNoReplyTimes % 10 == 0)
        qDebug().noquote() << netDebugPrefix(__FILE__, __LINE__)
                           << QStringLiteral("no answer from the server to %1 heartbeats").arg(m_heartBeatNoReplyTimes);
    emit offlineForTimeout();
}

void TcpToServer::on_readyRead(InputPacket& packet)
{
    const quint16 cmd = packet.getCmd();
    const quint8 result = packet.getResult();
    // Heartbeat replies and pushes are above 0x1000 too, so they also count as signs of life; a
    // result of 255 does not.
    if (cmd > 0x1000 && result != 255)
        noteServerAlive();

    switch (cmd) {
    case 0x1200:
        if (result == 1)
            setSessionUserId(packet.getSrcID());
        emit readyReadBlock(packet);
        return;
    case 0x1201:
    case 0x1211:
    case 0x1212:
        emit readyReadBlock(packet);
        return;
    case 0x1203:
        if (result == 1) {
            setSessionUserId(packet.getSrcID());
            const char* body = reinterpret_cast<const char*>(packet.getData());
            // A short body leaves the token and challenge as they were.
            if (body && packet.getDataSize() >= 24) {
                // Bytes 0 to 7 are the token and bytes 8 to 23 the challenge, which is why 24
                // bytes are required.
                m_loginToken = qFromLittleEndian<quint64>(body);
                setLoginChallenge(body + 8, 16);
            }
        }
        emit readyReadBlock(packet);
        return;
    case 0x1204:
        if (result == 1) {
            const char* body = reinterpret_cast<const char*>(packet.getData());
            if (body && packet.getDataSize() >= 16)
                setSessionKey(body, 16);
            // noteServerAlive() does nothing while no timer runs, so a count left from an earlier
            // silence is still here to be seen. It must be tested before restartHeartBeat() sets
            // it to 0.
            if (m_heartBeatNoReplyTimes > static_cast<quint32>(m_maxHeartBeatNoReplyTimes))
                emit reconnectServer();
            restartHeartBeat();
        } else {
            setSessionUserId(0);
        }
        emit readyReadBlock(packet);
        return;
    case 0x1210:
        setSessionUserId(packet.getSrcID());
        emit readyReadBlock(packet);
        return;
    case 0xFFFE:
        handlePush(packet);
        return;
    default:
        // A reply meant for another user id, such as one that arrives after a change of account,
        // is logged and goes no further.
        if (packet.getDestID() == sessionUserId()) {
            emit readyReadBlock(packet);
        } else {
            qWarning() << "matchUserID failed:" << sessionUserId() << packet.getDestID();
        }
        return;
    }
}

void TcpToServer::handlePush(InputPacket& packet)
{
    NotifyInfoIncludeHeader notify(reinterpret_cast<const char*>(packet.getData()),
                                   static_cast<quint16>(packet.getDataSize()), packet.getResult());
    notify.srcId = packet.getSrcID();
    notify.destId = packet.getDestID();
    // A push for another account has nothing to keep here: answered at
    // once. The account's own are answered by whoever stores them.
    if (notify.destId != sessionUserId() || sessionUserId() == 0) {
        // Also reached with nobody signed in: the separate test for 0 keeps a push with
        // destination 0 from matching the empty user id.
        acknowledgePush(notify);
        qWarning() << "push for another account dropped";
        return;
    }
    emit readyRcvNotify(notify);
}

void TcpToServer::acknowledgePushes(const QList<NotifyInfoIncludeHeader>& pushes)
{
    // Nothing answers an acknowledgement: they go out past the table of
    // requests that wait for replies, where each one of a burst would hold
    // a timer of its own, and many frames to one write.
    const int chunk = 0xFFFF - 256;
    QByteArray out;
    const auto flush = [&] {
        if (!out.isEmpty())
            m_l2->l1()->write(out.constData(), static_cast<quint16>(out.size()));
        out.clear();
    };
    for (const NotifyInfoIncludeHeader& notify : pushes) {
        AssemblyData ack;
        ack.appendUInt64(notify.getNotifyID());
        ack.appendUInt16(notify.getNotifyType());
        // The body is 10 bytes, the id and the type; type 0x2003 adds the first 8 bytes of its
        // data, which makes 18.
        if (notify.getNotifyType() == 0x2003 && notify.getDataLength() >= 8)
            ack.appendUInt64(qFromLittleEndian<quint64>(notify.getData()));
        // Back the way the push came: from its destination to its source.
        OutputPacket packet(notify.destId, 0xFFFD, notify.srcId);
        if (notify.getNotifyType() == 0x1207) {
            // This type is answered under the key from the settings, read anew for each push,
            // while the others leave the key to pack().
            const QByteArray text = ackKeyText();
            const KeyObject key(text.constData());
            packet.packWithKey(ack.data(), ack.length(), &key);
        } else {
            packet.pack(ack.data(), ack.length(), nullptr);
        }
        // The limit is 65279, below what the 16-bit length of write() can hold. With 65200 bytes
        // collected, a frame of 100 would make 65300, so the collected bytes go out first and the
        // frame opens the next block.
        if (out.size() + packet.getDataSize() > chunk)
            flush();
        out.append(packet.frame());
    }
    // Sends the last, partly filled block; for an empty list nothing is written.
    flush();
}
