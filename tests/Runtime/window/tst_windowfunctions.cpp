/*
 * Checks the recipe, user, system and window functions of the runtime window on a project with one
 * screen, loaded anew for each test or data row. init() describes the project, open() loads it,
 * and the test then calls a slot directly, by name or from a script. Effects are read from the
 * items, from tags 20 and 24, or from lists filled by replaced callbacks. Those callbacks are
 * static to MainWin and often refer to locals of a test, so they have to be taken out again before
 * the next one. Two tests send a real shut-down request over D-Bus, to a bus of their own.
 */
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RunningScene.h"
#include "StallVerdict.h"
#include "StallWatch.h"
#include "TagApi.h"
#include "TestScene.h"

#include <QDir>
#include <QGraphicsItem>
#include <QProcess>
#include <QStandardPaths>
#include <QResource>
#include <QScriptEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

ProjectWriter::Tag internalTag(int id, int type, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

} // namespace

// The recipe, user, system and window functions of the runtime window.
class WindowFunctionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stayOnTopRaisesOnce();
    void alarmWindowVisibility_data();
    void alarmWindowVisibility();
    void recipeStatusOnlyWithItsPart_data();
    void recipeStatusOnlyWithItsPart();
    void nobodyLoggedOn();
    void rebootDeclined();
    void shutdownFailureWarns();
    void shutdownAnswerComesLate();
    void updatePlaceholders_data();
    void updatePlaceholders();
    void uploadAndDownload();
    void tableRelays();

private:
    bool open();

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // Bound to the pointer inside the fixture, so it must be declared after runtime and is of use
    // only once open() has succeeded.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/window"), 1};
};

void WindowFunctionsTest::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // Any warning or critical prompt fails the test. The message about a failed shut-down does not
    // come this way: it arrives through the question prompt.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void WindowFunctionsTest::init()
{
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    // The fraction in the z value matters: StayOnTop cuts it off, as stayOnTopRaisesOnce() checks.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("myRectangle"),
                                             {{QStringLiteral("id"), 21}, {QStringLiteral("zValue"), 2.5}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("myRectangle"), {{QStringLiteral("id"), 22}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("myRectangle"), {{QStringLiteral("id"), 23}}};
    // The list starts with an empty entry and names 99, an item that does not exist. Both have to
    // be passed over when the group is raised.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("Group"),
                                             {{QStringLiteral("id"), 30}, {QStringLiteral("childIds"), ",22,23,99"}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("AlarmWindow"), {{QStringLiteral("id"), 3}}};
    writer.screens << s;
    // Tag 20 is a number that takes status results; tag 24 receives the lists of URLs.
    writer.tags << internalTag(20, 5, 4) << internalTag(24, 43, 20);
}

void WindowFunctionsTest::cleanup()
{
    runtime.close();
    // Question prompts set by the tests append to local lists, which are gone once the test
    // returns.
    MainWin::setQuestionPrompt(nullptr);
}

bool WindowFunctionsTest::open()
{
    return runtime.open(writer, running) != nullptr;
}

void WindowFunctionsTest::stayOnTopRaisesOnce()
{
    QVERIFY(open());
    QGraphicsItem *item = window->item(21);
    QVERIFY(item);
    item->setZValue(2.5);
    window->StayOnTop(QStringLiteral("21"));
    // 2.5 + 131071 = 131073.5, cut to 131073. The second call and the one from the script must not
    // add the offset again.
    QCOMPARE(item->zValue(), 131073.0);
    window->StayOnTop(QStringLiteral("21"));
    window->engine()->evaluate(QStringLiteral("HmiRuntime.StayOnTop('21')"));
    QCOMPARE(item->zValue(), 131073.0);
    // A group raises its listed children once, never itself.
    QGraphicsItem *group = window->item(30);
    QVERIFY(group);
    const double groupZ = group->zValue();
    // Rectangles 22 and 23 are both written without a z value, so one starting value serves for
    // both.
    const double childZ = window->item(22)->zValue();
    window->StayOnTop(QStringLiteral("30"));
    window->StayOnTop(QStringLiteral("30"));
    QCOMPARE(window->item(22)->zValue(), std::trunc(childZ + 131071));
    QCOMPARE(window->item(23)->zValue(), std::trunc(childZ + 131071));
    QCOMPARE(group->zValue(), groupZ);
    // An item raised through its group is not raised again by its own id.
    window->StayOnTop(QStringLiteral("22"));
    QCOMPARE(window->item(22)->zValue(), std::trunc(childZ + 131071));
    // No item has id 77: the call must simply return.
    window->StayOnTop(QStringLiteral("77"));
}

// The second part chooses: 0 hides, 1 shows, and 2 or -1 toggles. With no second part, or with an
// id that is not the alarm window's, nothing changes.
void WindowFunctionsTest::alarmWindowVisibility_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("args");
    QTest::addColumn<bool>("after");

    QTest::newRow("hide") << true << "3,0" << false;
    QTest::newRow("show") << false << "3,1" << true;
    QTest::newRow("toggle shown") << true << "3,2" << false;
    QTest::newRow("toggle hidden") << false << "3,-1" << true;
    QTest::newRow("one part") << false << "3" << false;
    QTest::newRow("other id") << false << "4,1" << false;
}

