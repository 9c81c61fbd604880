/*
 * Feeds values to tags and checks which alarm state changes come out. A case fills the shared tag
 * state with a tag and its alarms, then hands over values one by one. Each value passes through
 * evaluateAlarms(), and the recorder, set as the alarm admin, collects the events, which are
 * flushed before they are read. An event's key is twice the alarm id, plus one for a discrete
 * alarm. init() empties the tables first, so no case sees another's records.
 */
#include "AlarmEvaluation.h"
#include "EventRecorder.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "TagServiceState.h"

#include <QtTest>

// Analog alarms with hysteresis, discrete alarms with acknowledge bits,
// and alarms whose limit is another tag.
class TestAlarmEvaluation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void analog_data();
    void analog();
    void discrete_data();
    void discrete();
    void limitFromTag();
    void textsAreNotEvaluated();

private:
    TagRecord *addTag(int id, int type, const QVariant &start);
    AnalogAlarm *addAnalog(int id, int tagId, double limit, bool high, int mode, int hyst, bool percent);
    // Feeds the values one after another; returns "key:state" per change.
    QStringList feed(TagRecord *t, const QList<int> &values);
    EventRecorder alarms;
};

void TestAlarmEvaluation::init()
{
    resetTagService({}, {}, {});
    tagState().alarmAdmin = &alarms;
    alarms.clear();
}

void TestAlarmEvaluation::cleanup()
{
    // The records each case made are the tables' to free.
    resetTagService({}, {}, {});
}

// Start and current value are equal, so the first value fed counts as a change from the start
// value. The record goes to ownedRecords, so a case must not delete it.
TagRecord *TestAlarmEvaluation::addTag(int id, int type, const QVariant &start)
{
    auto *t = new TagRecord;
    t->id = id;
    t->dataType = type;
    t->valid = 1;
    t->startValue = start;
    t->value = start;
    tagState().tagTable.insert(id, t);
    tagState().ownedRecords.append(t);
    return t;
}

AnalogAlarm *TestAlarmEvaluation::addAnalog(int id, int tagId, double limit, bool high, int mode, int hyst, bool percent)
{
    auto *a = new AnalogAlarm;
    a->id = id;
    a->tagId = tagId;
    a->limitKind = 1;
    a->limit = limit;
    a->highAlarm = high;
    a->hysteresisMode = qint8(mode);
    a->hysteresis = hyst;
    a->hysteresisInPercent = percent;
    tagState().analogAlarms.insert(id, a);
    tagState().analogAlarmsByTag[tagId].append(a);
    return a;
}

QStringList TestAlarmEvaluation::feed(TagRecord *t, const QList<int> &values)
{
    QStringList out;
    for (int v : values) {
        const QVariant old = t->value;
        t->value = v;
        alarms.clear();
        evaluateAlarms(t, old);
        EventRecorder::flush();
        QStringList step;
        for (const auto &e : alarms.ofType(1001))
            step << QStringLiteral("%1:%2").arg(e.a).arg(e.b);
        // A value without an event gives "-", so the result has one entry per value and a missing
        // or extra event cannot shift the others.
        out << (step.isEmpty() ? QStringLiteral("-") : step.join(QLatin1Char(',')));
    }
    return out;
}

void TestAlarmEvaluation::analog_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("hyst");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("events");
    // Alarm 7 (key 14), limit 100, the tag starts at 0.
    QTest::newRow("no hysteresis") << true << 0 << 0 << false << QList<int>{99, 101, 100, 101, 102}
                                   << QStringList{"-", "14:0", "14:1", "14:0", "-"};
    // Mode 3 delays only the going: with limit 100 and hysteresis 5 the alarm comes at 101, still
    // stands at 96 and goes at 95.
    QTest::newRow("going hysteresis") << true << 3 << 5 << false << QList<int>{99, 101, 96, 95}
                                      << QStringList{"-", "14:0", "-", "14:1"};
    // Mode 1 delays only the coming: 105 is not past 100 + 10, 111 is, and the alarm goes at the
    // limit itself.
    QTest::newRow("coming hysteresis percent") << true << 1 << 10 << false << QList<int>{50, 105, 111, 100}
                                               << QStringList{"-", "-", "14:0", "14:1"};
    QTest::newRow("percent of limit") << true << 1 << 10 << true << QList<int>{50, 109, 111, 100}
                                      << QStringList{"-", "-", "14:0", "14:1"};
    QTest::newRow("first read above") << true << 0 << 0 << false << QList<int>{150} << QStringList{"14:0"};
    // Mode 2 delays both sides, mirrored for a low alarm: 96 is not below 100 - 5 but 94 is, then
    // 104 still holds the alarm and 105 ends it.
    QTest::newRow("low alarm") << false << 2 << 5 << false << QList<int>{120, 96, 94, 104, 105}
                               << QStringList{"-", "-", "14:0", "-", "14:1"};
}

