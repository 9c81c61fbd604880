/*
 * Feeds alarm changes to AlarmModel and checks the rows, colours, signals and texts that result.
 * feed() calls updateAlarm() directly; only ackClicked() goes through the alarm admin and its
 * buffer. init() sets up tags, four analog and four discrete alarms and three alarm classes in the
 * shared tag state before each case, and the model looks up names, texts and acknowledgement
 * there. An alarm's key is twice its id, plus one for a discrete alarm, so key 2 is analog 1 and
 * key 3 is discrete 1. The alarm text cases also read a small database made once at the start.
 */
#include "AlarmAdmin.h"
#include "AlarmClass.h"
#include "AlarmEvent.h"
#include "AlarmModel.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"
#include "SceneDamage.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "TagRecord.h"
#include "TagServiceState.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Writes one class in the order and widths that loadAlarmClasses() reads; the stream has no field
// names, so a changed type or order shifts all that follows. Only the acknowledgement flag, the
// name and the colour for C differ between classes.
QByteArray classRecord(qint32 number, bool ack, const QString &name, const QString &colour)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("first") << name << qint8(ack ? 1 : 0) << qint32(1) << colour << qint8(0)
      << QStringLiteral("#00ff00") << qint8(0) << QStringLiteral("#0000ff") << qint8(0) << QStringLiteral("#808080")
      << qint8(0) << QStringLiteral("C") << QStringLiteral("G") << QStringLiteral("Q") << qint32(0);
    return out;
}

// Status and state of every row, top to bottom: "C/0".
QStringList rowsOf(const AlarmModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.cellText(r, 5) + QLatin1Char('/') + m.cellText(r, 9);
    return out;
}

constexpr int AckTag = 20;
constexpr int FloatTag = 7;
constexpr int TextTag = 9;
} // namespace

// The current-alarm rows: modes, kinds and classes, acknowledgement bits,
// the alarm sound, system alarms and the alarm texts.
class TestAlarmModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newModel();
    void rows_data();
    void rows();
    void historyTrim();
    void ackBit_data();
    void ackBit();
    void sound();
    void systemAlarms_data();
    void systemAlarms();
    void colours();
    void ackClicked_data();
    void ackClicked();
    void infoText();
    void alarmText_data();
    void alarmText();

private:
    TagRecord *addTag(int id, int type, const QVariant &value);
    void feed(AlarmModel &m, int key, int kind, int classNumber, const QList<int> &codes);

    QTemporaryDir dir;
    AlarmAdmin *admin = nullptr;
    AnalogAlarm analog[4];
    DiscreteAlarm discrete[4];
};

// The connection has no name and is thus the application's default one, through which the alarm
// texts are looked up. It is made once, as the tables do not change between cases.
void TestAlarmModel::initTestCase()
{
    QVERIFY(dir.isValid());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dir.path() + QStringLiteral("/runtime.db"));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("create table AnalogAlarms (Id integer, Text text, TriggerTag integer)")));
    QVERIFY(q.exec(QStringLiteral("create table DiscreteAlarms (Id integer, Text text, TriggerTag integer)")));
    QVERIFY(q.exec(QStringLiteral("insert into AnalogAlarms values (1, 'Level <x> m', 8)")));
    QVERIFY(q.exec(QStringLiteral("insert into AnalogAlarms values (2, 'Pump <n> hot', 3)")));
    QVERIFY(q.exec(QStringLiteral("insert into DiscreteAlarms values (1, 'Door <d> open', 4)")));
}

TagRecord *TestAlarmModel::addTag(int id, int type, const QVariant &value)
{
    auto *t = new TagRecord;
    t->id = id;
    t->dataType = type;
    t->valid = 1;
    t->startValue = value;
    t->value = value;
    tagState().tagTable.insert(id, t);
    tagState().ownedRecords.append(t);
    return t;
}