void WindowFunctionsTest::alarmWindowVisibility()
{
    QFETCH(bool, before);
    QFETCH(QString, args);
    QFETCH(bool, after);
    QVERIFY(open());
    QGraphicsItem *alarmWindow = window->item(3);
    QVERIFY(alarmWindow);
    // Set by hand, so each row starts from a known state rather than from what loading the screen
    // left.
    alarmWindow->setVisible(before);
    window->ShowAlarmWindow(args);
    QCOMPARE(alarmWindow->isVisible(), after);
}

// The status tag is the last part, and it counts only when the number of parts is exact: three for
// loading, five for saving, four for sending to the PLC. A status of -1 in a row means that the
// tag was not written.
void WindowFunctionsTest::recipeStatusOnlyWithItsPart_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("status");

    // The project has no recipes: an operation that runs fails with 12.
    QTest::newRow("load with status") << "LoadDataRecord" << "3,5,20" << 12;
    QTest::newRow("load without status") << "LoadDataRecord" << "3,5" << -1;
    QTest::newRow("load with an extra part") << "LoadDataRecord" << "3,5,20,1" << -1;
    // Three parts are enough for loading but not for saving, so this 20 is not taken as a status
    // tag.
    QTest::newRow("save too short") << "SaveDataRecord" << "3,5,20" << -1;
    QTest::newRow("save with status") << "SaveDataRecord" << "3,5,0,0,20" << 12;
    QTest::newRow("to the PLC with status") << "SetDataRecordToPLC" << "3,5,0,20" << 12;
}

void WindowFunctionsTest::recipeStatusOnlyWithItsPart()
{
    QFETCH(QString, function);
    QFETCH(QString, args);
    QFETCH(int, status);
    QVERIFY(open());
    // -1 is a value the operations here do not report, so it tells "not written" apart from a
    // failure with 12.
    QVERIFY(setTagValue(20, -1));
    QVERIFY(MainWin::isSystemFunction(function));
    QVERIFY(QMetaObject::invokeMethod(window, function.toLatin1().constData(), Q_ARG(QString, args)));
    QCOMPARE(::getTagValue(20).toInt(), status);
}

void WindowFunctionsTest::nobodyLoggedOn()
{
    QVERIFY(open());
    // Any number but 0 will do: the 0 found afterwards then proves that the function wrote it.
    QVERIFY(setTagValue(20, 7));
    window->GetGroupNumber(QStringLiteral("20"));
    QCOMPARE(::getTagValue(20).toInt(), 0);
    // The deferred logon dialog goes through the same allowlisted slot.
    QVERIFY(MainWin::isSystemFunction(QStringLiteral("ShowLogonDialog")));
    QVERIFY(MainWin::isSystemFunction(QStringLiteral("GetUserNameww")));
}

void WindowFunctionsTest::rebootDeclined()
{
    QVERIFY(open());
    QStringList asked;
    // Returning false declines, so the test can call the reboot functions without restarting the
    // machine. This prompt has to be in place before the first call.
    MainWin::setQuestionPrompt([&asked](QWidget *, const QString &title, const QString &text) {
        asked << title + QLatin1Char('|') + text;
        return false;
    });
    window->Reboot();
    // The script reaches the same question through another slot name; each way asks once, hence
    // two equal entries.
    window->engine()->evaluate(QStringLiteral("HmiRuntime.slot_reboot()"));
    QCOMPARE(asked, QStringList({QStringLiteral("HMI runtime|Do you want to reboot the system?"),
                                  QStringLiteral("HMI runtime|Do you want to reboot the system?")}));
}

