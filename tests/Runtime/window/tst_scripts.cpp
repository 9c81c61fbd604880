/*
 * Runs scripts inside a real runtime window built from a small generated project and checks what
 * they return, which timers they leave and what they write to tags and ini files. init() fills the
 * writer and moves into an empty working folder, open() builds the window from that writer, and
 * cleanup() undoes both, so a test changes files or tags around its own open() call. Script
 * results come back through ScriptRunEndSignal into lastResult and lastText, while eval() looks
 * directly at the same engine's globals. Row functions ending in _data feed the test of the same
 * name.
 */
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RunningScene.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"
#include "TagApi.h"
#include "TagObj.h"
#include "TestScene.h"

#include <QDir>
#include <QGraphicsView>
#include <QResource>
#include <QScriptEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// Lets a QVariant hold a script value, which value<QScriptValue>() needs when a test takes the
// result out of a recorded signal.
Q_DECLARE_METATYPE(QScriptValue)

namespace {

// Diagnostic lines the runtime writes while a test runs.
QStringList &diagnostics()
{
    // A message handler is a plain function without an object to write to, so the lines sit in a
    // static list that init() empties before a test.
    static QStringList lines;
    return lines;
}

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    diagnostics() << text;
}

// A scene page that has reported some connections.
class ReportingScene : public TestScene
{
public:
    using TestScene::TestScene;
    // A connection without an entry in states yields 0, the default of QHash::value, and that
    // stands for "nothing reported yet" in the device state test.
    int connectionState(int comNum) const override { return states.value(comNum); }
    QHash<int, int> states;
};

// Builds a tag on connection 0 whose name follows from its id: id 12 becomes "tag12". The type
// code decides what a script sees, as the rows of smartTagsByDataType show.
ProjectWriter::Tag internalTag(int id, int type, int length = 4)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.connection = 0;
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

} // namespace

// The script runner, script timers, the script queries, the device
// connection queries and the screensaver settings of the runtime window.
class ScriptsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void callTextCarriesTagValues_data();
    void callTextCarriesTagValues();
    void syntaxErrorStillEndsTheRun();
    void commonFileServesScriptsWithoutTheirOwn();
    void rerunStopsOnlyItsOwnTimers();
    void timersRefuseOtherExpressions();
    void oneShotTimerRunsOnce();
    void smartTagsByDataType_data();
    void smartTagsByDataType();
    void realTimeWrittenOncePerMinute();
    void deferredActivationAfterTheScript();
    void runtimeObjectHidesTheWindowsOwnSlots();
    void deviceQueries_data();
    void deviceQueries();
    void deviceStateNeedsTheReport();
    void screensaverSettings_data();
    void screensaverSettings();
    void usbStickFollowsTheWorkingFolder();

private:
    // Builds the window from the writer as it stands at the call, so later changes to the writer
    // come too late. Gives nullptr on failure, hence the QVERIFY around it in the tests.
    MainWin *open();
    QScriptValue eval(const QString &program) { return window->engine()->evaluate(program); }
    // Outcome of the script that finished last. init() does not reset it, so it means something
    // only after an execScript call in the same test.
    QVariant lastResult;
    // Kept beside the variant because an error result is recognised by its text, such as
    // "ReferenceError".
    QString lastText;

    // Current folder of the process while a test runs. It starts empty, which the screensaver and
    // USB tests rely on.
    std::unique_ptr<QTemporaryDir> work;
    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // An alias of the fixture's pointer, so it follows when the fixture opens a new window. It has
    // to be declared after runtime, because members are initialised in order of declaration.
    MainWin *&window = runtime.window;
    // The path here is the one the device tests repeat below the home folder's Documents/Projects
    // when they write connect.ini; change them together.
    ReportingScene running{QStringLiteral("Local/scripts"), 1};
    QString oldCurrent;
};

void ScriptsTest::initTestCase()
{
    // QSignalSpy can record the result argument of ScriptRunEndSignal only if its type is
    // registered.
    qRegisterMetaType<QScriptValue>();
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // A prompt turns into a test failure in place of a box that waits for a click. QFAIL returns
    // from the lambda alone, so the runtime code that raised the prompt still carries on.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
    oldCurrent = QDir::currentPath();
}

