#include "CommRegistry.h"
#include "HMIService.h"
#include "ModbusSlave.h"
#include "ProjectFixture.h"
#include "RecordingLogBackend.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "TcpModbusService.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QtTest>

// A project with a Modbus TCP connection to a libmodbus slave on loopback:
// PLC values become tag values and tag writes reach the slave.
class TestModbusTcpEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void valuesBothWays();
    void logTimeIsWhenTheValueCame();
};

namespace {
// Runs the event loop until the log clock reaches `ms` into a second.
void untilMsIntoSecond(int ms)
{
    const auto into = [] { return HMIService::logClockTime().time().msec(); };
    const int now = into();
    const int step = ms > now ? ms - now : 1000 - now + ms;
    const QDateTime until = HMIService::logClockTime().addMSecs(step);
    while (HMIService::logClockTime() < until)
        QTest::qWait(1);
}

QDateTime wholeSecond(const QDateTime &t)
{
    return t.addMSecs(-t.time().msec());
}
} // namespace

void TestModbusTcpEndToEnd::valuesBothWays()
{
    const QString ip = QStringLiteral("127.0.64.1");
    const int port = 1502;
    ModbusSlave slave;
    QVERIFY(slave.start(ip, port));
    slave.setHolding(0, 0x1234);
    slave.setHolding(9, 0xFFFE);
    slave.setCoil(20, true);

    ProjectFixture f;
    TcpModbusService::registerDriver();
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("mb"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                                      0, ip, port};
    const auto tag = [](int id, int type, int len, const char *addr) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QStringLiteral("t%1").arg(id);
        t.connection = 1;
        t.dataType = qint8(type);
        t.length = len;
        t.address = QString::fromLatin1(addr);
        t.cycle = 100;
        return t;
    };
    f.writer.tags << tag(1, 4, 2, "4x40001") << tag(2, 3, 2, "4x40010") << tag(3, 9, 1, "0x21");
    f.screenTags.insert(1, {1, 2, 3});
    QVERIFY(f.start());
    QSignalSpy connected(f.service, SIGNAL(signal_showConnectStatus(QString, QString, int)));
    emit f.window.screenChanged(1, false);

    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(1), QVariant(0x1234), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(2), QVariant(-2), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(3), QVariant(1), 3000);
    QVERIFY(connected.count() >= 1);
    QCOMPARE(connected.first().at(0).toString(), QStringLiteral("Connect successfully: mb, Station 1."));

    QVERIFY(setTagValue(1, 0x0BAD));
    QTRY_COMPARE_WITH_TIMEOUT(slave.holding(0), quint16(0x0BAD), 3000);
    QVERIFY(setTagValue(3, 0));
    QTRY_COMPARE_WITH_TIMEOUT(slave.coil(20), false, 3000);

    // A change in the PLC reaches the tag at the next poll.
    slave.setHolding(9, 7);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(2), QVariant(7), 3000);
    f.stop();
    slave.stop();
}

// A value logged on change carries the time it came from the PLC: never a
// second before the slave held it, never after the tag showed it.
void TestModbusTcpEndToEnd::logTimeIsWhenTheValueCame()
{
    const QString ip = QStringLiteral("127.0.64.2");
    const int port = 1502;
    ModbusSlave slave;
    QVERIFY(slave.start(ip, port));

    ProjectFixture f;
    TcpModbusService::registerDriver();
    f.writer.withLog = true;
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("mb"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                                      0, ip, port};
    ProjectWriter::Tag t;
    t.id = 1;
    t.name = QStringLiteral("level");
    t.connection = 1;
    t.dataType = 4;
    t.length = 2;
    t.address = QStringLiteral("4x40001");
    t.cycle = 100;
    t.logNumber = 1;
    t.logMode = 0;
    f.writer.tags << t;
    f.screenTags.insert(1, {1});
    QVERIFY(f.start());
    auto restore = qScopeGuard([] { HMIService::setLogClock({}); });
    emit f.window.screenChanged(1, false);
    slave.setHolding(0, 1);
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(1), QVariant(1), 8000);
    // The log clock is set so that the once-a-second log cycle runs late in
    // each of its seconds: a value that comes early in a second then comes
    // after the last cycle's second has passed. The seconds of a real clock
    // fall anywhere against the cycle.
    const QDateTime cycle = currentLogTime();
    QTRY_VERIFY_WITH_TIMEOUT(currentLogTime() != cycle, 3000);
    const int shift = (1900 - currentLogTime().time().msec()) % 1000;
    HMIService::setLogClock([shift] { return QDateTime::currentDateTime().addMSecs(shift); });

    struct Write
    {
        int value;
        QDateTime written;
        QDateTime seen;
    };
    QList<Write> writes;
    QList<int> into = {50, 300, 600};
    QRandomGenerator random(8403);
    for (int k = 0; k < 3; ++k)
        into << random.bounded(1000);
    for (int k = 0; k < into.size(); ++k) {
        const int value = 500 + k;
        untilMsIntoSecond(into.at(k));
        Write w{value, HMIService::logClockTime(), {}};
        slave.setHolding(0, quint16(value));
        QTRY_COMPARE_WITH_TIMEOUT(getTagValue(1), QVariant(value), 3000);
        w.seen = HMIService::logClockTime();
        writes << w;
    }
    QCoreApplication::sendPostedEvents();
    QHash<QString, QString> stamps;
    for (const auto &e : RecordingLogBackend::current->recorder.ofType(1005)) {
        if (e.b == 1)
            stamps.insert(e.text, e.value.toString());
    }
    for (const Write &w : qAsConst(writes)) {
        const QString where = QStringLiteral("%1 written at %2, seen at %3")
                                  .arg(w.value)
                                  .arg(w.written.toString(QStringLiteral("hh:mm:ss.zzz")), w.seen.toString(QStringLiteral("hh:mm:ss.zzz")));
        QVERIFY2(stamps.contains(QString::number(w.value)), qPrintable(where + QStringLiteral(": not logged")));
        const QDateTime stamp =
            QDateTime::fromString(stamps.value(QString::number(w.value)), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(stamp.isValid(), qPrintable(where));
        QVERIFY2(stamp >= wholeSecond(w.written) && stamp <= w.seen,
                 qPrintable(where + QStringLiteral(": logged at ") + stamp.toString(QStringLiteral("hh:mm:ss"))));
    }
    f.stop();
    slave.stop();
}

QTEST_GUILESS_MAIN(TestModbusTcpEndToEnd)
#include "tst_modbustcpendtoend.moc"
