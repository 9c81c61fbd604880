/*
 * Checks which driver variables are polled while screens, popups and read groups come and go, and
 * when a cyclic tag is logged. Each test starts a small project whose screens share some tags,
 * emits the window's signals as the user interface would, and then asks the in-memory driver what
 * it polls. A tag stays polled as long as something still needs it, so the overlaps between the
 * tag lists are what the tests rely on. The log test calls the log slot by hand with a clock of
 * its own.
 */
#include "CommRegistry.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RecordingLogBackend.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QtTest>

// Which tags are polled as screens, popups and read groups come and go;
// the log cycle.
class TestScreenReading : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void alwaysReadFromStart();
    void screenChangeSwapsPolling();
    void sameScreenAgainAnnouncesNothing();
    void popupKeepsSharedScreenTags();
    void dialogScreen();
    void readGroups();
    void readGroupReady();
    void logCycle();

private:
    // The driver knows variables, not tag ids, so the id is mapped first. For an array of bits
    // this looks at the first element only.
    bool polled(int tagId) const { return plc->polled().contains(ProjectFixture::variableOf(tagId)); }
    void show(int screen, bool popup)
    {
        emit f->window.screenChanged(screen, popup);
        // Delivers posted events at once, so that a test can check the result without running an
        // event loop.
        QCoreApplication::sendPostedEvents();
    }
    ProjectFixture *f = nullptr;
    PlcMemoryDriver *plc = nullptr;
};

void TestScreenReading::init()
{
    f = new ProjectFixture;
    ProjectWriter &w = f->writer;
    w.withLog = true;
    w.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    for (int id = 301; id <= 305; ++id) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QStringLiteral("t%1").arg(id);
        t.connection = 1;
        t.dataType = 4;
        t.length = 2;
        t.address = QStringLiteral("VW %1").arg(2 * id);
        w.tags << t;
    }
    ProjectWriter::Tag bits;
    bits.id = 306;
    bits.name = QStringLiteral("bits");
    bits.connection = 1;
    bits.dataType = 9;
    bits.length = 1;
    // Three bits take three consecutive driver variables, which readGroups() checks through the
    // last one.
    bits.count = 3;
    bits.address = QStringLiteral("V 0.0");
    ProjectWriter::Tag cyc;
    cyc.id = 307;
    cyc.name = QStringLiteral("cyc");
    cyc.dataType = 4;
    cyc.length = 2;
    cyc.logNumber = 1;
    cyc.logMode = 2;
    cyc.logPeriod = 2500;
    w.tags << bits << cyc;
    // Tag 302 is on both screens and 301 is on screen 1 and popup 10. These overlaps show whether
    // closing one user of a tag wrongly stops the polling for another.
    f->screenTags.insert(1, {301, 302});
    f->screenTags.insert(2, {302, 303});
    f->screenTags.insert(10, {301, 304});
    f->alwaysRead = {305};
    // The project has to be complete before the start, and the driver can be asked for only
    // afterwards.
    QVERIFY(f->start());
    plc = f->driver(ProtoPpiMpi);
    QVERIFY(plc);
}

void TestScreenReading::cleanup()
{
    // The clock set by logCycle() refers to a local variable of that test, so it is dropped before
    // the service is deleted.
    HMIService::setLogClock({});
    delete f;
    f = nullptr;
}

void TestScreenReading::alwaysReadFromStart()
{
    QVERIFY(polled(305));
    QVERIFY(!polled(301));
}

void TestScreenReading::screenChangeSwapsPolling()
{
    show(1, false);
    QVERIFY(polled(301) && polled(302));
    QList<int> announced;
    for (const auto &e : f->window.ofType(1003))
        announced << e.a;
    // Tag 305 was polled before the screen opened, yet it is announced along with the tags of the
    // screen.
    QCOMPARE(announced, (QList<int>{301, 302, 305}));
    // No value has been read yet, so the placeholder text is announced.
    QCOMPARE(f->window.ofType(1003).first().value, QVariant(QStringLiteral("#####")));
    QCOMPARE(f->window.ofType(1003).first().b, 3);
    show(2, false);
    QVERIFY(!polled(301));
    QVERIFY(polled(302) && polled(303) && polled(305));
}

void TestScreenReading::sameScreenAgainAnnouncesNothing()
{
    show(1, false);
    f->window.clear();
    show(1, false);
    QVERIFY(f->window.entries.isEmpty());
    // Screen number 0 is ignored and the current screen stays as it was.
    show(0, false);
    QCOMPARE(tagState().currentScreen, 1);
}