void ScriptsTest::init()
{
    // Starts from a blank writer because the tags below are appended; without this they would pile
    // up from test to test.
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    // Read back as "402" by screensaverSettings, to show that saving settings leaves the other
    // keys of the ini file alone.
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.addEmptyScreens({1, 7});
    // The tests use 12 for a double, 13 for text, 14 for a bool, 16 for an unsigned and 17 for a
    // signed number; 20 and 21 serve the clock test.
    writer.tags << internalTag(12, 8, 8) << internalTag(13, 10, 60) << internalTag(14, 9, 1)
                << internalTag(15, 11, 8) << internalTag(16, 6, 4) << internalTag(17, 5, 4)
                << internalTag(20, 4, 2) << internalTag(21, 4, 2);
    // Leaves its arguments in the global "got", so a test can look at them after the run as well
    // as at the sum returned.
    writer.resources.insert(QStringLiteral("images/UserScripts_Pump.js"),
                            "var got;\nfunction Pump(a, b) { got = Array.prototype.slice.call(arguments); "
                            "return a + b; }\n");
    writer.resources.insert(QStringLiteral("images/UserScripts_Echo.js"),
                            "function Echo() { return [arguments.length, arguments[0]]; }\n");
    // The timer is started by a helper, not by A itself, and from a text expression. It must still
    // count as A's when A runs again.
    writer.resources.insert(
        QStringLiteral("images/UserScripts_A.js"),
        "function start(n) { this['counter' + n] = 0; HmiRuntime.setInterval('counter' + n + '++', 5); }\n"
        "function A(n) { start(n); }\n");
    // The same counter as in A, but driven by a function that closes over n, so both kinds of
    // timer expression are covered.
    writer.resources.insert(QStringLiteral("images/UserScripts_B.js"),
                            "function B(n) { this['counter' + n] = 0; "
                            "HmiRuntime.setInterval(function() { this['counter' + n]++; }, 5); }\n");
    // Asks for another screen and then reads the current number in the same run, which shows
    // whether the change waits for the script to end.
    writer.resources.insert(QStringLiteral("images/UserScripts_Go.js"),
                            "function Go(t) { HmiRuntime.JS_ActivateScreen(t); return HmiRuntime.getScreenNumber(); }\n");
    // The common file carries no script name in its own name; Shared has no file of its own and
    // must be found here.
    writer.resources.insert(QStringLiteral("images/UserScripts.js"),
                            "function Shared(x) { return 'shared ' + x; }\n");
    work.reset(new QTemporaryDir);
    QDir::setCurrent(work->path());
    diagnostics().clear();
}

void ScriptsTest::cleanup()
{
    // Passing nullptr brings back Qt's default handler, in case a test left its own installed.
    qInstallMessageHandler(nullptr);
    runtime.close();
    // Leave the temporary folder before deleting it, since some platforms refuse to remove the
    // current folder of a process.
    QDir::setCurrent(oldCurrent);
    work.reset();
    running.states.clear();
    // The current scene, the clock and the popup number outlive the window. A popup number left at
    // 1, for instance, would be what getScreenNumber gives in the next test.
    RunningScene::setCurrent(nullptr);
    MainWin::setClock(nullptr);
    setPopupNumber(-1);
}

MainWin *ScriptsTest::open()
{
    if (!runtime.open(writer, running))
        return nullptr;
    // Stores the result in both forms as the run ends. The tests read them directly after
    // execScript, without waiting for the event loop.
    connect(window, &MainWin::ScriptRunEndSignal, this,
            [this](const QString &, const QScriptValue &result) {
                lastResult = result.toVariant();
                lastText = result.toString();
            });
    return window;
}