void TestAlarmModel::init()
{
    resetTagService({}, {}, {});
    addTag(FloatTag, 7, 12.5);
    addTag(8, 7, 12.5);
    addTag(3, 5, 30);
    addTag(4, 5, 40);
    addTag(TextTag, 10, QStringLiteral("<7>"));
    addTag(AckTag, 5, 0);
    // Analog 1: class 1 (acknowledgement), analog 2: class 2 (none).
    for (int i = 0; i < 4; ++i) {
        analog[i] = AnalogAlarm();
        analog[i].id = i;
        // Alarm 2 of either kind is in class 2, which needs no acknowledgement; the others are in
        // class 1, which does. Cases choose the behaviour by the alarm id.
        analog[i].classNumber = i == 2 ? 2 : 1;
        analog[i].text = QStringLiteral("Analog %1").arg(i);
        analog[i].connectionName = QStringLiteral("PLC_1");
        analog[i].infoText = i == 1 ? QStringLiteral("Check the valve") : QString();
        // The tables get addresses of array members, which nothing may delete.
        tagState().analogAlarms.insert(i, &analog[i]);
        discrete[i] = DiscreteAlarm();
        discrete[i].id = i;
        discrete[i].classNumber = i == 2 ? 2 : 1;
        discrete[i].text = QStringLiteral("Discrete %1").arg(i);
        discrete[i].tagId = AckTag;
        discrete[i].ackBit = 3;
        tagState().discreteAlarms.insert(i, &discrete[i]);
    }
    // The one analog alarm with a group, for the group case of ackClicked().
    analog[3].group = 2;
    admin = new AlarmAdmin;
    SceneDamage damage;
    admin->loadAlarmClasses(classRecord(1, true, QStringLiteral("Errors"), QStringLiteral("#ff0000"))
                            + classRecord(2, false, QStringLiteral("Warnings"), QStringLiteral("#ffff00"))
                            + classRecord(3, false, QStringLiteral("System"), QStringLiteral("#ff00ff")), damage);
}

void TestAlarmModel::cleanup()
{
    delete admin;
    admin = nullptr;
    // Both tables are emptied before the reset, which frees the records it finds in them; these
    // alarms are members of the test and not on the heap.
    tagState().analogAlarms.clear();
    tagState().discreteAlarms.clear();
    resetTagService({}, {}, {});
}

// Codes are 0 came, 1 went, 2 acknowledged, 3 went after acknowledgement, 4 acknowledged after
// going, and 5 both at once. They are applied in the order given.
void TestAlarmModel::feed(AlarmModel &m, int key, int kind, int classNumber, const QList<int> &codes)
{
    for (int code : codes) {
        BufferedAlarm e;
        e.key = key;
        e.kind = quint8(kind);
        e.state = quint8(code);
        e.classNumber = classNumber;
        m.updateAlarm(&e);
    }
}

