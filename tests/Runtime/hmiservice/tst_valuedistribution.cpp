/*
 * Feeds raw controller bytes through a fake driver and checks what comes out as tag values, window
 * events, alarm messages, trend notices and log entries. Each test gets a fresh project started by
 * init() with one connection and seven tags; set() or the driver then plants bytes, qualities or
 * link states, and distribute() runs a pass that hands them on. Tag values are read back through
 * free functions, so tests share that global state, and cleanup() removes the project after each
 * test. The first screen change in init() matters, because updates arriving before it are dropped.
 */
#include "CommRegistry.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RecordingLogBackend.h"
#include "TagApi.h"
#include "TagServiceState.h"
#include "ValueUpdate.h"

#include <QSignalSpy>
#include <QtTest>

// Driver values into tag values, events and connection messages.
class TestValueDistribution : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesReachTags();
    void scaledValues_data();
    void scaledValues();
    void connectionReportedOnce();
    void toleratesMissedAnswers();
    void errorReportedOnce();
    void offlineCheck();
    void linkInDoubt();
    void writeFailures();
    void droppedBeforeFirstScreen();
    void arrayTrendTrigger();
    void dataLogText();
    void timerDrivenPass();

private:
    // Tests name tags, but the driver stores bytes by variable, so the id is mapped first. The hex
    // is in memory order with the low byte first: "3412" reads back as 0x1234.
    void set(int tagId, const char *hex) { plc->setBytes(ProjectFixture::variableOf(tagId), QByteArray::fromHex(hex)); }
    ProjectFixture *f = nullptr;
    PlcMemoryDriver *plc = nullptr;
};

namespace {
// The length is the size of the whole tag in bytes, not of one element: the array tag has length 6
// for 3 elements of two bytes. The connection is fixed at 3, which must match the id of the
// connection added in init().
ProjectWriter::Tag tag(int id, const char *name, int type, int len, int count, const char *addr)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QString::fromLatin1(name);
    t.connection = 3;
    t.dataType = qint8(type);
    t.length = len;
    t.count = count;
    t.address = QString::fromLatin1(addr);
    return t;
}
} // namespace

// The writer has to be filled before start(), as the service takes its tags and scalings from the
// project at that point.
void TestValueDistribution::init()
{
    f = new ProjectFixture;
    ProjectWriter &w = f->writer;
    w.withLog = true;
    w.connections << ProjectWriter::Connection{3, QStringLiteral("line"), 4, QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    ProjectWriter::Tag logged = tag(206, "logged", 7, 4, 1, "VD 20");
    logged.logNumber = 1;
    w.tags << tag(201, "v", 4, 2, 1, "VW 0") << tag(202, "f", 7, 4, 1, "VD 2") << tag(203, "i", 3, 2, 1, "VW 6")
           << tag(204, "i2", 3, 2, 1, "VW 8") << tag(205, "arr", 3, 6, 3, "VW 10") << logged
           << tag(10000, "reserved", 4, 2, 1, "VW 30");
    // The four numbers are the upper and lower limit on the controller side, then the upper and
    // lower limit shown. Tag 202 maps 0..100 to 10..20, so 50 gives 10 + 50 * 10 / 100 = 15. Tag
    // 203 has factor 5 / 10 = 0.5 and tag 204 has factor 20 / 10 = 2.
    w.scalings << ProjectWriter::Scaling{202, 100, 0, 20, 10} << ProjectWriter::Scaling{203, 10, 0, 5, 0}
               << ProjectWriter::Scaling{204, 10, 0, 20, 0};
    f->screenTags.insert(1, {201, 202, 203, 204, 205, 206});
    QVERIFY(f->start());
    plc = f->driver(ProtoPpiMpi);
    QVERIFY(plc);
    // Values are dropped until a first screen has been reported, so without this line the tests
    // would go on reading the placeholder.
    emit f->window.screenChanged(1, false);
    // Events still queued from the start and the screen change are delivered now and then cleared,
    // so that the counts in the tests begin at zero.
    EventRecorder::flush();
    f->window.clear();
    f->alarms.clear();
}

void TestValueDistribution::cleanup()
{
    delete f;
    f = nullptr;
}

void TestValueDistribution::valuesReachTags()
{
    // A tag without a value yet reads as this placeholder text, not as zero or an invalid variant.
    QCOMPARE(getTagValue(201), QVariant(QStringLiteral("#####")));
    set(201, "3412");
    f->distribute();
    QCOMPARE(getTagValue(201), QVariant(0x1234));
    const auto ev = f->window.ofType(1003);
    QCOMPARE(ev.size(), 1);
    QCOMPARE(ev.first().a, 201);
    QCOMPARE(ev.first().b, 0);
    QCOMPARE(ev.first().value, QVariant(0x1234));
    // The same bytes again: nothing new to say.
    f->window.clear();
    set(201, "3412");
    f->distribute();
    QVERIFY(f->window.ofType(1003).isEmpty());
}

void TestValueDistribution::scaledValues_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("shown");
    // The bytes 00 00 48 42 are the float 0x42480000, which is 50.
    QTest::newRow("float 50 -> 15") << 202 << QByteArray::fromHex("00004842") << 15.0;
    // 5 * 0.5 is 2.5 and is shown as 3: the result for this integer tag is rounded, not cut off.
    // The next row gives an exact 2, so a rule that merely added one would fail there.
    QTest::newRow("f 0.5, 5 -> 3") << 203 << QByteArray::fromHex("0500") << 3.0;
    QTest::newRow("f 0.5, 4 -> 2") << 203 << QByteArray::fromHex("0400") << 2.0;
    QTest::newRow("f 2, 5 -> 10") << 204 << QByteArray::fromHex("0500") << 10.0;
}