void ScriptsTest::callTextCarriesTagValues_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QVariant>("expected");

    // An argument of the form id%1 is replaced by that tag's value: with 3.5 in tag 12 the call
    // becomes Pump(5, 3.5), so got joins to "5|3.5" and the sum is 8.5.
    QTest::newRow("number") << 12 << QVariant(3.5) << "Pump,5,12%1" << "got.join('|')" << QVariant("5|3.5");
    QTest::newRow("no arguments") << 12 << QVariant(1.0) << "Pump" << "got.length" << QVariant(0);
    // The text has to arrive as one argument, unchanged. An unescaped quote, line feed or trailing
    // backslash would break the string literal in the generated call.
    QTest::newRow("quote and line feed")
        << 13 << QVariant(QStringLiteral("say \"hi\"\nnow\\")) << "Echo,13%1" << "r[0] + '|' + r[1]"
        << QVariant(QStringLiteral("1|say \"hi\"\nnow\\"));
    // Four characters go in and four must come out. The first is U+2028, code 8232, which like
    // U+2029 can end a line inside a script literal; the third is the control character 1.
    QTest::newRow("line separators and controls")
        << 13 << QVariant(QString(QChar(0x2028)) + QChar(0x2029) + QChar(1) + QChar('\r'))
        << "Echo,13%1" << "r[1].length + '|' + r[1].charCodeAt(0) + '|' + r[1].charCodeAt(2)" << QVariant("4|8232|1");
    // NaN has to reach the script as a number, not as the text "nan" or an unknown name.
    QTest::newRow("not a number") << 12 << QVariant(std::numeric_limits<double>::quiet_NaN()) << "Echo,12%1"
                                  << "isNaN(r[1]) && typeof r[1] == 'number'" << QVariant(true);
    QTest::newRow("infinity") << 12 << QVariant(-std::numeric_limits<double>::infinity()) << "Echo,12%1"
                              << "r[1] == -Infinity" << QVariant(true);
    // "abc" is no id, so the argument becomes 0 and the count stays at 1, giving "1|0".
    QTest::newRow("no tag id") << 13 << QVariant(QStringLiteral("x")) << "Echo,abc%1" << "r.join('|')"
                               << QVariant("1|0");
    QTest::newRow("literal kept") << 13 << QVariant(QStringLiteral("x")) << "Echo,'lit'" << "r[1]"
                                  << QVariant("lit");
}

void ScriptsTest::callTextCarriesTagValues()
{
    QFETCH(int, tag);
    QFETCH(QVariant, value);
    QFETCH(QString, call);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    QVERIFY(open());
    // The value must be in the tag before execScript, which puts it into the call text.
    storeTagValue(findTag(tag), value, false);
    QSignalSpy ended(window, &MainWin::ScriptRunEndSignal);
    window->execScript(call);
    QCOMPARE(ended.count(), 1);
    // The signal names the script without its arguments: "Pump,5,12%1" reports "Pump", and a call
    // without commas reports itself.
    QCOMPARE(ended.at(0).at(0).toString(), call.section(QLatin1Char(','), 0, 0));
    // Echo returns its findings where Pump leaves them in a global, so its array is put back into
    // the engine as "r" for the check expression.
    if (call.startsWith(QLatin1String("Echo")))
        window->engine()->globalObject().setProperty(QStringLiteral("r"),
                                                     window->engine()->toScriptValue(lastResult));
    // Compared as text, so that a script number 0 matches an integer 0 and a script true matches a
    // bool.
    QCOMPARE(eval(check).toVariant().toString(), expected.toString());
    if (call == QLatin1String("Pump,5,12%1"))
        QCOMPARE(lastResult.toDouble(), 8.5);
}

void ScriptsTest::syntaxErrorStillEndsTheRun()
{
    QVERIFY(open());
    qInstallMessageHandler(recordMessage);
    QSignalSpy ended(window, &MainWin::ScriptRunEndSignal);
    // The empty second part yields the call Pump(,3); which cannot be parsed. The run must still
    // emit its end signal, with the error as its result.
    window->execScript(QStringLiteral("Pump,,3"));
    qInstallMessageHandler(nullptr);
    QCOMPARE(ended.count(), 1);
    QVERIFY(ended.at(0).at(1).value<QScriptValue>().isError());
    // An exception left pending in the engine would leak into whatever is evaluated next.
    QVERIFY(!window->engine()->hasUncaughtException());
    const QString joined = diagnostics().join(QLatin1Char('\n'));
    QVERIFY2(joined.contains(QLatin1String("Pump(,3);")) && joined.contains(QLatin1String("SyntaxError")),
             qPrintable(joined));
    QVERIFY(joined.startsWith(QLatin1String("3.9.1\t")));
    // The engine still runs the next script.
    window->execScript(QStringLiteral("Pump,1,2"));
    QCOMPARE(lastResult.toInt(), 3);
}

