#include "AlarmAdmin.h"
#include "AlarmEvent.h"
#include "AlarmIndicatorControl.h"
#include "AlarmLogModel.h"
#include "AlarmLogPayload.h"
#include "AlarmModel.h"
#include "NeededTool.h"
#include "DataLogBackend.h"
#include "SceneDamage.h"
#include "SystemAlarmEvent.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMediaPlayer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Keeps the alarm log entries the administration hands to the tag service.
class PayloadSink : public DataLogBackend
{
public:
    QList<AlarmLogPayload> payloads;
    void logData(const DataLogEvent &) override {}
    void logAlarm(const AlarmLogPayload &payload) override { payloads.append(payload); }
    void start() override {}
    void clearLog(int, bool) override {}
    void setDataLogActive(int, bool) override {}
    void setAlarmLogActive(int, bool) override {}
    void openAllLogs() override {}
    void closeAllLogs() override {}
    void stopLogging() override {}
};

QByteArray classRecord(qint32 number, bool ack, qint32 logNumber, const QString &name, qint32 logCode = 0)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("first") << name << qint8(ack ? 1 : 0) << logNumber << QStringLiteral("red")
      << qint8(0) << QStringLiteral("green") << qint8(0) << QStringLiteral("blue") << qint8(0)
      << QStringLiteral("gray") << qint8(0) << QStringLiteral("C") << QStringLiteral("W") << QStringLiteral("A")
      << logCode;
    return out;
}

QByteArray pairs(const QList<QPair<QString, QVariant>> &list)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const auto &p : list)
        s << p.first << p.second;
    return out;
}

using Signal = QPair<QString, QPair<bool, int>>;

// Stands for the screen's indicator item: keeps what the administration sets.
class RecordingIndicator : public AlarmIndicatorControl
{
public:
    QSet<int> arrClasses, ackClasses;
    int count = -1;
    bool flashing = false;
    bool hidden = false;
    bool containsArrClass(int c) const override { return arrClasses.contains(c); }
    bool containsAckClass(int c) const override { return ackClasses.contains(c); }
    void setAlarmCount(int c) override { count = c; }
    void setFlashing(bool on) override { flashing = on; }
    void showIndicator() override { hidden = false; }
    void hideIndicator() override { hidden = true; }
};
} // namespace

class TestAlarmAdmin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void analogComesGoesAcknowledged();
    void analogTransitions_data();
    void analogTransitions();
    void discreteTransitions_data();
    void discreteTransitions();
    void delayedActivation_data();
    void delayedActivation();
    void ackTwiceChangesNothing();
    void ackGroup();
    void counterOverflow();
    void indicatorAndClear();
    void systemMessageLogged();
    void classesLastRecordWins();
    void viewModels();
    void audio();

private:
    void send(int key, int state)
    {
        AlarmEvent e(key, quint8(state));
        QCoreApplication::sendEvent(admin, &e);
    }
    QList<Signal> signalLog;
    AlarmAdmin *admin = nullptr;
    PayloadSink sink;
    AnalogAlarm analog7;
    AnalogAlarm delayed;
    DiscreteAlarm discrete5;
};

void TestAlarmAdmin::init()
{
    TagServiceState &s = tagState();
    analog7 = AnalogAlarm();
    analog7.id = 7;
    analog7.text = QStringLiteral("Level high");
    analog7.classNumber = 1;
    analog7.group = 9;
    analog7.connectionName = QStringLiteral("PLC_1");
    delayed = analog7;
    delayed.id = 8;
    delayed.delay = 5000;
    discrete5 = DiscreteAlarm();
    discrete5.id = 5;
    discrete5.text = QStringLiteral("Door open");
    discrete5.classNumber = 2;
    discrete5.group = 9;
    s.analogAlarms.insert(7, &analog7);
    s.analogAlarms.insert(8, &delayed);
    s.discreteAlarms.insert(5, &discrete5);
    s.loggingEnabled = true;
    s.dataLogThread = &sink;
    sink.payloads.clear();

    admin = new AlarmAdmin;
    SceneDamage damage;
    admin->loadAlarmClasses(classRecord(1, true, 11, QStringLiteral("Errors")) + classRecord(2, false, 12, QStringLiteral("Warnings"))
                            + classRecord(3, false, 13, QStringLiteral("System"), 77), damage);
    signalLog.clear();
    for (auto sig : {&AlarmAdmin::activate, &AlarmAdmin::deactivate, &AlarmAdmin::acknowledge}) {
        const QString name = sig == &AlarmAdmin::activate ? QStringLiteral("activate")
            : sig == &AlarmAdmin::deactivate               ? QStringLiteral("deactivate")
                                                           : QStringLiteral("acknowledge");
        connect(admin, sig, this, [this, name](bool analog, int id) { signalLog.append({name, {analog, id}}); });
    }
}