void TestAlarmModel::newModel()
{
    AlarmModel m(0, 10);
    QCOMPARE(m.columnCount(), 10);
    QCOMPARE(m.rowCount(), 0);
    QStringList headers;
    for (int c = 0; c < 10; ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Text", "Name", "Number", "Time", "Date", "Status", "GR", "PLC", "ID", "state"}));
    // A new model takes its classes from those loaded by the admin, so nothing is filtered out at
    // first.
    QCOMPARE(m.alarmClasses(), QStringList({"1", "2", "3"}));
    QCOMPARE(m.property("alarmMode").toInt(), 0);
}

void TestAlarmModel::rows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ack");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    // Mode 0: shown until gone and, where needed, acknowledged.
    QTest::newRow("0 analog came") << 0 << 0 << true << QList<int>{0} << QStringList{"C/0"};
    QTest::newRow("0 analog went") << 0 << 0 << true << QList<int>{0, 1} << QStringList{"(C)G/1"};
    QTest::newRow("0 analog went, acknowledged") << 0 << 0 << true << QList<int>{0, 1, 4} << none;
    QTest::newRow("0 analog acknowledged") << 0 << 0 << true << QList<int>{0, 2} << QStringList{"(C)Q/2"};
    QTest::newRow("0 analog acknowledged, went") << 0 << 0 << true << QList<int>{0, 2, 3} << none;
    QTest::newRow("0 analog without ack went") << 0 << 0 << false << QList<int>{0, 1} << none;
    // Going without having come finds no row to change and must not make one.
    QTest::newRow("0 analog went first") << 0 << 0 << true << QList<int>{1} << none;
    QTest::newRow("0 discrete acknowledged first") << 0 << 1 << true << QList<int>{2} << QStringList{"(C)Q/2"};
    // The class needs no acknowledgement, so the code only tells that the alarm is there, and the
    // row reads as come.
    QTest::newRow("0 discrete without ack, ack code") << 0 << 1 << false << QList<int>{2} << QStringList{"C/0"};
    // Gone and acknowledged in one step, the alarm has nothing left to wait for and its row goes.
    QTest::newRow("0 discrete acked and went") << 0 << 1 << true << QList<int>{0, 5} << none;
    // Mode 1: only alarms that need acknowledgement, until acknowledged.
    QTest::newRow("1 analog without ack") << 1 << 0 << false << QList<int>{0} << none;
    QTest::newRow("1 analog acknowledged") << 1 << 0 << true << QList<int>{0, 2} << none;
    // Unlike in mode 2, an alarm that has gone stays here until it is acknowledged.
    QTest::newRow("1 analog went") << 1 << 0 << true << QList<int>{0, 1} << QStringList{"(C)G/1"};
    QTest::newRow("1 discrete without ack") << 1 << 1 << false << QList<int>{0} << none;
    QTest::newRow("1 discrete came") << 1 << 1 << true << QList<int>{0} << QStringList{"C/0"};
    // Mode 2: there while it is there.
    QTest::newRow("2 analog went") << 2 << 0 << true << QList<int>{0, 1} << none;
    QTest::newRow("2 analog acknowledged") << 2 << 0 << true << QList<int>{0, 2} << QStringList{"(C)Q/2"};
    QTest::newRow("2 discrete went") << 2 << 1 << true << QList<int>{0, 1} << none;
    QTest::newRow("3 discrete went") << 3 << 1 << true << QList<int>{0, 1} << QStringList{"(C)G/1"};
    // Mode 4: one row per change, newest on top.
    QTest::newRow("4 analog") << 4 << 0 << true << QList<int>{0, 1, 4}
                              << QStringList{"(CG)Q/4", "(C)G/1", "C/0"};
    // A repeated state is no change, so the history gets no second row.
    QTest::newRow("4 analog unchanged") << 4 << 0 << true << QList<int>{0, 0} << QStringList{"C/0"};
    QTest::newRow("4 analog acked, went") << 4 << 0 << true << QList<int>{0, 2, 3}
                                          << QStringList{"(CQ)G/3", "(C)Q/2", "C/0"};
    // Code 5 stands for two changes and is written as two rows, first state 2, then state 3 on
    // top.
    QTest::newRow("4 discrete code 5") << 4 << 1 << true << QList<int>{0, 5}
                                       << QStringList{"(CQ)G/3", "(C)Q/2", "C/0"};
    // Without acknowledgement only the going is left of code 5, so it gives one row with state 1.
    QTest::newRow("4 discrete without ack code 5") << 4 << 1 << false << QList<int>{0, 5}
                                                   << QStringList{"(C)G/1", "C/0"};
    // Code 4 reports an acknowledgement only, which means nothing for this class, so no row is
    // added.
    QTest::newRow("4 discrete without ack code 4") << 4 << 1 << false << QList<int>{0, 4} << QStringList{"C/0"};
    QTest::newRow("4 discrete code 4 twice") << 4 << 1 << true << QList<int>{0, 4, 4}
                                             << QStringList{"(CG)Q/4", "C/0"};
    QTest::newRow("5 nothing") << 5 << 0 << true << QList<int>{0} << none;
    QTest::newRow("5 discrete nothing") << 5 << 1 << true << QList<int>{0} << none;
}

void TestAlarmModel::rows()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(bool, ack);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, expected);
    AlarmModel m(0, 10);
    m.setProperty("alarmMode", mode);
    const int id = ack ? 1 : 2;
    // Alarm 1 with kind 0 gives key 2 and with kind 1 key 3; alarm 2 gives 4 and 5. The checks
    // below read the key from column 8 and the id from column 2.
    const int key = 2 * id + kind;
    feed(m, key, kind, ack ? 1 : 2, codes);
    QCOMPARE(rowsOf(m), expected);
    if (!expected.isEmpty()) {
        QCOMPARE(m.cellText(0, 8), QString::number(key));
        QCOMPARE(m.cellText(0, 2), QString::number(id));
        // Only the analog alarms have a connection name here, so the PLC column is empty for a
        // discrete one.
        QCOMPARE(m.cellText(0, 7), kind ? QString() : QStringLiteral("PLC_1"));
        QCOMPARE(m.cellText(0, 0), kind ? QStringLiteral("Discrete %1").arg(id) : QStringLiteral("Analog %1").arg(id));
        QCOMPARE(m.data(m.index(0, 1)).toString(), ack ? QStringLiteral("Errors") : QStringLiteral("Warnings"));
    }
}