void ScriptsTest::commonFileServesScriptsWithoutTheirOwn()
{
    QVERIFY(open());
    window->execScript(QStringLiteral("Shared,'x'"));
    QCOMPARE(lastResult.toString(), QStringLiteral("shared x"));
    // An unknown script ends in a reference error, reported, not thrown on.
    window->execScript(QStringLiteral("Nowhere"));
    QVERIFY2(lastText.contains(QLatin1String("ReferenceError")), qPrintable(lastText));
    QVERIFY(!window->engine()->hasUncaughtException());
}

void ScriptsTest::rerunStopsOnlyItsOwnTimers()
{
    QVERIFY(open());
    auto counter = [this](int n) { return eval(QStringLiteral("counter%1").arg(n)).toInt32(); };
    window->execScript(QStringLiteral("A,1"));
    window->execScript(QStringLiteral("B,2"));
    QTRY_VERIFY(counter(1) > 0 && counter(2) > 0);
    window->execScript(QStringLiteral("A,3"));
    // Read right after execScript with no event loop in between, so a timer that survived the
    // rerun would push the counter past this value later.
    const int stopped = counter(1);
    const int other = counter(2);
    // All timers use 5 ms, so while counter3 climbs past 2 a surviving timer of A's first run
    // would have had time to fire. B's counter must go on rising meanwhile.
    QTRY_VERIFY(counter(3) > 2 && counter(2) > other);
    QCOMPARE(counter(1), stopped);
    // B's function timer is B's own too.
    window->execScript(QStringLiteral("B,4"));
    const int two = counter(2);
    QTRY_VERIFY(counter(4) > 2);
    QCOMPARE(counter(2), two);
}

void ScriptsTest::timersRefuseOtherExpressions()
{
    QVERIFY(open());
    // An expression must be text or a function; a number or a plain object gives -1 and starts
    // nothing, while ids of real timers are above 0.
    QCOMPARE(eval(QStringLiteral("HmiRuntime.setInterval(5, 10)")).toInt32(), -1);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.setTimeout({}, 10)")).toInt32(), -1);
    // Ids naming no timer are ignored.
    window->clearInterval(123456);
    window->clearTimeout(-1);
    const int id = eval(QStringLiteral("n = 0; HmiRuntime.setInterval('n++', 5)")).toInt32();
    QVERIFY(id > 0);
    QTRY_VERIFY(eval(QStringLiteral("n")).toInt32() > 1);
    window->clearInterval(id);
    const int n = eval(QStringLiteral("n")).toInt32();
    // A second timer of equal interval measures the wait: once m is above 2, a timer still running
    // for n would have changed it.
    eval(QStringLiteral("m = 0; HmiRuntime.setInterval('m++', 5)"));
    QTRY_VERIFY(eval(QStringLiteral("m")).toInt32() > 2);
    QCOMPARE(eval(QStringLiteral("n")).toInt32(), n);
}

void ScriptsTest::oneShotTimerRunsOnce()
{
    QVERIFY(open());
    // The repeating timer acts as the clock. After more than four ticks, a one-shot timer that
    // wrongly repeated would have raised "once" above 1.
    eval(QStringLiteral("once = 0; HmiRuntime.setTimeout(function() { once++; }, 5);"
                        "ticks = 0; HmiRuntime.setInterval('ticks++', 5);"));
    QTRY_VERIFY(eval(QStringLiteral("ticks")).toInt32() > 4);
    QCOMPARE(eval(QStringLiteral("once")).toInt32(), 1);
    // A cancelled one-shot timer never runs.
    eval(QStringLiteral("late = 0; var t = HmiRuntime.setTimeout('late++', 5); HmiRuntime.clearTimeout(t);"
                        "ticks = 0;"));
    QTRY_VERIFY(eval(QStringLiteral("ticks")).toInt32() > 4);
    QCOMPARE(eval(QStringLiteral("late")).toInt32(), 0);
}

