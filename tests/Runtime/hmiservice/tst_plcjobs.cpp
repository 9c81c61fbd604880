/*
 * Tests how the HMI service answers a PLC through shared memory areas, with an in-memory driver in
 * the PLC's place. init loads a small project and starts watching the mailbox; post then puts an
 * eight-byte job there and runs one distribution, after which the tests look at what the window,
 * the alarm list and the driver's write log recorded. The logon policy and the acknowledge timing
 * are set by calls outside the fixture, so init sets them again before each test.
 */
#include "AreaPointers.h"
#include "CommRegistry.h"
#include "HMIService.h"
#include "PlcLogonPolicy.h"
#include "ProjectFixture.h"
#include "TagApi.h"
#include "TagServiceState.h"
#include "TagValueCodec.h"

#include <QDate>
#include <QtTest>

// The PLC's job mailbox, the date-and-time areas, the data-record area and
// the acknowledged block transfer.
class TestPlcJobs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mailbox_data();
    void mailbox();
    void emptyMailboxIsLeftAlone();
    void logonPolicy();
    void dateTimeJobs();
    void forcedRead();
    void dataRecordArea();
    void blockTransfer();

private:
    void post(const QByteArray &box);
    // Gives -1 for a key that has no variable.
    int var(int key) const { return tagState().tagVariable.value(key, -1); }
    ProjectFixture *f = nullptr;
    PlcMemoryDriver *plc = nullptr;
};

void TestPlcJobs::init()
{
    f = new ProjectFixture;
    ProjectWriter &w = f->writer;
    w.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    w.areas << ProjectWriter::Area{500, 1, QStringLiteral("VB 100"), 8, 200, false, true}
            << ProjectWriter::Area{10003, 1, QStringLiteral("VB 200"), 12, 1000, false, true}
            << ProjectWriter::Area{10004, 1, QStringLiteral("VB 300"), 10, 1000, false, true}
            << ProjectWriter::Area{700, 1, QStringLiteral("VB 400"), 160, 1000, true, true};
    ProjectWriter::Tag t;
    t.id = 600;
    t.name = QStringLiteral("forced");
    t.connection = 1;
    t.dataType = 4;
    t.length = 2;
    t.address = QStringLiteral("VW 0");
    w.tags << t;
    QVERIFY(f->start());
    plc = f->driver(ProtoPpiMpi);
    QVERIFY(plc);
    f->service->watchJobMailbox(500, 1);
    QVERIFY(plc->polled().contains(var(500)));
    PlcLogonPolicy::setHighestGroup(PlcLogonPolicy::NoHighestGroup);
    PlcLogonPolicy::setRightsLookup({});
    setAreaAcknowledgeTiming(200, 0);
}

void TestPlcJobs::cleanup()
{
    delete f;
    f = nullptr;
}

void TestPlcJobs::post(const QByteArray &box)
{
    // Cleared first, so that the writes counted after a post belong to that one job.
    plc->clearWrites();
    plc->setBytes(var(500), box);
    f->distribute();
}

void TestPlcJobs::mailbox_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("effect");
    // A box is four words, high byte first: the job number and three parameters. 0033 0005 is job
    // 51 with the parameter 5.
    QTest::newRow("51 screen") << QByteArray::fromHex("0033000500000000") << "screen 5";
    // 0102 is 258; read with its bytes swapped it would give 513.
    QTest::newRow("69 recipe read") << QByteArray::fromHex("0045010200030001") << "read 258 3 1";
    QTest::newRow("69 no overwrite") << QByteArray::fromHex("0045000100020000") << "read 1 2 0";
    QTest::newRow("70 recipe write") << QByteArray::fromHex("0046000700080000") << "write 7 8";
    QTest::newRow("24 logoff") << QByteArray::fromHex("0018000000000000") << "logoff";
    QTest::newRow("49 nothing") << QByteArray::fromHex("0031000000000000") << "";
    QTest::newRow("14 time") << QByteArray::fromHex("000e000812300000") << "";
    QTest::newRow("15 bad date") << QByteArray::fromHex("000f0000ff990000") << "";
    QTest::newRow("16 invalid") << QByteArray::fromHex("0010000000000000") << "100009 PLC job no:16 invalid.";
}