void TestAlarmModel::historyTrim()
{
    // The history mode keeps 461 rows after passing 511; the other modes
    // hold every current alarm.
    for (int mode : {4, 0}) {
        AlarmModel m(0, 10);
        m.setAlarmMode(mode);
        for (int i = 0; i < 600; ++i) {
            // The states alternate, because a repeated one would add no row and the limit would
            // not be reached.
            if (mode == 4)
                feed(m, 2, 0, 1, {i % 2});
            else
                m.addSystemAlarm(i, QStringLiteral("s"), QString());
        }
        if (mode == 4) {
            // The count after 600 changes depends on when the last cut was made, so only its
            // bounds are checked.
            QVERIFY(m.rowCount() < 512);
            QVERIFY(m.rowCount() >= 461);
            // The last change, number 599, is odd and so has state 1. Finding it on top shows that
            // the cut takes the oldest rows.
            QCOMPARE(m.cellText(0, 9), QStringLiteral("1"));
        } else {
            QCOMPARE(m.rowCount(), 600);
        }
    }
    // A current alarm is found also past row 512.
    AlarmModel m(0, 10);
    feed(m, 2, 0, 1, {0});
    for (int i = 0; i < 520; ++i)
        m.addSystemAlarm(i, QStringLiteral("s"), QString());
    // Each new row goes on top, so 520 system alarms push the first one down to row 520. The
    // system alarm numbered 2 among them is not mistaken for key 2.
    QCOMPARE(m.findRowById(2), 520);
    feed(m, 2, 0, 1, {1});
    QCOMPARE(m.cellText(520, 9), QStringLiteral("1"));
}

void TestAlarmModel::ackBit_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("ackBit");
    QTest::addColumn<int>("afterCame");
    QTest::addColumn<int>("afterAck");
    // Bit 3 is 0x08. Coming clears it, 0x00030108 to 0x00030100, and acknowledging sets it again;
    // the bits above the low 16 must survive both writes.
    QTest::newRow("bit 3, high bits kept") << 0x00030108 << 3 << 0x00030100 << 0x00030108;
    QTest::newRow("bit 3 clear already") << 0x00050000 << 3 << 0x00050000 << 0x00050008;
    // An acknowledge bit above 15 works as well: 0x00100000 is cleared and set again while bit 0
    // stays.
    QTest::newRow("bit 20") << 0x00100001 << 20 << 0x00000001 << 0x00100001;
    // With -1 there is no bit to write, so the tag keeps its value through both steps.
    QTest::newRow("no ack bit") << 0x00010008 << -1 << 0x00010008 << 0x00010008;
}

void TestAlarmModel::ackBit()
{
    QFETCH(int, start);
    QFETCH(int, ackBit);
    QFETCH(int, afterCame);
    QFETCH(int, afterAck);
    discrete[1].ackBit = qint8(ackBit);
    // The start value is written before the model gets the alarm, since clearing the bit reads and
    // writes the whole tag.
    QVERIFY(setTagValue(AckTag, start));
    AlarmModel m(0, 10);
    feed(m, 3, 1, 1, {0});
    QCOMPARE(getTagValue(AckTag).toInt(), afterCame);
    feed(m, 3, 1, 1, {2});
    QCOMPARE(getTagValue(AckTag).toInt(), afterAck);
}

void TestAlarmModel::sound()
{
    AlarmModel m(0, 10);
    QSignalSpy audio(&m, &AlarmModel::discreteAlarmAudioPlay);
    // Keys 3 and 7 are discrete alarms 1 and 3. Each starts the sound on coming; the repeated
    // coming of key 3 plays nothing, and acknowledging it does not stop the sound, as key 7 still
    // stands.
    feed(m, 3, 1, 1, {0});
    feed(m, 7, 1, 1, {0});
    feed(m, 3, 1, 1, {0});
    feed(m, 3, 1, 1, {2});
    QList<bool> played;
    for (const auto &args : audio)
        played << args.first().toBool();
    QCOMPARE(played, QList<bool>({true, true}));
    // Key 7 was the last one sounding, so its going, even unacknowledged, sends the single false.
    feed(m, 7, 1, 1, {1});
    QCOMPARE(audio.count(), 3);
    QCOMPARE(audio.last().first().toBool(), false);
    QVERIFY(m.soundingAlarms().isEmpty());
}