void ScriptsTest::smartTagsByDataType_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");

    QTest::newRow("double") << 12 << QVariant(2.25) << "number" << "2.25";
    QTest::newRow("text") << 13 << QVariant(QStringLiteral("abc")) << "string" << "abc";
    QTest::newRow("bool") << 14 << QVariant(true) << "boolean" << "true";
    // The largest 32-bit unsigned value; read as signed it would come out as -1.
    QTest::newRow("unsigned") << 16 << QVariant(4294967295.0) << "number" << "4294967295";
    QTest::newRow("signed") << 17 << QVariant(-7) << "number" << "-7";
    // Tag 99 is not in the project. The invalid variant tells the test to store nothing, and the
    // script reads a plain 0.
    QTest::newRow("no tag") << 99 << QVariant() << "number" << "0";
}

void ScriptsTest::smartTagsByDataType()
{
    QFETCH(int, tag);
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QVERIFY(open());
    if (value.isValid())
        storeTagValue(findTag(tag), value, false);
    const QScriptValue v = eval(QStringLiteral("HmiRuntime.smartTags(%1)").arg(tag));
    QCOMPARE(eval(QStringLiteral("typeof HmiRuntime.smartTags(%1)").arg(tag)).toString(), type);
    QCOMPARE(v.toString(), text);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.getTagValue(%1)").arg(tag)).toString(), text);
}

void ScriptsTest::realTimeWrittenOncePerMinute()
{
    QVERIFY(open());
    // A fixed clock keeps both calls within the same minute, however slowly the test runs.
    MainWin::setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(14, 5, 30)); });
    QSignalSpy updates(window->tagObject(20), SIGNAL(update(QVariant, int)));
    QSignalSpy marker(window->tagObject(21), SIGNAL(update(QVariant, int)));
    window->setRealTime2PLC(20);
    QTRY_COMPARE(updates.count(), 1);
    // The hour goes into the high byte and the minute into the low one: 14 * 256 + 5 = 3589. The
    // 30 seconds are dropped.
    QCOMPARE(::getTagValue(20).toInt(), 3589);
    eval(QStringLiteral("HmiRuntime.setRealTime2PLC(20)"));
    // Tag 21 is written after the second call, so waiting for its update gives a repeated write of
    // tag 20 time to show up before the count is checked.
    setTagValue(21, 1);
    QTRY_COMPARE(marker.count(), 1);
    QCOMPARE(updates.count(), 1);
    // The ids at or below 0 read nothing.
    QCOMPARE(eval(QStringLiteral("HmiRuntime.getTagValue(0)")).toInt32(), 0);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.getTagValue(-3)")).toInt32(), 0);
}

void ScriptsTest::deferredActivationAfterTheScript()
{
    QVERIFY(open());
    QCOMPARE(window->view()->scene(), window->screen(1));
    // The text '007' must lead to screen 7, so leading zeros do no harm.
    window->execScript(QStringLiteral("Go,'007'"));
    // The script saw the old screen; the new one comes with the event loop.
    QCOMPARE(lastResult.toInt(), 1);
    QCOMPARE(window->view()->scene(), window->screen(1));
    QTRY_COMPARE(window->view()->scene(), window->screen(7));
    QCOMPARE(eval(QStringLiteral("HmiRuntime.getScreenNumber()")).toInt32(), 7);
    // A popup number takes precedence over the screen shown: the view is on 7, yet the script gets
    // 1.
    setPopupNumber(1);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.getScreenNumber()")).toInt32(), 1);
    setPopupNumber(-1);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.JS_ScreenNumVal('12')")).toInt32(), 12);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.JS_ScreenNumVal('x')")).toInt32(), 0);
    // Texts that are no number post nothing.
    window->execScript(QStringLiteral("Go,'x'"));
    window->execScript(QStringLiteral("Go,'1'"));
    QTRY_COMPARE(window->view()->scene(), window->screen(1));
}