void TestPlcJobs::mailbox()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, effect);
    post(box);
    // All effects go into one list, so a job that does more than its row names fails the
    // comparison too.
    QStringList seen;
    for (int s : f->window.activatedScreens)
        seen << QStringLiteral("screen %1").arg(s);
    for (const auto &r : f->window.recipeReads)
        seen << QStringLiteral("read %1 %2 %3").arg(r[0]).arg(r[1]).arg(r[2]);
    for (const auto &r : f->window.recipeWrites)
        seen << QStringLiteral("write %1 %2").arg(r[0]).arg(r[1]);
    if (f->window.logoffs)
        seen << QStringLiteral("logoff");
    for (const auto &m : f->alarms.ofType(1002))
        if (m.a == 100009)
            seen << QStringLiteral("%1 %2").arg(m.a).arg(m.text);
    QCOMPARE(seen.join(QLatin1Char(';')), effect);
    // The mailbox is cleared after every job.
    QCOMPARE(plc->writes().size(), 1);
    QCOMPARE(plc->writes().first(), qMakePair(var(500), QByteArray(8, '\0')));
}

void TestPlcJobs::emptyMailboxIsLeftAlone()
{
    // Job number 0 means that no job is waiting: not even the clearing write is made.
    post(QByteArray(8, '\0'));
    QVERIFY(plc->writes().isEmpty());
}

void TestPlcJobs::logonPolicy()
{
    post(QByteArray::fromHex("0017000300000000"));
    QCOMPARE(f->window.logons, QList<int>{3});
    // The refused group 2 adds nothing to the logons, which still hold only 3, but it does leave a
    // message.
    post(QByteArray::fromHex("0017000200000000"));
    QCOMPARE(f->window.logons, QList<int>{3});
    QStringList messages;
    for (const auto &m : f->alarms.ofType(1002))
        if (m.a == PlcLogonPolicy::MessageNumber)
            messages << m.text;
    QCOMPARE(messages, (QStringList{QStringLiteral("PLC logon: group 3"), QStringLiteral("PLC logon refused: group 2")}));

    // With a highest group: groups with more rights than it are refused.
    PlcLogonPolicy::setHighestGroup(4);
    // Group 4 has the rights 0x6. Group 5 has 0x2, which lies within them; 6 has 0x9 and 2 has
    // 0xFF, each with bits that 0x6 lacks.
    PlcLogonPolicy::setRightsLookup([](int g) -> quint32 { return g == 4 ? 0x6 : g == 5 ? 0x2 : g == 6 ? 0x9 : 0xFF; });
    QVERIFY(PlcLogonPolicy::allows(4));
    QVERIFY(PlcLogonPolicy::allows(5));
    QVERIFY(!PlcLogonPolicy::allows(6));
    QVERIFY(!PlcLogonPolicy::allows(2));
    PlcLogonPolicy::setHighestGroup(PlcLogonPolicy::AdministratorsGroup);
    QVERIFY(PlcLogonPolicy::allows(2));
}

