#include "CloudStandinProcess.h"
#include "NotifyPayloadBuilder.h"

#include "ClientSession.h"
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
#include <QtTest>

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
        connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, this,
                [this](NotifyInfoIncludeHeader& h) { received.append(h); });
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
        QCOMPARE(tcpCount(0x1A22), 0);
    }
};

QTEST_MAIN(TstNotifyPushes)
#include "tst_NotifyPushes.moc"