void WindowFunctionsTest::shutdownFailureWarns()
{
    QVERIFY(open());
    // A bus nobody listens on: the shut-down request fails.
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    settings.setValue(QStringLiteral("shutdown bus"), QStringLiteral("unix:path=") + runtime.dir->path() + QStringLiteral("/no-bus"));
    settings.sync();
    QStringList asked;
    // The prompt reads this through a reference, so one callback first declines and later agrees.
    bool agree = false;
    MainWin::setQuestionPrompt([&asked, &agree](QWidget *, const QString &title, const QString &text) {
        asked << title + QLatin1Char('|') + text;
        return agree;
    });
    QVERIFY(MainWin::isSystemFunction(QStringLiteral("ShutdownPC")));
    // Declined: nothing is asked of the system.
    window->engine()->evaluate(QStringLiteral("HmiRuntime.ShutdownPC()"));
    // One entry only: after a refusal no failure message follows, because no request was made.
    QCOMPARE(asked, QStringList(QStringLiteral("HMI runtime|Do you want to shut down the PC?")));
    asked.clear();
    agree = true;
    window->engine()->evaluate(QStringLiteral("HmiRuntime.ShutdownPC()"));
    // The failure is told once the request has come back, from the event loop.
    QCOMPARE(asked, QStringList(QStringLiteral("HMI runtime|Do you want to shut down the PC?")));
    // The waiting comparison runs the event loop, without which the reply could not be delivered.
    QTRY_COMPARE(asked, QStringList({QStringLiteral("HMI runtime|Do you want to shut down the PC?"),
                                     QStringLiteral("HMI runtime|Failed to shutdown PC! Please shutdown PC manually!")}));
    // Settings are stored outside the process, so the entry has to be removed or later runs would
    // still use this address.
    settings.remove(QStringLiteral("shutdown bus"));
    MainWin::setQuestionPrompt(nullptr);
}

void WindowFunctionsTest::shutdownAnswerComesLate()
{
    // The test needs a real message bus, so it is skipped where the program for one is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(open());
    // A bus of the test's own, and on it a logind that refuses, but only
    // once told to answer.
    const QString folder = runtime.dir->path();
    QFile config(folder + QStringLiteral("/bus.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path=%1/bus</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                     "<allow own=\"*\"/></policy></busconfig>\n")
                     .arg(folder)
                     .toUtf8());
    // Closing writes out what is buffered; the daemon must find the complete file when it starts.
    config.close();
    QProcess daemon;
    // Without --nofork the daemon would detach and QProcess could not end it. --print-address puts
    // the bus address on its output, where it is read below.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                 QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(daemon.waitForStarted());
    // The wait also ends when the process has died, so a failed start shows at once instead of
    // after 20 seconds. The address is then empty and the next check fails.
    QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine() || daemon.state() != QProcess::Running, 20000);
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    QVERIFY2(address.startsWith(QLatin1String("unix:")), qPrintable(address));
    QProcess logind;
    // The helper program is taken from the build directory named in the environment. Told to deny
    // and to hold, it prints what it receives and replies only after a line on its input.
    logind.start(qEnvironmentVariable("ORVO_BUILD_DIR") + QStringLiteral("/tools/logind-standin/orvo-logind-standin"),
                 {QStringLiteral("--bus"), address, QStringLiteral("--deny"), QStringLiteral("--hold")});
    QVERIFY(logind.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(logind.canReadLine() || logind.state() != QProcess::Running, 20000);
    // "ready" has to be seen before the request is sent, otherwise the name might not be on the
    // bus yet.
    QCOMPARE(logind.readLine().trimmed(), QByteArray("ready"));
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    settings.setValue(QStringLiteral("shutdown bus"), address);
    settings.sync();
    QStringList asked;
    MainWin::setQuestionPrompt([&asked](QWidget *, const QString &title, const QString &text) {
        asked << title + QLatin1Char('|') + text;
        return true;
    });

    // Beats are counted while the event loop runs. Waiting for the first one makes sure the watch
    // is working before the request goes out.
    StallWatch watch(1000);
    QTRY_VERIFY(watch.beatCount() > 0);
    window->engine()->evaluate(QStringLiteral("HmiRuntime.ShutdownPC()"));
    // The request is with logind, which holds its answer; the window beats
    // on and has told nothing yet.
    QTRY_VERIFY_WITH_TIMEOUT(logind.canReadLine(), 20000);
    // This line proves that the request has arrived. The false is the argument of logind's
    // PowerOff, which asks it not to start an interactive authentication.
    QCOMPARE(logind.readLine().trimmed(), QByteArray("PowerOff false"));
    const quint64 beats = watch.beatCount();
    // Twenty more beats while the answer is held back show that the window does not block on the
    // call.
    QTRY_VERIFY(watch.beatCount() >= beats + 20);
    // Still just the question: a failure must not be reported before the reply is in.
    QCOMPARE(asked, QStringList(QStringLiteral("HMI runtime|Do you want to shut down the PC?")));
    // Releases the refusal, after which the failure message may appear.
    QVERIFY(logind.write("answer\n") > 0);
    QTRY_COMPARE(asked, QStringList({QStringLiteral("HMI runtime|Do you want to shut down the PC?"),
                                     QStringLiteral("HMI runtime|Failed to shutdown PC! Please shutdown PC manually!")}));
    // The number of beats alone could hide one long pause, so the watch must have counted no stall
    // either.
    QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
    settings.remove(QStringLiteral("shutdown bus"));
    // The service goes first, as it is a client of the bus. Each process is waited for, so that no
    // QProcess is destroyed while its program still runs.
    logind.kill();
    logind.waitForFinished();
    daemon.kill();
    daemon.waitForFinished();
}