void TestPlcJobs::dateTimeJobs()
{
    const QDate today = QDate::currentDate();
    post(QByteArray::fromHex("0028000000000000"));
    auto w = plc->writes();
    // The first write is the date and time, the other one clears the mailbox.
    QCOMPARE(w.size(), 2);
    QCOMPARE(w.first().first, var(10003));
    QByteArray b = w.first().second;
    QCOMPARE(b.size(), 12);
    QCOMPARE(quint8(b.at(0)), TagValueCodec::toBcd(today.year() % 100));
    QCOMPARE(quint8(b.at(1)), TagValueCodec::toBcd(today.month()));
    // Qt counts Monday as 1 and Sunday as 7, the area counts from Sunday as 1: 7 % 7 + 1 is 1, and
    // Monday becomes 2.
    QCOMPARE(quint8(b.at(7)), quint8(today.dayOfWeek() % 7 + 1));
    QCOMPARE(b.right(4), QByteArray(4, '\0'));

    post(QByteArray::fromHex("0029000000000000"));
    w = plc->writes();
    b = w.first().second;
    // Job 41 fills the same twelve bytes differently from job 40: the day stands at byte 8 and the
    // year at byte 10, while the weekday stays at byte 7.
    QCOMPARE(quint8(b.at(0)), quint8(0));
    QCOMPARE(quint8(b.at(7)), quint8(today.dayOfWeek() % 7 + 1));
    QCOMPARE(quint8(b.at(8)), TagValueCodec::toBcd(today.day()));
    QCOMPARE(quint8(b.at(10)), TagValueCodec::toBcd(today.year() % 100));
    // No area for connection argument 0.
    writePlcDateTime(0);
    QCOMPARE(plc->writes().size(), w.size());
}

void TestPlcJobs::forcedRead()
{
    // A tag value lies low byte first, unlike the words of the mailbox: 2a 00 is 42.
    plc->setBytes(ProjectFixture::variableOf(600), QByteArray::fromHex("2a00"), false);
    post(QByteArray::fromHex("002e025900000000")); // parameter 601: tag 600
    QCOMPARE(getTagValue(600), QVariant(42));
}

void TestPlcJobs::dataRecordArea()
{
    // No connection is set for 3 yet, so there is no area that could be busy.
    QVERIFY(isDataRecordAreaFree(3, {}));
    setRecipeSyncConnection(3, 1);
    // The fourth word decides: 4 is busy here, 2 further down is free.
    plc->setBytes(var(10004), QByteArray::fromHex("00010002000000040000"), false);
    QVERIFY(!isDataRecordAreaFree(3, {}));
    plc->setBytes(var(10004), QByteArray::fromHex("00010002000000020000"), false);
    QVERIFY(isDataRecordAreaFree(3, {}));
    // A recipe tag whose connection has not been reported connected.
    QVERIFY(!isDataRecordAreaFree(3, {600}));
    plc->setBytes(ProjectFixture::variableOf(600), QByteArray::fromHex("0100"));
    f->distribute();
    QVERIFY(isDataRecordAreaFree(3, {600}));
}

void TestPlcJobs::blockTransfer()
{
    const char data[3] = {1, 2, 3};
    // Each refusal has its own code: -4 for an unknown area, -2 for link state 1, -1 for a locked
    // scene. None of the three may write anything.
    QCOMPARE(sendAreaBlock(999, data, 3, 0, 5), -4);
    plc->setLinkState(0, 1);
    QCOMPARE(sendAreaBlock(700, data, 3, 0, 5), -2);
    plc->setLinkState(0, 2);
    f->scene.locked = true;
    QCOMPARE(sendAreaBlock(700, data, 3, 0, 5), -1);
    QVERIFY(plc->writes().isEmpty());
    f->scene.locked = false;

    QCOMPARE(sendAreaBlock(700, data, 3, 0x01020304, 5), 0);
    QCOMPARE(plc->writes().size(), 1);
    // The block fills the whole area of 160 bytes, however short the data. Before the swap it
    // begins 05 aa, 04 03 02 01, 03 00, 01 02 03 00, with the value and the length low byte first.
    const QByteArray block = plc->writes().first().second;
    QCOMPARE(block.size(), 160);
    // Bytes swapped in words: code and 0xAA, the value, the length, the data.
    QCOMPARE(block.left(12).toHex(), QByteArray("aa05" "0304" "0102" "0003" "0201" "0003"));

    plc->clearWrites();
    // With quality 2 pending on the area the block goes out five times, and only then does the
    // call give up with -3.
    plc->setPendingQuality(var(700), 2);
    QCOMPARE(sendAreaBlock(700, data, 3, 0, 5), -3);
    QCOMPARE(plc->writes().size(), 5);
}

QTEST_GUILESS_MAIN(TestPlcJobs)
#include "tst_plcjobs.moc"