void TestScreenReading::popupKeepsSharedScreenTags()
{
    show(1, false);
    show(10, true);
    QVERIFY(polled(304));
    emit f->window.popupAboutToHide(10, true);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!polled(304));
    QVERIFY(polled(301)); // still on the screen
    // -1 means that no popup is open.
    QCOMPARE(tagState().currentPopup, -1);
}

void TestScreenReading::dialogScreen()
{
    show(2, false);
    emit f->window.popupAboutToShow(10, false);
    QCoreApplication::sendPostedEvents();
    QVERIFY(polled(301) && polled(304));
    // A window opened with the flag false adds its tags without replacing the current screen.
    QCOMPARE(tagState().currentScreen, 2);
    emit f->window.popupAboutToHide(10, false);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!polled(301) && !polled(304));
    QVERIFY(polled(302) && polled(305));
}

void TestScreenReading::readGroups()
{
    show(1, false);
    const int bitVar = ProjectFixture::variableOf(306);
    // Taken after the screen has registered its tags, so any further registration by the group
    // would show as a higher count.
    const int before = plc->registerCount(ProjectFixture::variableOf(301));
    addReadGroup(4, {301, 303, 306});
    QVERIFY(polled(303));
    QVERIFY(plc->polled().contains(bitVar + 2));
    // A tag already on the screen is not registered again.
    QCOMPARE(plc->registerCount(ProjectFixture::variableOf(301)), before);
    // Group 4 exists already, so this second list is ignored; the group has to be removed before
    // its number can take other tags.
    addReadGroup(4, {304});
    QVERIFY(!polled(304));
    removeReadGroup(4);
    QVERIFY(!polled(303));
    QVERIFY(!plc->polled().contains(bitVar + 2));
    QVERIFY(polled(301));
    // Removing a group that is already gone must do no harm.
    removeReadGroup(4);

    addReadGroup(5, {303});
    // A screen change drops the read groups. Tag 303 remains polled only because screen 2 lists it
    // too.
    show(2, false);
    QVERIFY(tagState().readGroups.isEmpty());
    QVERIFY(polled(303)); // on the new screen
}

void TestScreenReading::readGroupReady()
{
    show(1, false);
    addReadGroup(6, {303});
    QVERIFY(isReadGroupReady(6));
    addRecipeNotifyTag(6);
    // A single tag whose value is still pending makes the whole group unready.
    plc->setPendingQuality(ProjectFixture::variableOf(303), 225);
    QVERIFY(!isReadGroupReady(6));
    plc->setPendingQuality(ProjectFixture::variableOf(303), 0);
    QVERIFY(isReadGroupReady(6));
}

void TestScreenReading::logCycle()
{
    QVERIFY(RecordingLogBackend::current);
    // Cycles 3 and 6 run late; each is stamped with the time it ran.
    const QDateTime start(QDate(2026, 3, 1), QTime(23, 59, 58));
    const QList<int> ranAt = {1, 2, 6, 7, 8, 14};
    QDateTime now = start;
    HMIService::setLogClock([&now] { return now; });
    QList<int> logged;
    QStringList stamps;
    for (int cycle = 1; cycle <= ranAt.size(); ++cycle) {
        // The run times cross midnight: cycle 3 runs at 23:59:58 plus 6 seconds, which is 00:00:04
        // on the next day, and cycle 6 at plus 14 seconds, which is 00:00:12.
        now = start.addSecs(ranAt.at(cycle - 1));
        // Emptied in every cycle, so that an entry found below belongs to the cycle that has just
        // run.
        RecordingLogBackend::current->recorder.clear();
        f->service->slot_logCycle();
        QCoreApplication::sendPostedEvents();
        // The log time follows the clock in every cycle, also in those that log nothing.
        QCOMPARE(currentLogTime(), now);
        for (const auto &e : RecordingLogBackend::current->recorder.ofType(1005)) {
            logged << cycle;
            stamps << e.value.toString();
        }
    }
    QCOMPARE(logged, (QList<int>{3, 6}));
    QCOMPARE(stamps, (QStringList{"2026-03-02 00:00:04", "2026-03-02 00:00:12"}));
}

QTEST_GUILESS_MAIN(TestScreenReading)
#include "tst_screenreading.moc"
