/*
 * Checks how the client waits for a server reply and how replies find the request they belong to.
 * The waiting tests let timers change the done flag or the session state while waitForReply runs,
 * then measure how soon it returns. The last test needs no server: it emits replies straight from
 * the shared TcpToServer object that the operators listen to. Session state is global, so tests
 * that change it set it back.
 */
#include "ClientSession.h"
#include "InputPacket.h"
#include "RequestWait.h"
#include "TcpOperator.h"
#include "TcpToServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TstRequestWait : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<InputPacket>("InputPacket&"); }

    void resultTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << 1 << "Operation succeeded.";
        QTest::newRow("login") << 5 << "Login failed, account or password error.";
        QTest::newRow("users limit") << 27 << "Operation failed. The number of users in the group has reached a maximum limit of 500.";
        QTest::newRow("scene limit") << 30 << "Operation failed. The number of users of this scene has reached a maximum limit of 32.";
        // Codes without a text of their own are shown in hexadecimal: 31 becomes 0x1f.
        QTest::newRow("unknown 31") << 31 << "Operation failed. unknown error code: 0x1f";
        QTest::newRow("unknown 200") << 200 << "Operation failed. unknown error code: 0xc8";
        QTest::newRow("format") << 127 << "Communication format error!";
        QTest::newRow("timeout") << 255 << "Communication timeout, please check the network.";
    }
    void resultTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(resultCodeText(quint8(code)), text);
    }

    void waitEndsOnDoneQuitOrStateChange()
    {
        quint8 done = 0;
        QElapsedTimer t;
        t.start();
        // Zero steps return without touching the flag.
        waitForReply(0, &done, 0);
        QCOMPARE(done, quint8(0));

        QTimer::singleShot(50, [&] { done = 1; });
        waitForReply(4800, &done, 0);
        // At 10 ms a step, 4800 steps would last 48 seconds, so returning within one second shows
        // that the flag ended the wait.
        QVERIFY(t.elapsed() < 1000);

        done = 0;
        QTimer::singleShot(50, [] { setQuitting(true); });
        t.restart();
        waitForReply(4800, &done, 0);
        // Nobody else sets done here: the wait itself marks it when the program is quitting, so
        // callers polling the flag stop too.
        QCOMPARE(done, quint8(1));
        QVERIFY(t.elapsed() < 1000);
        // Left set, this would end the next wait at once and hide what it tests.
        setQuitting(false);

        done = 0;
        QTimer::singleShot(50, [] { enterOnlineMode(); });
        t.restart();
        waitForReply(4800, &done, 0);
        QCOMPARE(done, quint8(1));
        QVERIFY(t.elapsed() < 1000);
        enterLocalMode();

        // Steps run out: done stays clear.
        done = 0;
        waitForReply(3, &done, 0);
        QCOMPARE(done, quint8(0));
    }

    // Events that do not end the wait do not use up its steps: 10 steps
    // last 100 ms however often the loop wakes.
    void stepsBoundTheWaitWhateverWakesIt()
    {
        int wakes = 0;
        QTimer busy;
        QObject::connect(&busy, &QTimer::timeout, [&] { ++wakes; });
        // Waking every 2 ms, the loop would use up 10 steps in about 20 ms if each wake counted as
        // one.
        busy.start(2);
        quint8 done = 0;
        QElapsedTimer t;
        t.start();
        waitForReply(10, &done, 0);
        QVERIFY(t.elapsed() >= 100);
        QCOMPARE(done, quint8(0));
        // Shows that the loop really was woken during the wait.
        QVERIFY(wakes > 0);
    }

    void operatorsPassOnlyTheirOwnReply()
    {
        // Signed out, a group request is not sent: sequence number 0.
        TcpOperator a, b;
        QCOMPARE(a.send(0x1A11, "x", 1), quint16(0));

        // Replies reach every operator; each keeps its own.
        QSignalSpy spyA(&a, &TcpOperator::readyRead);
        QSignalSpy spyB(&b, &TcpOperator::readyRead);
        // Unlike the request above, this command is sent while signed out, so both operators get a
        // number.
        a.send(0x1203, "a", 2);
        b.send(0x1203, "b", 2);
        QVERIFY(a.seq() != 0 && b.seq() != 0 && a.seq() != b.seq());
        InputPacket reply;
        reply.setCmd(0x1203);
        reply.setSeq(b.seq());
        reply.setResult(4);
        emit TcpToServer::getInstance()->readyReadBlock(reply);
        QCOMPARE(spyA.count(), 0);
        QCOMPARE(spyB.count(), 1);
        // A reply must match in both command and sequence number.
        reply.setCmd(0x1201); // right number, wrong command
        reply.setSeq(a.seq());
        emit TcpToServer::getInstance()->readyReadBlock(reply);
        QCOMPARE(spyA.count(), 0);
    }
};

QTEST_MAIN(TstRequestWait)
#include "tst_RequestWait.moc"
