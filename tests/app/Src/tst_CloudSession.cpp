#include "CloudStandinProcess.h"

#include "AssemblyData.h"
#include "ClientSession.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NotifyInfoIncludeHeader.h"
#include "TcpL1Processor.h"
#include "TcpL2Processor.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

// The cloud session against the stand-in: heartbeat, lost service,
// pushes and their acknowledgements, session resume.
class TstCloudSession : public QObject
{
    Q_OBJECT
private:
    QStringList acks()
    {
        QString rest;
        standin.commandOk(QStringLiteral("acks"), &rest);
        QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            parts.removeFirst();
        return parts;
    }
    int count(const QString& cmd)
    {
        QString rest;
        standin.commandOk(QStringLiteral("count ") + cmd, &rest);
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<NotifyInfoIncludeHeader>("NotifyInfoIncludeHeader&");
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = standin.host();
        cfg->ServerPort = standin.port();
        cfg->MaxHeartBeatTimeInterval = 100; // fast beats for the test
        QVERIFY(standin.commandOk(QStringLiteral("adduser bob pw1 bob@example.com"), &bobId));
        QVERIFY(connectValidServer(QStringLiteral("bob")));
        QList<quint64> ids;
        const auto r = userLogin(QStringLiteral("bob"), QStringLiteral("pw1"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        QCOMPARE(QString::number(r.second), bobId);
        enterOnlineMode();
    }

    void heartbeatKeepsTheSessionAlive()
    {
        const int before = count(QStringLiteral("ffff"));
        QTest::qWait(600);
        QVERIFY(count(QStringLiteral("ffff")) >= before + 3);
        QVERIFY(TcpToServer::getInstance()->heartBeatNoReplyTimes() <= 1);
    }

    void missedBeatsReportTheServiceLostAndBack()
    {
        TcpToServer* s = TcpToServer::getInstance();
        QSignalSpy lost(s, &TcpToServer::cannotConnectServer);
        QSignalSpy retry(s, &TcpToServer::offlineForTimeout);
        QSignalSpy back(s, &TcpToServer::reconnectServer);
        QVERIFY(standin.commandOk(QStringLiteral("silent ffff")));
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 3000);
        const int beats = count(QStringLiteral("ffff"));
        QTRY_VERIFY_WITH_TIMEOUT(retry.count() >= 3, 3000);
        // No heartbeat goes out in this state.
        QCOMPARE(count(QStringLiteral("ffff")), beats);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(back.count(), 0);

        // Any reply from the service ends it.
        QVERIFY(standin.commandOk(QStringLiteral("silent ffff off")));
        QCOMPARE(modifySignature(QStringLiteral("back")), quint8(1));
        QCOMPARE(back.count(), 1);
        QVERIFY(s->heartBeatRunning());
        QTRY_VERIFY(count(QStringLiteral("ffff")) > beats);
        QCOMPARE(lost.count(), 1);
    }

    // A push is acknowledged when whoever stores it says so, not when it
    // arrives; the acknowledgement's key and fields follow its type.
    void pushesAreAcknowledgedWhenTaken()
    {
        TcpToServer* s = TcpToServer::getInstance();
        QSignalSpy spy(s, &TcpToServer::readyRcvNotify);
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("push bob 1a01 0102 501"), &rest));
        QTRY_COMPARE(spy.count(), 1);
        NotifyInfoIncludeHeader n = spy[0][0].value<NotifyInfoIncludeHeader>();
        QCOMPARE(n.getNotifyType(), quint16(0x1A01));
        QCOMPARE(n.getNotifyID(), quint64(501));
        QCOMPARE(QByteArray(n.getData(), n.getDataLength()), QByteArray("\x01\x02", 2));

        // A system message also acknowledges its message id. It goes out
        // first: the link keeps the order, so 501 was not sent on arrival.
        QVERIFY(standin.commandOk(QStringLiteral("push bob 2003 0900000000000000 502")));
        QTRY_COMPARE(spy.count(), 2);
        s->acknowledgePush(spy[1][0].value<NotifyInfoIncludeHeader>());
        QTRY_VERIFY(acks().contains(QStringLiteral("502:2003:session:9")));
        for (const QString& a : acks())
            QVERIFY2(!a.startsWith(QLatin1String("501:")), qPrintable(a));
        s->acknowledgePush(n);
        QTRY_VERIFY(acks().contains(QStringLiteral("501:1a01:session:-")));

        // Signed in elsewhere: acknowledged under the fixed key.
        QVERIFY(standin.commandOk(QStringLiteral("push bob 1207 %1 503").arg(QString(32, QLatin1Char('0')) + QStringLiteral("0100000000000000"))));
        QTRY_COMPARE(spy.count(), 3);
        s->acknowledgePush(spy[2][0].value<NotifyInfoIncludeHeader>());
        QTRY_VERIFY(acks().contains(QStringLiteral("503:1207:ack:-")));
    }

    void resumesTheSessionAfterADrop()
    {
        const QByteArray id = TcpToServer::getInstance()->l2()->l1()->sessionId();
        QVERIFY(!id.isEmpty());
        QVERIFY(standin.commandOk(QStringLiteral("drop")));
        QTest::qWait(200);
        // The next request reconnects, offers the held session id and is
        // answered within the same session.
        QCOMPARE(modifyNickName(QStringLiteral("Bobby")), quint8(1));
        QCOMPARE(TcpToServer::getInstance()->l2()->l1()->sessionId(), id);
        QCOMPARE(searchUserByName(QStringLiteral("bob")).second.nickName, QStringLiteral("Bobby"));
    }

    void survivesAStandinRestart()
    {
        TcpL1Processor* l1 = TcpToServer::getInstance()->l2()->l1();
        const QByteArray id = l1->sessionId();
        QVERIFY(!id.isEmpty());
        const quint16 port = standin.port();
        standin.kill();
        QTRY_VERIFY(!l1->socket() || l1->socket()->state() != QAbstractSocket::ConnectedState);
        // Written while nobody listens: the frame waits in the link's queue.
        AssemblyData nick;
        nick.appendString(QStringLiteral("Queued"));
        TcpToServer::getInstance()->sendData(0x1216, nick.data(), nick.length());
        QTRY_VERIFY(l1->queuedFrames() >= 1);
        QVERIFY2(standin.start(standin.dataDir(), {QStringLiteral("--port"), QString::number(port)}),
                 qPrintable(standin.errorString()));
        QCOMPARE(standin.port(), port);
        // The next request reconnects and resumes the session; the queued
        // frame goes out before it, once.
        QCOMPARE(searchUserByName(QStringLiteral("bob")).second.nickName, QStringLiteral("Queued"));
        QCOMPARE(l1->sessionId(), id);
        QCOMPARE(l1->queuedFrames(), 0);
        QCOMPARE(modifySignature(QStringLiteral("after the restart")), quint8(1));
        QCOMPARE(count(QStringLiteral("1216")), 1);
    }

    void signedOutCommandsAreNotSent()
    {
        const quint64 keep = sessionUserId();
        setSessionUserId(0);
        QCOMPARE(TcpToServer::getInstance()->sendData(0x1A12, "x", 1), quint16(0));
        // Approvals take their ids from the payload.
        QCOMPARE(TcpToServer::getInstance()->sendData(0x1A05, "short", 5), quint16(0));
        setSessionUserId(keep);
    }

private:
    CloudStandinProcess standin;
    QString bobId;
};

QTEST_MAIN(TstCloudSession)
#include "tst_CloudSession.moc"
