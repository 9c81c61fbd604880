#include "CloudStandinProcess.h"
#include "RawCloudClient.h"
#include "NotifyPayloadBuilder.h"

#include "AssemblyData.h"
#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "MD5.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "GroupNotifyRow.h"
#include "TransferDevInfoRow.h"
#include "TransferDevNotifyRow.h"
#include "DeviceTransApprovNotify.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NotifyInfoIncludeHeader.h"
#include "SystemPushMessage.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {
// A second account acting from its own connection, as another client would.
// Frames are built and read with the raw client's codec; the socket is read
// here, since the test's event loop may have taken bytes in already.
class OtherClient
{
public:
    bool signIn(const QHostAddress& host, quint16 port, const QString& name, const QString& password)
    {
        m_tcp.connectToHost(host, port);
        if (!m_tcp.waitForConnected(3000))
            return false;
        AssemblyData a;
        a.appendString(name);
        send(0x1203, QByteArray(a.data(), a.length()), QByteArray(), 0);
        auto first = RawCloudClient::decode(nextFrame(5000));
        if (!first || first->getCmd() != 0x1203 || first->getResult() != 1 || first->body().size() != 24)
            return false;
        const QByteArray challenge = first->body().mid(8, 16);
        QByteArray loginKey = MD5::hash(password.toUtf8());
        for (int i = 0; i < 16; ++i)
            loginKey[i] = char(loginKey.at(i) ^ challenge.at(i));
        send(0x1204, first->body().left(8), loginKey, first->getSrcID());
        auto second = RawCloudClient::decode(nextFrame(5000), loginKey);
        if (!second || second->getCmd() != 0x1204 || second->getResult() != 1)
            return false;
        id = second->getSrcID();
        m_key = second->body().left(16);
        return true;
    }

    // Sends a request and returns its reply's result byte (0 for none).
    quint8 request(quint16 command, const AssemblyData& payload, QByteArray* body = nullptr)
    {
        send(command, QByteArray(payload.data(), payload.length()), m_key, id);
        for (;;) {
            const QByteArray frame = nextFrame(5000);
            if (frame.isEmpty())
                return 0;
            auto p = RawCloudClient::decode(frame, m_key);
            if (p && p->getCmd() == 0xFFFE) {
                m_pushes.append(p->body());
            } else if (p && p->getCmd() == command) {
                if (body)
                    *body = p->body();
                return p->getResult();
            }
        }
    }

    // The kind payload of the next push of that type; empty on time-out.
    QByteArray push(quint16 type)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            for (int i = 0; i < m_pushes.size(); ++i) {
                if (qFromLittleEndian<quint16>(m_pushes.at(i).constData() + 8) == type)
                    return m_pushes.takeAt(i).mid(10);
            }
            const QByteArray frame = nextFrame(500);
            auto p = frame.isEmpty() ? nullptr : RawCloudClient::decode(frame, m_key);
            if (p && p->getCmd() == 0xFFFE && p->body().size() >= 10)
                m_pushes.append(p->body());
        }
        return QByteArray();
    }

    quint64 id = 0;

private:
    void send(quint16 command, const QByteArray& payload, const QByteArray& key, quint64 src)
    {
        m_tcp.write(RawCloudClient::frame(command, payload, key, src, 0));
        m_tcp.flush();
    }

    QByteArray nextFrame(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_buffer.append(m_tcp.readAll());
            const int start = m_buffer.indexOf(char(0xF0));
            if (start > 0)
                m_buffer.remove(0, start);
            if (start >= 0 && m_buffer.size() >= 25) {
                const int length = qFromLittleEndian<quint16>(m_buffer.constData() + 23) + 26;
                if (m_buffer.size() >= length) {
                    const QByteArray f = m_buffer.left(length);
                    m_buffer.remove(0, length);
                    return f;
                }
            }
            if (deadline.hasExpired() || m_tcp.state() != QAbstractSocket::ConnectedState)
                return QByteArray();
            m_tcp.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    QTcpSocket m_tcp;
    QByteArray m_buffer;
    QByteArray m_key;
    QList<QByteArray> m_pushes;
};
}

// Pushes from the stand-in service through the cloud link into the records.
class TstNotifyPushes : public QObject
{
    Q_OBJECT
private:
    CloudStandinProcess standin;
    QTemporaryDir cacheDir;
    QList<NotifyInfoIncludeHeader> received;
    quint64 aliceId = 0;
    quint64 bobId = 0;
    int pushesSent = 0;