void TestValueDistribution::scaledValues()
{
    QFETCH(int, tagId);
    QFETCH(QByteArray, bytes);
    plc->setBytes(ProjectFixture::variableOf(tagId), bytes);
    f->distribute();
    QTEST(getTagValue(tagId).toDouble(), "shown");
}

void TestValueDistribution::connectionReportedOnce()
{
    QSignalSpy spy(f->service, SIGNAL(signal_showConnectStatus(QString, QString, int)));
    f->distribute(); // no updates: no report
    QCOMPARE(spy.count(), 0);
    set(201, "0100");
    f->distribute();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), QStringLiteral("Connect successfully: line, Station 4."));
    QCOMPARE(spy.first().at(1).toString(), QStringLiteral("line"));
    QCOMPARE(spy.first().at(2).toInt(), 4);
    const auto m = f->alarms.ofType(1002);
    QCOMPARE(m.size(), 1);
    // 100003 is the message for a connection that came up. It is not built from connection id 3,
    // since the same connection reports its loss as 100004 in offlineCheck().
    QCOMPARE(m.first().a, 100003);
    set(201, "0200");
    f->distribute();
    // A second good value on a connection already reported adds no further message.
    QCOMPARE(spy.count(), 1);
}

void TestValueDistribution::toleratesMissedAnswers()
{
    const int var = ProjectFixture::variableOf(201);
    set(201, "0700");
    f->distribute();
    // The tolerance is three reads: three passes with quality 1 keep the last value 7, and the
    // fourth replaces it with the placeholder and tells the window so.
    for (int i = 0; i < 3; ++i) {
        plc->setQuality(var, 1);
        f->distribute();
        QCOMPARE(getTagValue(201), QVariant(7));
    }
    plc->setQuality(var, 1);
    f->distribute();
    QCOMPARE(getTagValue(201), QVariant(QStringLiteral("#####")));
    QCOMPARE(f->window.ofType(1003).last().value, QVariant(QStringLiteral("#####")));
    // A good read restores the tag and the tolerance.
    set(201, "0700");
    f->distribute();
    QCOMPARE(getTagValue(201), QVariant(7));
    // The counter is back at 3 after one good read, so misses have to come in a row to blank a
    // tag.
    QCOMPARE(tagState().variableReadTolerance.value(var), 3);
}

void TestValueDistribution::errorReportedOnce()
{
    const int var = ProjectFixture::variableOf(201);
    set(201, "0100");
    f->distribute();
    // Three failing passes in a row leave a single message. Other alarm texts, such as the
    // connection report, arrive under the same event type, hence the filter on the beginning of
    // the text.
    for (int i = 0; i < 3; ++i) {
        plc->setQuality(var, 2);
        f->distribute();
    }
    QList<QString> texts;
    for (const auto &e : f->alarms.ofType(1002))
        if (e.text.startsWith(QStringLiteral("variable")))
            texts << e.text;
    QCOMPARE(texts, QList<QString>{QStringLiteral("variable 201 address over flow")});
    set(201, "0100");
    // A good read ends the error episode, so the next failure is reported again. The recorder was
    // not cleared in between, which is why the total below is 2 and not 1.
    f->distribute();
    plc->setQuality(var, 2);
    f->distribute();
    int count = 0;
    for (const auto &e : f->alarms.ofType(1002))
        count += e.text.startsWith(QStringLiteral("variable")) ? 1 : 0;
    QCOMPARE(count, 2);
}

void TestValueDistribution::offlineCheck()
{
    QSignalSpy spy(f->service, SIGNAL(signal_showConnectStatus(QString, QString, int)));
    set(201, "0500");
    f->distribute();
    QCOMPARE(spy.count(), 1);
    plc->setQuality(ProjectFixture::variableOf(201), 3);
    f->distribute();
    // Quality 3 does not blank the value by itself. It starts the timer, and the link state is
    // judged when the slot runs.
    QVERIFY(tagState().offlineTimer->isActive());
    QCOMPARE(getTagValue(201), QVariant(5));
    plc->setLinkState(1 - 1, 1);
    // The slot is called directly so that the test need not wait for the timer. With link state 1
    // it blanks the tag and reports the failed connection.
    f->service->slot_setOffLine();
    EventRecorder::flush();
    QCOMPARE(getTagValue(201), QVariant(QStringLiteral("#####")));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Connect failed: line, Station 4."));
    QCOMPARE(f->alarms.ofType(1002).last().a, 100004);
    // Reported once per episode.
    f->service->slot_setOffLine();
    QCOMPARE(spy.count(), 2);
}