void TestAlarmAdmin::cleanup()
{
    delete admin;
    admin = nullptr;
    TagServiceState &s = tagState();
    s.analogAlarms.clear();
    s.discreteAlarms.clear();
    s.loggingEnabled = false;
    s.dataLogThread = nullptr;
}

void TestAlarmAdmin::analogComesGoesAcknowledged()
{
    send(14, 0);
    QCOMPARE(signalLog, QList<Signal>({{QStringLiteral("activate"), {true, 7}}}));
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), 0);
    send(14, 1);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), 1);
    admin->slot_ackAlarm(14);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), 4);
    QCOMPARE(signalLog.last(), Signal(QStringLiteral("acknowledge"), {true, 7}));
    QCOMPARE(sink.payloads.size(), 3);
    QList<int> statuses;
    for (const AlarmLogPayload &p : qAsConst(sink.payloads))
        statuses << p.status;
    QCOMPARE(statuses, QList<int>({1, 0, 6}));
    const AlarmLogPayload &p = sink.payloads.first();
    QCOMPARE(int(p.classNumber), 1);
    QCOMPARE(int(p.messageProcedure), 7);
    QCOMPARE(p.number, 7);
    QCOMPARE(p.group, 9);
    QCOMPARE(p.alarmLogId, 11);
    QCOMPARE(QByteArray(p.text), QByteArray("Level high"));
    QCOMPARE(QByteArray(p.connectionName), QByteArray("PLC_1"));
}

void TestAlarmAdmin::analogTransitions_data()
{
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("logged");
    QTest::newRow("went first") << QList<int>{1} << 1 << 1;
    QTest::newRow("went twice ignored") << QList<int>{0, 1, 1} << 1 << 2;
    QTest::newRow("came again") << QList<int>{0, 1, 0} << 0 << 3;
    QTest::newRow("unknown state ignored") << QList<int>{0, 5} << 0 << 1;
}

void TestAlarmAdmin::analogTransitions()
{
    QFETCH(QList<int>, events);
    QFETCH(int, state);
    QFETCH(int, logged);
    for (int d : events)
        send(14, d);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), state);
    QCOMPARE(sink.payloads.size(), logged);
}

void TestAlarmAdmin::discreteTransitions_data()
{
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("lastSignal");
    QTest::newRow("first event acknowledged") << QList<int>{2} << 2 << 3 << QStringLiteral("activate");
    QTest::newRow("came, acknowledged") << QList<int>{0, 2} << 2 << 3 << QStringLiteral("acknowledge");
    QTest::newRow("PLC acknowledged while inactive") << QList<int>{0, 3} << 5 << 0 << QStringLiteral("deactivate");
    QTest::newRow("went, then acknowledged") << QList<int>{0, 1, 3} << 4 << 6 << QStringLiteral("acknowledge");
    QTest::newRow("acknowledged, then went") << QList<int>{2, 1} << 3 << 2 << QStringLiteral("deactivate");
}

void TestAlarmAdmin::discreteTransitions()
{
    QFETCH(QList<int>, events);
    QFETCH(int, state);
    QFETCH(int, status);
    QFETCH(QString, lastSignal);
    for (int d : events)
        send(11, d);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(11)->state), state);
    QCOMPARE(int(sink.payloads.last().status), status);
    QCOMPARE(int(sink.payloads.last().messageProcedure), 2);
    QCOMPARE(signalLog.last(), Signal(lastSignal, {false, 5}));
}

void TestAlarmAdmin::delayedActivation_data()
{
    QTest::addColumn<bool>("goesEarly");
    QTest::newRow("stays") << false;
    QTest::newRow("goes before the delay ends") << true;
}