    quint64 addUser(const QString& name, const QString& password)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("adduser %1 %2 %1@example.test").arg(name, password), &rest))
            return 0;
        return rest.toULongLong();
    }

    quint64 signIn(const QString& name, const QString& password)
    {
        enterLocalMode();
        QList<quint64> ids;
        if (!connectValidServer(name))
            return 0;
        const auto r = userLogin(name, password, ids, 0);
        if (r.first != 1)
            return 0;
        enterOnlineMode();
        setCurrentUserId(r.second);
        return r.second;
    }

    // Sends a push and waits for the header the link hands on (or not).
    bool pushFrame(quint16 type, const QByteArray& payload, quint64 notifyId, quint8 result, quint64 src,
                   quint64 dest)
    {
        received.clear();
        ++pushesSent;
        return standin.commandOk(QStringLiteral("push-frame alice %1 %2 %3 %4 %5 %6")
                                     .arg(type, 4, 16, QLatin1Char('0'))
                                     .arg(payload.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(payload.toHex()))
                                     .arg(notifyId)
                                     .arg(result)
                                     .arg(src)
                                     .arg(dest));
    }

    int tcpCount(quint16 command)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count %1").arg(command, 4, 16, QLatin1Char('0')), &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

    int ackCount()
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("acks"), &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        aliceId = addUser(QStringLiteral("alice"), QStringLiteral("pw-alice"));
        bobId = addUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
        QVERIFY(aliceId && bobId);
        QVERIFY(cacheDir.isValid());
        QVERIFY(QDir::setCurrent(cacheDir.path()));
        QCOMPARE(signIn(QStringLiteral("alice"), QStringLiteral("pw-alice")), aliceId);
        createGroupNotifyTable(aliceId);
        createTransferDevNotifyTable(aliceId);
        createTransferDevInfoTable(aliceId);
        // Acknowledged as the push intake does once a push is stored.
        connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, this, [this](NotifyInfoIncludeHeader& h) {
            received.append(h);
            TcpToServer::getInstance()->acknowledgePush(h);
        });
    }

    void requestCarriesTheFrameIds()
    {
        const QByteArray payload = NotifyPayloadBuilder().u64(5).text("Line A").u64(bobId).text("bob");
        QVERIFY(pushFrame(0x1A04, payload, 9001, 1, bobId, aliceId));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        const NotifyInfoIncludeHeader h = received.first();
        QCOMPARE(h.getNotifyID(), quint64(9001));
        QCOMPARE(h.getNotifyType(), quint16(0x1A04));
        QCOMPARE(h.srcId, bobId);
        QCOMPARE(h.destId, aliceId);
        DGroupJoinNotify n;
        n.srcId = h.srcId;
        n.destId = h.destId;
        QVERIFY(n.parse(h.getData(), h.getNotifyType(), h.getResult(), h.getDataLength()));
        QCOMPARE(n.text, QStringLiteral("The user: bob applies to join the group: Line A. \nAgree/Refuse?"));
    }

    void answerCarriesItsResultByte()
    {
        const QByteArray payload = NotifyPayloadBuilder().u8(125).u64(5).text("Src").u64(6).text("Dst").u16(1)
                                       .u64(16).text("P1");
        QVERIFY(pushFrame(0x1A22, payload, 9002, 255, bobId, aliceId));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        const NotifyInfoIncludeHeader h = received.first();
        QCOMPARE(h.getResult(), quint8(255));
        DeviceTransApprovNotify a;
        QVERIFY(a.parse(h.getData(), h.getResult(), h.getDataLength()));
        QVERIFY(a.notifyContent.startsWith(QStringLiteral("The approval of your device transfer request failed.")));
    }

    void init()
    {
        // Every earlier push has been acknowledged.
        QTRY_COMPARE_WITH_TIMEOUT(ackCount(), pushesSent, 5000);
    }

    void malformedPushesAreAcknowledgedAndRejected()
    {
        const int acks = ackCount();
        // A message text far beyond the field limit, without its end.
        const QByteArray oversize = NotifyPayloadBuilder().u64(77).bytes() + QByteArray(30000, 'm');
        QVERIFY(pushFrame(0x2003, oversize, 9003, 1, 0, aliceId));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        SystemPushMessage m;
        QVERIFY(!m.parse(received.first().getData(), received.first().getDataLength()));
        QVERIFY(m.title.isEmpty());

        // Cut inside the group name.
        QVERIFY(pushFrame(0x1A04, NotifyPayloadBuilder().u64(5).bytes() + "Lin", 9004, 1, bobId, aliceId));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        DGroupJoinNotify n;
        QVERIFY(!n.parse(received.first().getData(), 0x1A04, 1, received.first().getDataLength()));
        QTRY_COMPARE_WITH_TIMEOUT(ackCount(), acks + 2, 5000);
    }

    void pushForAnotherAccountIsOnlyAcknowledged()
    {
        const int acks = ackCount();
        const QByteArray payload = NotifyPayloadBuilder().u64(5).text("Line A").u64(aliceId).text("alice");
        QVERIFY(pushFrame(0x1A07, payload, 9005, 1, aliceId, bobId));
        QTRY_COMPARE_WITH_TIMEOUT(ackCount(), acks + 1, 5000);
        // The acknowledgement was sent; give a stray delivery time to show.
        QTest::qWait(100);
        QVERIFY(received.isEmpty());
    }

    // Waits for the next header of the type the link hands on.
    bool nextHeader(quint16 type, NotifyInfoIncludeHeader* out)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            for (int i = 0; i < received.size(); ++i) {
                if (received.at(i).getNotifyType() == type) {
                    *out = received.takeAt(i);
                    return true;
                }
            }
            QTest::qWait(10);
        }
        return false;
    }

    void invitationByAnotherAccountIsAnswered()
    {
        OtherClient bob;
        QVERIFY(bob.signIn(standin.address(), standin.port(), QStringLiteral("bob"), QStringLiteral("pw-bob")));
        AssemblyData create;
        create.appendString(QStringLiteral("Bob's line"));
        create.appendString(QStringLiteral("press shop"));
        QByteArray body;
        QCOMPARE(bob.request(0x1A00, create, &body), quint8(1));
        const quint64 gid = qFromLittleEndian<quint64>(body.constData());

        received.clear();
        AssemblyData invite;
        invite.appendUInt64(gid);
        invite.appendUInt64(aliceId);
        QCOMPARE(bob.request(0x1A07, invite), quint8(1));
        ++pushesSent;

        NotifyInfoIncludeHeader h;
        QVERIFY(nextHeader(0x1A07, &h));
        QCOMPARE(h.srcId, bob.id);
        QCOMPARE(h.destId, aliceId);
        {
            DGroupJoinNotifyList list;
            auto* n = new DGroupJoinNotify;
            n->srcId = h.srcId;
            n->destId = h.destId;
            QVERIFY(n->parse(h.getData(), h.getNotifyType(), h.getResult(), h.getDataLength()));
            n->notifyId = h.getNotifyID();
            n->notifyType = h.getNotifyType();
            QCOMPARE(n->text, QStringLiteral("The user: bob invited you to join the group: Bob's line. \nAgree/Refuse?"));
            list.addNotify(n);
        }
        // After a restart the stored request is answered.
        DGroupJoinNotifyList list;
        list.loadFromDB(aliceId);
        const DGroupJoinNotify* pending = list.findNotify(h.getNotifyID());
        QVERIFY(pending);
        QCOMPARE(list.answerNotify(pending, 0x7D), quint8(1));

        const QByteArray answer = bob.push(0x1A08);
        QVERIFY(!answer.isEmpty());
        DGroupJoinNotify result;
        QVERIFY(result.parse(answer.constData(), 0x1A08, 1, answer.size()));
        QCOMPARE(result.text, QStringLiteral("The user alice agrees your invitation to join the group Bob's line."));
        QString members;
        QVERIFY(standin.commandOk(QStringLiteral("members %1").arg(gid), &members));
        QVERIFY2(members.contains(QString::number(aliceId)), qPrintable(members));
    }

    void deviceTransferByAnotherAccountIsAnsweredAfterARestart()
    {
        OtherClient bob;
        QVERIFY(bob.signIn(standin.address(), standin.port(), QStringLiteral("bob"), QStringLiteral("pw-bob")));
        AssemblyData create;
        create.appendString(QStringLiteral("Bob's devices"));
        create.appendString(QString());
        QByteArray body;
        QCOMPARE(bob.request(0x1A00, create, &body), quint8(1));
        const quint64 source = qFromLittleEndian<quint64>(body.constData());
        const auto made = createGroup(QStringLiteral("Alice's devices"), QString());
        QCOMPARE(made.first, quint8(1));
        const quint64 target = made.second;
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("adddevice bob 02:00:00:00:00:01 P1 1 %1").arg(source), &rest));
        const quint64 d1 = rest.toULongLong();
        QVERIFY(standin.commandOk(QStringLiteral("adddevice bob 02:00:00:00:00:02 P2 1 %1").arg(source), &rest));
        const quint64 d2 = rest.toULongLong();

        received.clear();
        AssemblyData ask;
        ask.appendUInt64(source);
        ask.appendUInt64(target);
        ask.appendUInt16(quint16(2));
        ask.appendUInt64(d1);
        ask.appendUInt64(d2);
        QCOMPARE(bob.request(0x1A21, ask), quint8(1));
        ++pushesSent;

        NotifyInfoIncludeHeader h;
        QVERIFY(nextHeader(0x1A21, &h));
        {
            DeviceTransReqNotifyList list;
            auto* n = new DeviceTransReqNotify;
            n->notifyId = h.getNotifyID();
            n->notifyType = h.getNotifyType();
            n->srcId = h.srcId;
            n->destId = h.destId;
            QVERIFY(n->parse(h.getData(), h.getDataLength()));
            QVERIFY(n->notifyContent.contains(QStringLiteral("device count: 2")));
            list.addNotify(n);
        }
        // Quit and start again: the request and its devices are still there.
        clearTransferDevInfoTable();
        DeviceTransReqNotifyList list;
        list.loadFromDB(aliceId);
        const DeviceTransReqNotify* pending = list.findNotify(h.getNotifyID());
        QVERIFY(pending);
        QCOMPARE(pending->srcUserId, bob.id);
        QCOMPARE(list.answerNotify(pending, 125), quint8(1));

        const QByteArray answer = bob.push(0x1A22);
        QVERIFY(!answer.isEmpty());
        DeviceTransApprovNotify result;
        QVERIFY(result.parse(answer.constData(), 1, answer.size()));
        QCOMPARE(result.decision, quint8(125));
        QCOMPARE(result.deviceIds, (QList<quint64>{d1, d2}));
        QVERIFY(result.notifyContent.startsWith(QStringLiteral("Your device transfer request has been approved.")));
    }

    void answersNotForUsAreRefusedLocally()
    {
        DGroupJoinNotifyList joins;
        auto* join = new DGroupJoinNotify;
        const QByteArray p = NotifyPayloadBuilder().u64(5).text("Line A").u64(bobId).text("bob");
        join->srcId = bobId;
        join->destId = bobId + 50; // stored for another account
        QVERIFY(join->parse(p.constData(), 0x1A04, 1, p.size()));
        join->notifyId = 9100;
        join->notifyType = 0x1A04;
        joins.addNotify(join);

        DeviceTransReqNotifyList transfers;
        auto* trans = new DeviceTransReqNotify;
        trans->notifyId = 9101;
        trans->notifyType = 0x1A21;
        trans->srcId = bobId;
        trans->destId = bobId + 50;
        const QByteArray t = NotifyPayloadBuilder().u64(bobId).text("bob").u64(5).text("Src").u64(6).text("Dst")
                                 .u16(1).u64(16).text("P1");
        QVERIFY(trans->parse(t.constData(), t.size()));
        transfers.addNotify(trans);

        // A request whose devices are gone: agreeing is refused.
        auto* empty = new DeviceTransReqNotify;
        empty->notifyId = 9102;
        empty->notifyType = 0x1A21;
        empty->srcId = bobId;
        empty->destId = aliceId;
        transfers.addNotify(empty);

        const int before1A22 = tcpCount(0x1A22);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(joins.answerNotify(join, 0x7D), DGroupJoinNotifyList::NotAddressedToUs);
        QCOMPARE(joins.answerNotify(join, 0x42), DGroupJoinNotifyList::InvalidAnswer);
        DGroupJoinNotify stranger;
        QCOMPARE(joins.answerNotify(&stranger, 0x7D), DGroupJoinNotifyList::InvalidAnswer);
        QCOMPARE(transfers.answerNotify(trans, 125), DeviceTransReqNotifyList::NotAddressedToUs);
        QCOMPARE(transfers.answerNotify(empty, 125), DeviceTransReqNotifyList::NoDevices);
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(tcpCount(0x1A05), 0);
        QCOMPARE(tcpCount(0x1A22), before1A22);
    }
};

QTEST_MAIN(TstNotifyPushes)
#include "tst_NotifyPushes.moc"