void ScriptsTest::runtimeObjectHidesTheWindowsOwnSlots()
{
    QVERIFY(open());
    // Qt's script binding can expose named child objects as properties, so a child with a known
    // name tests that this is shut off. The window owns and deletes it.
    auto *child = new QObject(window);
    child->setObjectName(QStringLiteral("probeChild"));
    for (const char *name : {"deleteLater", "close", "show", "probeChild", "slot_logOn", "slot_logOff",
                             "slot_readRecipeFromPLC", "slot_writeRecipeToPLC", "reShow", "loadScreens"})
        QVERIFY2(eval(QStringLiteral("typeof HmiRuntime.%1").arg(QLatin1String(name))).toString()
                     == QLatin1String("undefined"),
                 name);
    for (const char *name : {"execScript", "setInterval", "smartTags", "GetDeviceName", "CheckUSB"}) {
        QVERIFY2(eval(QStringLiteral("typeof HmiRuntime.%1").arg(QLatin1String(name))).toString()
                     == QLatin1String("function"),
                 name);
        // The list of system functions has to agree with what the script object really offers.
        QVERIFY2(MainWin::isSystemFunction(QLatin1String(name)), name);
    }
    QVERIFY(!MainWin::isSystemFunction(QStringLiteral("deleteLater")));
    QVERIFY(!MainWin::isSystemFunction(QStringLiteral("timerEvent")));
}

void ScriptsTest::deviceQueries_data()
{
    QTest::addColumn<int>("com");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");

    QTest::newRow("named with port") << 1 << "Press" << "10.0.0.7";
    QTest::newRow("address without colon") << 2 << "Oven" << "oven-host";
    // Nothing is stored for 9, so the name is a fixed text followed by the number, and the address
    // is a fixed text alone.
    QTest::newRow("no entry") << 9 << QString::fromUtf8("未定义设备9") << QString::fromUtf8("未定义");
}

void ScriptsTest::deviceQueries()
{
    QFETCH(int, com);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    const QString folder = QDir::homePath() + QStringLiteral("/Documents/Projects/Local/scripts");
    QVERIFY(QDir().mkpath(folder));
    {
        // The braces matter: QSettings writes its file at the latest when destroyed, which has to
        // happen before the window opens and reads it.
        QSettings ini(folder + QStringLiteral("/connect.ini"), QSettings::IniFormat);
        // A failed check returns before the remove at the end, so an earlier run may have left a
        // file here.
        ini.clear();
        // Device n is looked up under port 3636 + n: 3637 belongs to 1 and 3638 to 2.
        ini.setValue(QStringLiteral("192.168.125.1:3637name"), QStringLiteral("Press"));
        ini.setValue(QStringLiteral("192.168.125.1:3637new IP"), QStringLiteral("10.0.0.7:502"));
        ini.setValue(QStringLiteral("192.168.125.1:3638name"), QStringLiteral("Oven"));
        ini.setValue(QStringLiteral("192.168.125.1:3638new IP"), QStringLiteral("oven-host"));
    }
    QVERIFY(open());
    QCOMPARE(window->GetDeviceName(com), name);
    QCOMPARE(window->GetDeviceIP(com), ip);
    QCOMPARE(eval(QStringLiteral("HmiRuntime.GetDeviceName(%1)").arg(com)).toString(), name);
    QVERIFY(QFile::remove(folder + QStringLiteral("/connect.ini")));
}

void ScriptsTest::deviceStateNeedsTheReport()
{
    const QString folder = QDir::homePath() + QStringLiteral("/Documents/Projects/Local/scripts");
    QVERIFY(QDir().mkpath(folder));
    {
        QSettings ini(folder + QStringLiteral("/connect.ini"), QSettings::IniFormat);
        ini.clear();
        // The count covers entries 0 to 2. Entries 0 and 2 name the same device, 1, first with the
        // id -1 and then with 5.
        ini.setValue(QStringLiteral("connect count"), 3);
        ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3637"));
        ini.setValue(QStringLiteral("Connect 0 cid"), -1);
        ini.setValue(QStringLiteral("Connect 1"), QStringLiteral("192.168.125.1:3638"));
        ini.setValue(QStringLiteral("Connect 1 cid"), 4);
        ini.setValue(QStringLiteral("Connect 2"), QStringLiteral("192.168.125.1:3637"));
        ini.setValue(QStringLiteral("Connect 2 cid"), 5);
    }
    QVERIFY(open());
    // Not reported yet: 0 whatever the file says.
    QCOMPARE(window->GetDeviceState(1), 0);
    running.states.insert(1, 1);
    running.states.insert(3, 1);
    // The -1 entry does not count, the later one with an id does; no
    // connection 5 runs here, so it is offline.
    QCOMPARE(window->GetDeviceState(1), 1);
    // Device 3 has been reported but would need port 3639, which the file does not list; a report
    // alone is not enough.
    QCOMPARE(window->GetDeviceState(3), 0);
    QCOMPARE(window->IsPLCDeviceConnected(5), false);
    QCOMPARE(window->IsPLCDeviceConnected(QStringLiteral("nothing")), false);
    QVERIFY(QFile::remove(folder + QStringLiteral("/connect.ini")));
}