void TestAlarmAdmin::delayedActivation()
{
    QFETCH(bool, goesEarly);
    SceneDamage damage;
    admin->createAlarmViewModels(pairs({{QStringLiteral("className"), QStringLiteral("AlarmView")},
                                        {QStringLiteral("Id"), 3}}), damage);
    send(16, 0);
    QCOMPARE(sink.payloads.size(), 1);
    QVERIFY(signalLog.isEmpty());
    QVERIFY(admin->isDelayTimerRunning());
    for (int tick = 1; tick <= 3; ++tick) {
        admin->slot_timeout();
        QVERIFY(signalLog.isEmpty());
    }
    if (goesEarly)
        send(16, 1);
    admin->slot_timeout();
    if (goesEarly)
        QCOMPARE(signalLog, QList<Signal>({{QStringLiteral("deactivate"), {true, 8}}}));
    else
        QCOMPARE(signalLog, QList<Signal>({{QStringLiteral("activate"), {true, 8}}}));
    QVERIFY(!admin->isDelayTimerRunning());
    const AlarmModel *m = AlarmAdmin::getAlarmModel(3);
    // An alarm that went before its delay ran out never gets a row.
    QCOMPARE(m->rowCount(), goesEarly ? 0 : 1);
    if (!goesEarly)
        QCOMPARE(m->cellText(0, 9).toInt(), 0);
}

void TestAlarmAdmin::ackTwiceChangesNothing()
{
    send(14, 0);
    admin->slot_ackAlarm(14);
    const int signalsBefore = signalLog.size();
    const int logged = sink.payloads.size();
    const int counted = admin->eventCount();
    admin->slot_ackAlarm(14);
    admin->slot_ackAlarm(400);
    QCOMPARE(signalLog.size(), signalsBefore);
    QCOMPARE(sink.payloads.size(), logged);
    QCOMPARE(admin->eventCount(), counted);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), 2);
}

void TestAlarmAdmin::ackGroup()
{
    send(14, 0);
    send(11, 0);
    admin->slot_ackAlarmGroup(9);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), 2);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(11)->state), 2);
}

void TestAlarmAdmin::counterOverflow()
{
    QSignalSpy overflow(admin, &AlarmAdmin::exceedAlarmBuffer);
    for (int i = 1; i <= 563; ++i) {
        send(14, i % 2 ? 0 : 1);
        if (i == 511)
            QCOMPARE(overflow.count(), 0);
        if (i == 512)
            QCOMPARE(overflow.count(), 1);
        if (i == 562)
            QCOMPARE(overflow.count(), 1);
    }
    QCOMPARE(overflow.count(), 2);
    admin->clearAlarmBuffer();
    QCOMPARE(admin->eventCount(), 0);
}

void TestAlarmAdmin::indicatorAndClear()
{
    RecordingIndicator indicator;
    indicator.arrClasses = {1, 2};
    indicator.ackClasses = {1};
    admin->setAlarmIndicator(&indicator);
    QVERIFY(indicator.hidden);
    AnalogAlarm more[2] = {analog7, analog7};
    more[0].id = 20;
    more[1].id = 21;
    tagState().analogAlarms.insert(20, &more[0]);
    tagState().analogAlarms.insert(21, &more[1]);
    send(14, 0);
    send(40, 0);
    send(42, 0);
    QCOMPARE(indicator.count, 3);
    QVERIFY(indicator.flashing);
    QVERIFY(!indicator.hidden);
    admin->clearAlarmBuffer();
    QCOMPARE(indicator.count, 3);
    QVERIFY(!indicator.hidden);
}

void TestAlarmAdmin::systemMessageLogged()
{
    SceneDamage damage;
    admin->createAlarmViewModels(pairs({{QStringLiteral("className"), QStringLiteral("AlarmView")},
                                        {QStringLiteral("Id"), 1}}), damage);
    SystemAlarmEvent e(100001, QStringLiteral("Data log \"L\"is full"), QStringLiteral("second"));
    QCoreApplication::sendEvent(admin, &e);
    QCOMPARE(sink.payloads.size(), 1);
    const AlarmLogPayload &p = sink.payloads.first();
    QCOMPARE(int(p.classNumber), 77);
    QCOMPARE(int(p.messageProcedure), 0);
    QCOMPARE(int(p.status), 1);
    QCOMPARE(p.number, 100001);
    QCOMPARE(p.alarmLogId, 13);
    QCOMPARE(QByteArray(p.connectionName), QByteArray("second"));
    QCOMPARE(AlarmAdmin::getAlarmModel(1)->rowCount(), 1);
    QVERIFY(AlarmAdmin::findBufferedAlarm(100001 * 2) == nullptr);
    QCOMPARE(admin->eventCount(), 0);
}

