/*
 * Runs one long scenario in which two PLC words raise a discrete and an analog alarm, the door
 * alarm is acknowledged from the view, and both alarms then clear. The tag rig delivers the words,
 * a locally built alarm administration turns them into rows of two models, and the view and the
 * window each show one of those models. The phases build on one another: the acknowledgement needs
 * both rows present, and the final check needs the words changed back. Shared state, namely the
 * administration pointer, the settings and the default database connection, is put back at the
 * end.
 */
#include "AlarmAdmin.h"
#include "AlarmClassRecords.h"
#include "AlarmModel.h"
#include "AlarmView.h"
#include "AlarmWindow.h"
#include "ItemRig.h"
#include "SceneDamage.h"
#include "TagServiceState.h"

#include <QDataStream>
#include <QMediaPlayer>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
constexpr int DoorWord = 30;
constexpr int LevelWord = 31;

using AlarmClassRecords::classRecord;
using AlarmClassRecords::viewBlock;

// A word as the memory PLC keeps it.
QByteArray word(int v)
{
    // The low byte comes first, so 9 becomes the bytes 09 00 and bit 3 lies in the first byte.
    QByteArray b(2, '\0');
    b[0] = char(v & 0xff);
    b[1] = char((v >> 8) & 0xff);
    return b;
}
} // namespace

// A running project: PLC words raise alarms through the tag service's
// evaluation and the alarm administration into the view and the window;
// acknowledging in the view writes the acknowledgement bit to the PLC.
class TestAlarmViewsProject : public QObject
{
    Q_OBJECT
private slots:
    void plcToViewsAndBack();
};