void ScriptsTest::screensaverSettings_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<QString>("args");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("readBack");

    // The argument names two tags, first the one for on or off, then the one for the interval.
    // Here 14 holds false and 12 holds 10, which is stored as "10" without a fraction.
    QTest::newRow("whole") << QVariant(false) << QVariant(10.0) << "14,12" << true << "10" << 10.0;
    QTest::newRow("fraction") << QVariant(true) << QVariant(2.5) << "14,12" << true << "2.5" << 2.5;
    // With the interval missing nothing at all is written, not even the enabled flag, so reading
    // back gives the default of 5.
    QTest::newRow("one part") << QVariant(false) << QVariant(10.0) << "14" << false << "" << 5.0;
    QTest::newRow("not a number") << QVariant(false) << QVariant(10.0) << "14,x" << false << "" << 5.0;
    QTest::newRow("interval text") << QVariant(false) << QVariant(QStringLiteral("#####")) << "14,13" << false << ""
                                   << 5.0;
}

void ScriptsTest::screensaverSettings()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, interval);
    QFETCH(QString, args);
    QFETCH(bool, written);
    QFETCH(QString, stored);
    QFETCH(double, readBack);
    QVERIFY(open());
    // These are the defaults while the ini file has no screensaver keys; rejected arguments must
    // leave them in force.
    QCOMPARE(window->IsScreensaverEnabled(), true);
    QCOMPARE(window->ScreensaverInterval(), 5.0);
    storeTagValue(findTag(14), enabled, false);
    // Text goes into tag 13, the text tag, and a number into 12, matching the ids used in the
    // rows.
    storeTagValue(findTag(interval.type() == QVariant::String ? 13 : 12), interval, false);
    window->SetScreensaver(args);
    // The scene's own runtime.ini holds the settings; the working folder
    // (the device's root on a panel) gets nothing.
    QVERIFY(!QFileInfo::exists(work->path() + QStringLiteral("/home")));
    QCOMPARE(QDir(work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    const QString file = runtime.dir->path() + QStringLiteral("/runtime.ini");
    const QSettings ini(file, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("SCR/SCRInterval")).toString(), stored);
    // Asks for presence, because a stored false and a missing key must be told apart: a missing
    // one reads as enabled.
    QCOMPARE(ini.contains(QStringLiteral("SCR/SCREnabled")), written);
    // The scene's own keys stay as they were.
    QCOMPARE(ini.value(QStringLiteral("ReleaseVersion")).toString(), QStringLiteral("402"));
    QCOMPARE(window->ScreensaverInterval(), readBack);
    QCOMPARE(window->IsScreensaverEnabled(), written ? enabled.toBool() : true);
    // The text forms hand the settings to tags.
    window->ScreensaverInterval(QStringLiteral("12"));
    // In the rejected rows tag 12 still held 10, so finding 5 here proves that the call wrote the
    // tag.
    QCOMPARE(::getTagValue(12).toDouble(), readBack);
    // Puts the opposite value in first; a call that wrote nothing would then fail the comparison
    // below.
    storeTagValue(findTag(14), QVariant(!window->IsScreensaverEnabled()), false);
    window->IsScreensaverEnabled(QStringLiteral("14"));
    QCOMPARE(::getTagValue(14).toBool(), window->IsScreensaverEnabled());
}

void ScriptsTest::usbStickFollowsTheWorkingFolder()
{
    QVERIFY(open());
    QVERIFY(!window->CheckUSB());
    // A folder named mnt below the working folder is enough for the stick to count as present, so
    // no device is needed.
    QVERIFY(QDir(work->path()).mkdir(QStringLiteral("mnt")));
    QVERIFY(window->CheckUSB());
    QVERIFY(eval(QStringLiteral("HmiRuntime.CheckUSB()")).toBool());
}

// Supplies a main() with the application object that the window's widgets need.
QTEST_MAIN(ScriptsTest)
#include "tst_scripts.moc"
