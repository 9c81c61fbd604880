/*
 * Drives tag, alarm and job objects by direct calls and checks which signals come out, and in what
 * order. The rows of tagSignals_data pair a list of values with a list of limit states; tagSignals
 * replays them through one TagObj and turns the signals of each notify call into a letter trace.
 * The other two tests count the signals of alarm and job objects and follow a job's signal into a
 * function table that is called by name.
 */
#include "AnalogObj.h"
#include "DiscreteObj.h"
#include "JobObj.h"
#include "SystemFunctionTable.h"
#include "TagObj.h"

#include <QSignalSpy>
#include <QtTest>

// Limit states and values into the signals items connect to.
class TestTagObjects : public QObject
{
    Q_OBJECT
private slots:
    void tagSignals_data();
    void tagSignals();
    void alarmAndJobObjects();
    void jobFunctionsByTable();
};

// In a trace, '|' separates the notify calls and a letter stands for a signal: U update, V
// valueChanged, O overflow, D underflow. The values and states of a row must be equally long,
// because tagSignals indexes both with one counter.
void TestTagObjects::tagSignals_data()
{
    QTest::addColumn<bool>("monitoring");
    QTest::addColumn<bool>("isBool");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("signalTrace");
    QTest::newRow("first state 1") << true << false << QVariantList{5} << QList<int>{1} << "U O";
    // O marks entering state 1, not staying in it: the states 1, 1, 0, 1 give O on the first and
    // fourth call. The first value gives no V, as there is nothing before it to differ from.
    QTest::newRow("1 1 0 1") << true << false << QVariantList{5, 6, 1, 7} << QList<int>{1, 1, 0, 1}
                             << "U O|U V|U V|U V O";
    // For a bool the value itself makes the edge while the state stays 0: 0 to 1 gives O, 1 to 0
    // gives D.
    QTest::newRow("bit toggles") << true << true << QVariantList{0, 1, 0} << QList<int>{0, 0, 0} << "U|U V O|U V D";
    // A valid value after an invalid one is no change, so V is absent, yet state 2 still gives D.
    QTest::newRow("invalid value") << true << false << QVariantList{"#####", 3} << QList<int>{1, 2} << "U|U D";
    // State 4 gives a bare update although 5 became 6, and the return to state 1 counts as
    // entering it again.
    QTest::newRow("re-evaluation states") << true << false << QVariantList{5, 6, 7} << QList<int>{1, 4, 1}
                                          << "U O|U|U V O";
    QTest::newRow("no monitoring") << false << false << QVariantList{5, 6} << QList<int>{1, 2} << "U|U";
}

void TestTagObjects::tagSignals()
{
    QFETCH(bool, monitoring);
    QFETCH(bool, isBool);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, states);
    QObject parent;
    auto *t = new TagObj(&parent);
    t->setLimitMonitoring(monitoring);
    QCOMPARE(t->limitMonitoring(), monitoring);
    QStringList trace;
    QStringList step;
    connect(t, static_cast<void (TagObj::*)(QVariant, int)>(&TagObj::update), [&step] { step << "U"; });
    connect(t, &TagObj::valueChanged, [&step] { step << "V"; });
    connect(t, &TagObj::overflow, [&step] { step << "O"; });
    connect(t, &TagObj::underflow, [&step] { step << "D"; });
    QSignalSpy updates(t, SIGNAL(update(QVariant, int)));
    for (int i = 0; i < values.size(); ++i) {
        // Cleared per call, so that a signal is credited to the notify that emitted it.
        step.clear();
        t->notify(values.at(i), states.at(i), isBool);
        trace << step.join(QLatin1Char(' '));
    }
    QTEST(trace.join(QLatin1Char('|')), "signalTrace");
    QCOMPARE(updates.count(), values.size());
    QCOMPARE(updates.last().at(1).toInt(), states.last());
}

void TestTagObjects::alarmAndJobObjects()
{
    QObject parent;
    auto *a = new AnalogObj(&parent);
    auto *d = new DiscreteObj(&parent);
    auto *j = new JobObj(&parent);
    QSignalSpy act(a, SIGNAL(activated())), deact(a, SIGNAL(deActivated())), ack(d, SIGNAL(acknowledge()));
    QSignalSpy job(j, SIGNAL(triggered()));
    // State 7 must add nothing: three states yield one activation and one deactivation in total.
    a->emitAlarmState(1);
    a->emitAlarmState(2);
    a->emitAlarmState(7);
    d->emitAlarmState(3);
    j->trigger();
    QCOMPARE(act.count(), 1);
    QCOMPARE(deact.count(), 1);
    QCOMPARE(ack.count(), 1);
    QCOMPARE(job.count(), 1);
}

void TestTagObjects::jobFunctionsByTable()
{
    SystemFunctionTable table;
    QStringList calls;
    table.add(QStringLiteral("GetUserNameww"), [&calls](const QString &a) { calls << QStringLiteral("user ") + a; });
    QVERIFY(table.addAlias(QStringLiteral("GetUserName"), QStringLiteral("GetUserNameww")));
    QVERIFY(!table.addAlias(QStringLiteral("X"), QStringLiteral("Missing")));
    // A job bound by the name in the project data.
    QObject parent;
    auto *job = new JobObj(&parent);
    const QString fromProject = QStringLiteral("GetUserName");
    // The name is captured by value and looked up when the job fires, so the alias is resolved at
    // call time.
    connect(job, &JobObj::triggered, [&table, fromProject] { table.call(fromProject, QStringLiteral("12")); });
    job->trigger();
    QCOMPARE(calls, QStringList{QStringLiteral("user 12")});
    // Names outside the table call nothing, whatever the object would answer to.
    QVERIFY(!table.call(QStringLiteral("deleteLater"), QString()));
    // Names match by exact case.
    QVERIFY(!table.call(QStringLiteral("getusername"), QString()));
    QCOMPARE(calls.size(), 1);
    // The alias is listed beside its target, in sorted order and not in order of registration.
    QCOMPARE(table.names(), (QStringList{QStringLiteral("GetUserName"), QStringLiteral("GetUserNameww")}));
}

QTEST_GUILESS_MAIN(TestTagObjects)
#include "tst_tagobjects.moc"