void TestAlarmEvaluation::analog()
{
    QFETCH(bool, high);
    QFETCH(int, mode);
    QFETCH(int, hyst);
    QFETCH(bool, percent);
    QFETCH(QList<int>, values);
    TagRecord *t = addTag(1, 4, 0);
    if (!high) {
        // At 0 a low alarm with limit 100 would already be met, so these rows start from 120, on
        // the quiet side.
        t->startValue = 120;
        t->value = 120;
    }
    addAnalog(7, 1, 100, high, mode, hyst, percent);
    QTEST(feed(t, values), "events");
}

void TestAlarmEvaluation::discrete_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("ackBit");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("events");
    // Alarm 7 (key 15).
    QTest::newRow("ack by plc") << 3 << 4 << QList<int>{0x08, 0x18, 0x10, 0x00}
                                << QStringList{"15:0", "15:2", "15:1", "-"};
    // Alarm bit and acknowledge bit rise together and give the single state 2; the acknowledge bit
    // falling alone reports nothing.
    QTest::newRow("came acknowledged") << 3 << 4 << QList<int>{0x18, 0x08, 0x00} << QStringList{"15:2", "-", "15:1"};
    // From 0x08 to 0x10 bit 3 falls while bit 4 rises, which is one event with state 3.
    QTest::newRow("went with ack rising") << 3 << 4 << QList<int>{0x08, 0x10} << QStringList{"15:0", "15:3"};
    QTest::newRow("no ack bit") << 0 << -1 << QList<int>{1, 1, 0, 0} << QStringList{"15:0", "-", "15:1", "-"};
    QTest::newRow("bit 20 never") << 20 << -1 << QList<int>{1 << 20, 0} << QStringList{"-", "-"};
    QTest::newRow("disabled") << -1 << -1 << QList<int>{0xFFFF, 0} << QStringList{"-", "-"};
}

void TestAlarmEvaluation::discrete()
{
    QFETCH(int, bit);
    QFETCH(int, ackBit);
    QFETCH(QList<int>, values);
    TagRecord *t = addTag(1, 4, 0);
    auto *d = new DiscreteAlarm;
    d->id = 7;
    d->tagId = 1;
    d->bit = qint8(bit);
    d->ackBit = qint8(ackBit);
    tagState().discreteAlarms.insert(7, d);
    tagState().discreteAlarmsByTag[1].append(d);
    QTEST(feed(t, values), "events");
}

void TestAlarmEvaluation::limitFromTag()
{
    TagRecord *watched = addTag(1, 4, 0);
    TagRecord *limit = addTag(2, 4, 100);
    AnalogAlarm *a = addAnalog(7, 1, 2, true, 2, 0, false);
    a->limitKind = 2;
    // Leads from limit tag 2 to watched tag 1, so that a change of the limit evaluates the alarms
    // of the tag that depends on it.
    tagState().alarmLimitDependents[2].append(1);
    watched->value = 90;
    // The limit drops below the watched value: the alarm comes; it rises again: it goes.
    QCOMPARE(feed(limit, {80, 95}), (QStringList{"14:0", "14:1"}));
    // The watched tag against the limit tag's value.
    QCOMPARE(feed(watched, {96, 94}), (QStringList{"14:0", "14:1"}));
}

void TestAlarmEvaluation::textsAreNotEvaluated()
{
    TagRecord *t = addTag(1, 10, QStringLiteral("0"));
    addAnalog(7, 1, 100, true, 0, 0, false);
    const QVariant old = t->value;
    t->value = QStringLiteral("500");
    evaluateAlarms(t, old);
    // Type 4 is evaluated in the other cases, so here only the cleared valid flag keeps the tag
    // silent.
    t->dataType = 4;
    t->valid = 0;
    evaluateAlarms(t, old);
    EventRecorder::flush();
    QVERIFY(alarms.entries.isEmpty());
}

QTEST_GUILESS_MAIN(TestAlarmEvaluation)
#include "tst_alarmevaluation.moc"