// A value of 0 means that the tag was written, 7 that it was left alone. The text must be exactly
// one valid tag id.
void WindowFunctionsTest::updatePlaceholders_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<int>("value");

    QTest::newRow("tag") << "20" << 0;
    QTest::newRow("two parts") << "20,6" << 7;
    QTest::newRow("zero") << "0" << 7;
    QTest::newRow("no number") << "x" << 7;
}

void WindowFunctionsTest::updatePlaceholders()
{
    QFETCH(QString, args);
    QFETCH(int, value);
    QVERIFY(open());
    // Called without an argument, both functions return their result, 0, instead of writing it to
    // a tag.
    QCOMPARE(window->UpdateProject(), 0);
    QCOMPARE(window->UpdateTarget(), 0);
    for (const char *function : {"UpdateProject", "UpdateTarget"}) {
        // Set again for each function, or the 0 written by the first would make the second pass.
        QVERIFY(setTagValue(20, 7));
        QVERIFY(QMetaObject::invokeMethod(window, function, Q_ARG(QString, args)));
        QCOMPARE(::getTagValue(20).toInt(), value);
    }
}

// Replaces the cloud calls with lambdas that log each request and return a prepared reply, then
// runs a local scene followed by a cloud scene. The log is compared once, at the end, so the order
// of the calls is part of the check.
void WindowFunctionsTest::uploadAndDownload()
{
    QVERIFY(open());
    QStringList requests;
    // A reply is a status and a list. For an upload, the first entry is the upload id and the rest
    // are the URLs: 7001 is kept for UploadEnd, while url-a and url-b go to the tag.
    QPair<quint8, QStringList> uploadReply{1, {QStringLiteral("7001"), QStringLiteral("url-a"), QStringLiteral("url-b")}};
    QPair<quint8, QStringList> downloadReply{1, {}};
    MainWin::CloudCalls calls;
    calls.uploadRequest = [&](quint64 id, const QString &label, const QString &folder, const QStringList &files) {
        // The order of files in a folder is not fixed, so they are sorted before being logged.
        QStringList sorted = files;
        sorted.sort();
        // The three texts are filled in by one arg() call, so a percent sign in one of them is not
        // taken for a place marker.
        requests << QStringLiteral("upload %1 %2 %3 %4").arg(id).arg(label, folder, sorted.join(QLatin1Char('+')));
        return uploadReply;
    };
    calls.uploadEnd = [&](quint64 id, bool reupload, quint8 status) {
        requests << QStringLiteral("end %1 %2 %3").arg(id).arg(reupload).arg(status);
        return quint8(1);
    };
    calls.downloadRequest = [&](quint64 id) {
        requests << QStringLiteral("download %1").arg(id);
        return downloadReply;
    };
    QString account;
    calls.accountName = [&] { return account; };
    MainWin::setCloudCalls(calls);
    const QString projects = QDir::homePath() + QStringLiteral("/Documents/Projects/");
    // The sub folder must not show up among the files: only a.rcc and b.ini are expected in the
    // request.
    QVERIFY(QDir().mkpath(projects + QStringLiteral("Local/Line3/sub")));
    // The folder is in lower case although the account below is called "Anna": the name is lowered
    // when the path is built.
    QVERIFY(QDir().mkpath(projects + QStringLiteral("anna/42/Line3")));
    for (const QString &file : {QStringLiteral("Local/Line3/a.rcc"), QStringLiteral("Local/Line3/b.ini"),
                                QStringLiteral("anna/42/Line3/c.rcc")}) {
        QFile f(projects + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Before any upload the end reports upload id 0.
    window->UploadEnd(QStringLiteral("0"));
    // Only the end of this path counts. The files are looked up in the projects folder under the
    // home directory, as Local/Line3.
    window->scenePath = QStringLiteral("/somewhere/Local/Line3");
    window->sceneLabel = QStringLiteral("Line 3");
    window->UploadUrl(QStringLiteral("24"));
    QCOMPARE(::getTagValue(24).toStringList(), QStringList({QStringLiteral("url-a"), QStringLiteral("url-b")}));
    // An empty text and "0" both report status 1, while "3" reports 22, as the expected log shows.
    window->UploadEnd(QString());
    window->UploadEnd(QStringLiteral("3"));
    // From here on the scene id 42 is sent instead of 0, the folder becomes account/id/name, and
    // ending an upload reports it as a repeated one.
    window->cloudScene = true;
    window->sceneId = 42;
    account = QStringLiteral("Anna");
    // A refused upload leaves both the tag and the earlier upload id alone, so the next end still
    // names 7001.
    uploadReply = {255, {}};
    QVERIFY(setTagValue(24, QStringLiteral("kept")));
    window->UploadUrl(QStringLiteral("24"));
    QCOMPARE(::getTagValue(24).toString(), QStringLiteral("kept"));
    window->UploadEnd(QStringLiteral("0"));
    // The reply has status 1 but an empty list, so the tag keeps its text.
    window->GetDownloadUrl(QStringLiteral("24"));
    // Now there is an entry but the status is 0, and again nothing is written. The tag changes
    // only when both are in order.
    downloadReply = {0, {QStringLiteral("u=a.rcc")}};
    window->GetDownloadUrl(QStringLiteral("24"));
    QCOMPARE(::getTagValue(24).toString(), QStringLiteral("kept"));
    downloadReply = {1, {QStringLiteral("u=a.rcc"), QStringLiteral("v=b.ini")}};
    window->GetDownloadUrl(QStringLiteral("24"));
    // Unlike an upload reply, this list has no id in front and goes to the tag as a whole.
    QCOMPARE(::getTagValue(24).toStringList(), downloadReply.second);
    // A scene folder without files asks nothing.
    window->scenePath = QStringLiteral("/x/Empty");
    window->UploadUrl(QStringLiteral("24"));
    QCOMPARE(requests, QStringList({QStringLiteral("end 0 0 1"),
                                    QStringLiteral("upload 0 Line 3 %1Local/Line3 a.rcc+b.ini").arg(projects),
                                    QStringLiteral("end 7001 0 1"), QStringLiteral("end 7001 0 22"),
                                    QStringLiteral("upload 42 Line 3 %1anna/42/Line3 c.rcc").arg(projects),
                                    QStringLiteral("end 7001 1 1"), QStringLiteral("download 42"),
                                    QStringLiteral("download 42"), QStringLiteral("download 42")}));
    // The lambdas refer to locals of this test, so they have to be replaced before it returns.
    MainWin::setCloudCalls(MainWin::CloudCalls());
}

// The table functions take their numbers as text and pass them on as signals. Of the six calls,
// the three with a part that is no number must emit nothing.
void WindowFunctionsTest::tableRelays()
{
    QVERIFY(open());
    QStringList got;
    connect(window, &MainWin::UpdateTableLineSignal, this,
            [&](int id, int line) { got << QStringLiteral("line %1 %2").arg(id).arg(line); });
    connect(window, &MainWin::CopyTableRowSignal, this,
            [&](int id, int row) { got << QStringLiteral("row %1 %2").arg(id).arg(row); });
    connect(window, &MainWin::ChangeTableIDSignal, this, [&](int id) { got << QStringLiteral("id %1").arg(id); });
    window->UpdateComplexeTableData(QStringLiteral("4"), QStringLiteral("x"));
    window->UpdateComplexeTableData(QStringLiteral("4"), QStringLiteral("2"));
    window->CopyComplexeTableRow(QStringLiteral("y"), QStringLiteral("2"));
    window->CopyComplexeTableRow(QStringLiteral("5"), QStringLiteral("3"));
    window->ChangeComplexeTableID(QStringLiteral("12"));
    window->ChangeComplexeTableID(QStringLiteral("z"));
    // Comparing the whole list checks the values and their order, and also that the calls with
    // "x", "y" and "z" stayed silent.
    QCOMPARE(got, QStringList({QStringLiteral("line 4 2"), QStringLiteral("row 5 3"), QStringLiteral("id 12")}));
}

QTEST_MAIN(WindowFunctionsTest)
#include "tst_windowfunctions.moc"