void TestAlarmAdmin::classesLastRecordWins()
{
    SceneDamage damage;
    admin->loadAlarmClasses(classRecord(2, false, 1, QStringLiteral("old")) + classRecord(2, true, 5, QStringLiteral("new")), damage);
    const AlarmClass *c = AlarmAdmin::getAlarmClass(2);
    QVERIFY(c);
    QCOMPARE(c->displayName, QStringLiteral("new"));
    QCOMPARE(c->alarmLogNumber, 5);
    QVERIFY(c->ackRequired);
    QCOMPARE(c->colourWentAcknowledged, QStringLiteral("gray"));
    QCOMPARE(c->statusAcknowledged, QStringLiteral("A"));
    QVERIFY(!AlarmAdmin::getAlarmClass(1));
    // An alarm of an unknown class is handled without a log entry.
    send(14, 0);
    QCOMPARE(sink.payloads.size(), 0);
    QCOMPARE(signalLog.size(), 1);
}

void TestAlarmAdmin::viewModels()
{
    SceneDamage damage;
    admin->createAlarmViewModels(pairs({{QStringLiteral("className"), QStringLiteral("AlarmView")},
                                        {QStringLiteral("Id"), 5},
                                        {QStringLiteral("isNewestAlarmFirst"), false},
                                        {QStringLiteral("className"), QStringLiteral("AlarmWindow")},
                                        {QStringLiteral("className"), QStringLiteral("AlarmView")},
                                        {QStringLiteral("Id"), 6},
                                        {QStringLiteral("alarmLogId"), 4}}), damage);
    AlarmModel *window = AlarmAdmin::getAlarmModel(5);
    QVERIFY(window);
    // The item without an id replaced the first one under id 5.
    QCOMPARE(window->property("alarmMode").toInt(), 1);
    QCOMPARE(window->property("alarmClasses").toStringList(), QStringList{QStringLiteral("1")});
    QCOMPARE(window->property("isNewestAlarmFirst").toBool(), true);
    QCOMPARE(window->property("alarmLogId").toInt(), -1);
    AlarmLogModel *history = AlarmAdmin::getAlarmLogModel(6);
    QVERIFY(history);
    QCOMPARE(history->property("alarmLogId").toInt(), 4);
    QVERIFY(!AlarmAdmin::getAlarmModel(6));
    QSignalSpy reloaded(history, &AlarmLogModel::completeUpdateAllData);
    admin->slot_logDatabaseCreated(0);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(reloaded.first().first().toInt(), -2);

    send(14, 0);
    emit window->ackAlarm(14);
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(14)->state), 2);
}

void TestAlarmAdmin::audio()
{
    QTemporaryDir dir;
    const QString sound = dir.path() + QStringLiteral("/alarm.wav");
    {
        // A short silent PCM file.
        QFile f(sound);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray pcm(8000, '\0');
        QByteArray h;
        QDataStream s(&h, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        s.writeRawData("RIFF", 4);
        s << quint32(36 + pcm.size());
        s.writeRawData("WAVEfmt ", 8);
        s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
        s.writeRawData("data", 4);
        s << quint32(pcm.size());
        f.write(h + pcm);
    }
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    settings.remove(QStringLiteral("startAlarmAudio"));
    QSignalSpy button(admin, &AlarmAdmin::showColseAudioBttn);
    admin->playAlarmAudio(true);
    QVERIFY(!admin->mediaPlayer());
    QCOMPARE(button.count(), 0);

    settings.setValue(QStringLiteral("startAlarmAudio"), QStringLiteral("yes"));
    settings.setValue(QStringLiteral("alarmAudio"), dir.path() + QStringLiteral("/missing.wav"));
    admin->playAlarmAudio(true);
    QCOMPARE(button.count(), 1);
    QCOMPARE(button.last().first().toBool(), false);

    settings.setValue(QStringLiteral("alarmAudio"), sound);
    admin->playAlarmAudio(true);
    QCOMPARE(button.last().first().toBool(), true);
    QMediaPlayer *player = admin->mediaPlayer();
    QVERIFY(player);
    if (player->state() != QMediaPlayer::PlayingState)
        NEEDED_TOOL_OR_SKIP("no audio back end on this machine");
    const int shown = button.count();
    admin->playAlarmAudio(true);
    QCOMPARE(button.count(), shown);
    admin->playAlarmAudio(false);
    QCOMPARE(button.last().first().toBool(), false);
    QCOMPARE(player->state(), QMediaPlayer::StoppedState);

    settings.setValue(QStringLiteral("startAlarmAudio"), QStringLiteral("no"));
    admin->playAlarmAudio(true);
    QVERIFY(!admin->mediaPlayer());
    settings.remove(QStringLiteral("startAlarmAudio"));
}

QTEST_MAIN(TestAlarmAdmin)
#include "tst_alarmadmin.moc"