void TestAlarmViewsProject::plcToViewsAndBack()
{
    ItemRig rig;
    rig.addTag(DoorWord, 3, 1, QStringLiteral("VW 0"), 2);
    rig.addTag(LevelWord, 3, 1, QStringLiteral("VW 2"), 2);
    DiscreteAlarm door;
    door.id = 5;
    door.text = QStringLiteral("Door <30> open");
    door.classNumber = 1;
    door.tagId = DoorWord;
    // Trigger and acknowledgement share one word: bit 0 raises the alarm and bit 3 records the
    // acknowledgement.
    door.bit = 0;
    door.ackBit = 3;
    door.connectionName = QStringLiteral("plc");
    rig.fixture.writer.discreteAlarms << door;
    AnalogAlarm level;
    level.id = 7;
    level.text = QStringLiteral("Level high");
    level.classNumber = 2;
    level.tagId = LevelWord;
    level.limitKind = 1;
    // The test drives this limit from both sides: 60 raises the alarm and 10 clears it.
    level.limit = 50;
    level.highAlarm = true;
    rig.fixture.writer.analogAlarms << level;
    QVERIFY(rig.start());
    {
        // The connection and the query live in their own block so that both handles are gone
        // before removeDatabase runs at the end. Without a name this is the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(rig.fixture.dir() + QStringLiteral("/runtime.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table AnalogAlarms (Text text, TriggerTag integer)")));
        QVERIFY(q.exec(QStringLiteral("create table DiscreteAlarms (Text text, TriggerTag integer)")));
        // The expected door text comes from this row, matched by trigger tag 30, and not from the
        // alarm record. AnalogAlarms stays empty, and the level alarm shows its record's text.
        QVERIFY(q.exec(QStringLiteral("insert into DiscreteAlarms values ('Door <n> is open', 30)")));
    }
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    settings.setValue(QStringLiteral("startAlarmAudio"), QStringLiteral("yes"));
    settings.setValue(QStringLiteral("alarmAudio"), rig.fixture.dir() + QStringLiteral("/none.wav"));

    auto admin = std::make_unique<AlarmAdmin>();
    QObject *recorder = tagState().alarmAdmin;
    // The pointer is global state, so the previous object is kept and put back before this
    // administration is destroyed.
    tagState().alarmAdmin = admin.get();
    SceneDamage damage;
    admin->loadAlarmClasses(classRecord(1, true, QStringLiteral("Doors"), QStringLiteral("#ff0000"))
                            + classRecord(2, false, QStringLiteral("Levels"), QStringLiteral("#008000")), damage);
    admin->createAlarmViewModels(viewBlock({{"className", "AlarmView"}, {"Id", 1}, {"alarmMode", 0},
                                            {"className", "AlarmWindow"}, {"Id", 2}, {"alarmMode", 0},
                                            {"alarmClasses", QStringList{"1", "2"}}}), damage);
    auto *view = new AlarmView;
    rig.scene.addItem(view);
    view->setGeometry(QRectF(0, 0, 700, 200));
    view->setModelId(1);
    view->setInitialized(true);
    auto *window = new AlarmWindow;
    rig.scene.addItem(window);
    window->setGeometry(QRectF(50, 220, 600, 220));
    window->setModelId(2);
    window->setInitialized(true);
    QVERIFY(!window->isVisible());
    AlarmModel *model = AlarmAdmin::getAlarmModel(1);
    AlarmModel *windowModel = AlarmAdmin::getAlarmModel(2);
    QSignalSpy sound(AlarmAdmin::getAlarmModel(1), &AlarmModel::discreteAlarmAudioPlay);
    QSignalSpy audioButton(admin.get(), &AlarmAdmin::showColseAudioBttn);

    // Delivering the tag values may leave events posted to the administration; flushing them here
    // lets the checks see their effect.
    auto step = [&] {
        rig.deliver();
        QCoreApplication::sendPostedEvents(admin.get());
    };
    rig.setPlcBytes(DoorWord, word(1));
    step();
    QTRY_COMPARE(model->rowCount(), 1);
    QCOMPARE(model->cellText(0, 0), QStringLiteral("Door 1 is open"));
    QCOMPARE(model->cellText(0, 5), QStringLiteral("C"));
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("Doors"));
    QVERIFY(window->isVisible());
    QCOMPARE(sound.count(), 1);
    QCOMPARE(sound.first().first().toBool(), true);
    QCOMPARE(audioButton.count(), 1);

    rig.setPlcBytes(LevelWord, word(60));
    step();
    QTRY_COMPARE(windowModel->rowCount(), 2);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(windowModel->cellText(0, 0), QStringLiteral("Level high"));

    // Acknowledging the door alarm in the view sets bit 3 of its PLC word.
    const int doorRow = model->findRowById(11);
    // The newer level alarm may stand above the door alarm, so the selection is moved down row by
    // row; a door at row 1 takes one move. The row is looked up by 11, not by the record's id 5.
    for (int r = 0; r < doorRow; ++r)
        QMetaObject::invokeMethod(view, "slot_moveDown");
    QCOMPARE(view->currentRow(), doorRow);
    // Earlier writes are dropped so that a match below can come only from the acknowledgement.
    rig.plc()->clearWrites();
    view->slot_emitAckSgnl();
    QCOMPARE(int(AlarmAdmin::findBufferedAlarm(11)->state), 2);
    QCOMPARE(model->cellText(model->findRowById(11), 5), QStringLiteral("(C)Q"));
    bool written = false;
    // The expected word is 9, that is 1 | (1 << 3): the acknowledgement bit is added while the
    // trigger bit stays set.
    for (const auto &w : rig.plc()->writes())
        written = written || (w.first == ProjectFixture::variableOf(DoorWord) && w.second == word(9));
    QVERIFY(written);
    QCOMPARE(sound.last().first().toBool(), false);

    // The door closes and the level falls: the rows go, the window hides.
    rig.setPlcBytes(DoorWord, word(8));
    step();
    rig.setPlcBytes(LevelWord, word(10));
    step();
    QTRY_COMPARE(windowModel->rowCount(), 0);
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!window->isVisible());

    settings.remove(QStringLiteral("startAlarmAudio"));
    settings.remove(QStringLiteral("alarmAudio"));
    tagState().alarmAdmin = recorder;
    // The view and the window go before the administration whose models they show.
    delete view;
    delete window;
    admin.reset();
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

QTEST_MAIN(TestAlarmViewsProject)
#include "tst_alarmviewsproject.moc"