// Link state 3 has to persist before it counts as a failure. The pass with state 2 breaks the run,
// so the first state 3 is forgotten, and the two passes at the end together bring exactly one
// report.
void TestValueDistribution::linkInDoubt()
{
    QSignalSpy spy(f->service, SIGNAL(signal_showConnectStatus(QString, QString, int)));
    plc->setLinkState(0, 3);
    f->service->slot_setOffLine();
    plc->setLinkState(0, 2);
    f->service->slot_setOffLine();
    QCOMPARE(spy.count(), 0);
    plc->setLinkState(0, 3);
    f->service->slot_setOffLine();
    f->service->slot_setOffLine();
    QCOMPARE(spy.count(), 1);
}

void TestValueDistribution::writeFailures()
{
    // A failed write is reported for an ordinary tag. The failure on tag 10000 stays silent, and
    // result 0 on tag 202 means success, so one text is left.
    plc->pushUpdate(ProjectFixture::variableOf(201), ValueUpdate::WriteResult, 2);
    plc->pushUpdate(ProjectFixture::variableOf(10000), ValueUpdate::WriteResult, 2);
    plc->pushUpdate(ProjectFixture::variableOf(202), ValueUpdate::WriteResult, 0);
    f->distribute();
    QStringList texts;
    for (const auto &e : f->alarms.ofType(1002))
        if (e.a == 100008)
            texts << e.text;
    QCOMPARE(texts, QStringList{QStringLiteral("Tag201write to  PLC err")});
}

// The project made by init() is replaced by one whose screen change is never emitted. The new one
// is left in f for cleanup() to delete.
void TestValueDistribution::droppedBeforeFirstScreen()
{
    f->stop();
    delete f;
    f = new ProjectFixture;
    f->writer.connections << ProjectWriter::Connection{3, QStringLiteral("line"), 4, QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    f->writer.tags << tag(201, "v", 4, 2, 1, "VW 0");
    QVERIFY(f->start());
    plc = f->driver(ProtoPpiMpi);
    set(201, "0100");
    f->distribute();
    QCOMPARE(getTagValue(201), QVariant(QStringLiteral("#####")));
}

void TestValueDistribution::arrayTrendTrigger()
{
    EventRecorder trends;
    setTrendManager(&trends);
    // Tag 205 must be registered here for the trend manager to hear of it.
    addTrendNotifyTag(205);
    set(205, "010002000000");
    f->distribute();
    QVERIFY(trends.ofType(1007).isEmpty());
    QList<QVariant> values;
    QVERIFY(getArrayTagValues(205, &values, 3));
    // The elements come back as doubles although the tag holds two-byte integers.
    QCOMPARE(values, (QList<QVariant>{1.0, 2.0, 0.0}));
    set(205, "010002000080");
    f->distribute();
    // Only the top bit of the last word has changed: its bytes 00 80 are 0x8000. That bit is what
    // triggers the trend, as the first set of values, with the last word at zero, sent nothing.
    const auto ev = trends.ofType(1007);
    QCOMPARE(ev.size(), 1);
    QCOMPARE(ev.first().a, 205);
    QCOMPARE(ev.first().b, 3);
    // The recorder is a local, so the global pointer to it is cleared before it goes out of scope.
    setTrendManager(nullptr);
}

void TestValueDistribution::dataLogText()
{
    QVERIFY(RecordingLogBackend::current);
    QVERIFY(RecordingLogBackend::current->started);
    // 1234567.8 as a float.
    set(206, "3eb49649");
    f->distribute();
    const auto logs = RecordingLogBackend::current->recorder.ofType(1005);
    QCOMPARE(logs.size(), 1);
    // The text is cut to six significant digits, so 1234567.75, the nearest float, is logged as
    // 1.23457e+06.
    QCOMPARE(logs.first().text, QStringLiteral("1.23457e+06"));
    QCOMPARE(logs.first().b, 206);
    QCOMPARE(logs.first().value.toString().size(), 19);
}

// No call to distribute() here: the service's own timer has to make the pass, within two seconds
// of event loop time.
void TestValueDistribution::timerDrivenPass()
{
    set(201, "0900");
    QTRY_COMPARE_WITH_TIMEOUT(getTagValue(201), QVariant(9), 2000);
}

QTEST_GUILESS_MAIN(TestValueDistribution)
#include "tst_valuedistribution.moc"