void TestAlarmModel::systemAlarms_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<int>("rowsShown");
    QTest::addColumn<bool>("removed");
    QTest::newRow("mode 0") << 0 << QStringList{"1", "2", "3"} << 1 << true;
    QTest::newRow("mode 5") << 5 << QStringList{"3"} << 1 << true;
    // The history adds a row for every report, so three equal ones give three rows, and none is
    // taken away after the time is up.
    QTest::newRow("mode 4 keeps every one") << 4 << QStringList{"3"} << 3 << false;
    QTest::newRow("mode 1 never") << 1 << QStringList{"3"} << 0 << false;
    // System alarms belong to class 3 and obey the class filter like the others.
    QTest::newRow("class 3 not listed") << 0 << QStringList{"1", "2"} << 0 << false;
}

void TestAlarmModel::systemAlarms()
{
    QFETCH(int, mode);
    QFETCH(QStringList, classes);
    QFETCH(int, rowsShown);
    QFETCH(bool, removed);
    AlarmModel m(0, 10);
    // Still a standing row, only not for two seconds.
    m.setSystemAlarmMs(150);
    m.setAlarmMode(mode);
    m.setAlarmClasses(classes);
    // An ordinary alarm comes first, to show that the system row leaves without it. It has a row
    // of its own only where mode and class list allow, so the checks count from the rows present
    // before.
    feed(m, 2, 0, 1, {0});
    const int before = m.rowCount();
    QSignalSpy done(&m, &AlarmModel::completeUpdateAllData);
    for (int i = 0; i < 3; ++i)
        m.addSystemAlarm(100001, QStringLiteral("Log full"), QStringLiteral("second"));
    QCOMPARE(m.rowCount() - before, rowsShown);
    // Each accepted report is signalled, also when it only renews the row that is there; a refused
    // one stays silent.
    QCOMPARE(done.count(), rowsShown ? 3 : 0);
    if (rowsShown) {
        // State 9 marks a system row. It takes the name of class 3 but no background colour, and
        // the second text lands in the PLC column.
        QCOMPARE(m.cellText(0, 9), QStringLiteral("9"));
        QCOMPARE(m.cellText(0, 5), QStringLiteral("C"));
        QCOMPARE(m.cellText(0, 1), QStringLiteral("System"));
        QCOMPARE(m.cellText(0, 7), QStringLiteral("second"));
        QCOMPARE(m.infoText(0), QStringLiteral("No info text available."));
        QVERIFY(!m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
    }
    if (removed) {
        // The row leaves by itself after the time set above; the macro handles events while it
        // waits, which this needs.
        QTRY_COMPARE_WITH_TIMEOUT(m.rowCount(), before, 10000);
        QCOMPARE(rowsOf(m), mode == 5 ? QStringList() : QStringList{"C/0"});
    } else {
        QCOMPARE(m.rowCount() - before, rowsShown);
    }
    m.clearAlarms();
    QCOMPARE(m.rowCount(), 0);
}

void TestAlarmModel::colours()
{
    AlarmModel m(0, 10);
    m.setAlarmMode(4);
    // Two rounds, first gone then acknowledged, then the other way round, so that five different
    // states appear. Rows read newest first, which makes row 5 the first change.
    feed(m, 2, 0, 1, {0, 1, 4, 0, 2, 3});
    QCOMPARE(rowsOf(m), QStringList({"(CQ)G/3", "(C)Q/2", "C/0", "(CG)Q/4", "(C)G/1", "C/0"}));
    auto colour = [&](int row) { return m.data(m.index(row, 3), Qt::BackgroundRole).value<QColor>(); };
    // States 3 and 4 are both gone and acknowledged, only in a different order, and share the
    // fourth colour of the class.
    QCOMPARE(colour(0), QColor(QStringLiteral("#808080")));
    QCOMPARE(colour(3), QColor(QStringLiteral("#808080")));
    QCOMPARE(colour(1), QColor(QStringLiteral("#0000ff")));
    QCOMPARE(colour(4), QColor(QStringLiteral("#00ff00")));
    QCOMPARE(colour(5), QColor(QStringLiteral("#ff0000")));
}

void TestAlarmModel::ackClicked_data()
{
    QTest::addColumn<int>("alarm");
    QTest::addColumn<QString>("expected");
    // Class 2 needs no acknowledgement, so clicking emits nothing. Alarm 1 has group 0 and is
    // acknowledged alone by its key 2; alarm 3 is in group 2, and the group number is sent instead
    // of key 6.
    QTest::newRow("class without acknowledgement") << 2 << QString();
    QTest::newRow("group 0") << 1 << QStringLiteral("ack 2");
    QTest::newRow("group 2") << 3 << QStringLiteral("group 2");
}

void TestAlarmModel::ackClicked()
{
    QFETCH(int, alarm);
    QFETCH(QString, expected);
    AlarmEvent e(2 * alarm, 0);
    // Delivered at once, so the admin has buffered the alarm when it is looked up below; a null
    // result would leave the model without its row.
    QCoreApplication::sendEvent(admin, &e);
    AlarmModel m(0, 10);
    m.updateAlarm(AlarmAdmin::findBufferedAlarm(2 * alarm));
    QCOMPARE(m.rowCount(), 1);
    QStringList emitted;
    connect(&m, &AlarmModel::ackAlarm, this, [&](int id) { emitted << QStringLiteral("ack %1").arg(id); });
    connect(&m, &AlarmModel::ackAlarmGroup, this, [&](int g) { emitted << QStringLiteral("group %1").arg(g); });
    m.slot_ackClicked(0);
    // There is no row 5, so this click must add nothing to the list.
    m.slot_ackClicked(5);
    QCOMPARE(emitted.join(QLatin1Char(',')), expected);
    // Takes out what the event put into the buffer, so the next data row starts without this
    // alarm.
    admin->clearAlarmBuffer();
}

void TestAlarmModel::infoText()
{
    AlarmModel m(0, 10);
    feed(m, 2, 0, 1, {0});
    // Key 6 is analog 3, which has no info text. Coming last it is row 0 and pushes analog 1 down
    // to row 1.
    feed(m, 6, 0, 1, {0});
    QCOMPARE(m.infoText(1), QStringLiteral("Check the valve"));
    QCOMPARE(m.infoText(0), QStringLiteral("No info text available."));
    // A row that does not exist gives the same default text as an alarm without one.
    QCOMPARE(m.infoText(7), QStringLiteral("No info text available."));
}

void TestAlarmModel::alarmText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // No stored alarm is triggered by tag 7, so the text itself is kept and only the reference
    // becomes the value.
    QTest::newRow("tag value") << 0 << "Level <7> too high" << "Level 12.5 too high";
    // Analog alarm 1 is triggered by tag 8, so its stored text "Level <x> m" replaces the whole
    // text, and its placeholder takes the value 12.5.
    QTest::newRow("database text") << 0 << "Level <8> too high" << "Level 12.5 m";
    // The last reference decides the lookup: tag 4 triggers only a discrete alarm, so an analog
    // text is kept and both values are filled in.
    QTest::newRow("last reference without text") << 0 << "<3> and <4>" << "30 and 40";
    // Turned round, tag 3 comes last and has a stored analog text, which is used with its
    // placeholder left as it is, since there are two references.
    QTest::newRow("last reference with text") << 0 << "<4> and <3>" << "Pump <n> hot";
    // Kind 1 looks in DiscreteAlarms, where tag 4 has a text.
    QTest::newRow("discrete table") << 1 << "<4> is it" << "Door 40 open";
    // Tag 3 has a stored analog text, but kind 2 is neither analog nor discrete, so no table is
    // asked.
    QTest::newRow("other kind") << 2 << "<3> hot" << "30 hot";
    QTest::newRow("not a reference") << 0 << "<abc>" << "<abc>";
    QTest::newRow("no reference") << 0 << "Plain" << "Plain";
    QTest::newRow("same reference twice") << 0 << "<7>/<7>" << "12.5/12.5";
    // The value of tag 9 is itself the text "<7>"; it must be shown as it is and not replaced by
    // the value of tag 7.
    QTest::newRow("value not expanded") << 0 << "Value <9>" << "Value <7>";
    // The digits do not fit an int and name no tag, so they are shown without their brackets.
    QTest::newRow("too long for an int") << 0 << "<99999999999>" << "99999999999";
    // A number that is a valid reference but has no tag shows as a row of hash signs.
    QTest::newRow("tag that does not exist") << 0 << "Pump <99> hot" << "Pump ##### hot";
}

void TestAlarmModel::alarmText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(AlarmModel::alarmText(kind, text), expected);
}

QTEST_GUILESS_MAIN(TestAlarmModel)
#include "tst_alarmmodel.moc"
