#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RowDeadline.h"
#include "RuntimeWindowFixture.h"
#include "ScreenScene.h"
#include "ScriptGuard.h"
#include "ScriptNesting.h"
#include "TagApi.h"
#include "TestScene.h"

#include <QGraphicsView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScriptEngine>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

Q_DECLARE_METATYPE(QScriptValue)

namespace {

// The nesting bound, written out: the checks below do not follow the
// constant they guard.
constexpr int Nesting = 256;

QString repeated(const char *text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

// A script text that builds `open` x 100,000 + `middle` + `close` x 100,000
// at run time in the variable s.
QString builtDeep(const char *open, const char *middle, const char *close)
{
    return QStringLiteral("var s = ''; for (var i = 0; i < 100000; ++i) s += '%1'; s += '%2';"
                          " for (i = 0; i < 100000; ++i) s += '%3';")
        .arg(QLatin1String(open), QLatin1String(middle), QLatin1String(close));
}

} // namespace

// The scene's scripts run within bounds: a script past one is stopped and
// named in the scene's damage message, the window keeps painting and taking
// values while one runs, and what it asks to happen later happens after it.
class ScriptGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runPastABoundIsStopped_data();
    void runPastABoundIsStopped();
    void timerScriptPastABoundIsStopped_data();
    void timerScriptPastABoundIsStopped();
    void generatedScriptsEndOrAreStopped();
    void scriptsWorkAsBefore_data();
    void scriptsWorkAsBefore();
    void nestingIsNeverCountedShort();
    void requestsDuringARunWaitForIt();
    void bracketsOfATagTextAreNoNesting();

private:
    MainWin *open();
    // Runs `call` while counting the turns of the event loop and trying a
    // click on a button of the screen; the results of the runs it made.
    QList<QScriptValue> runWatched(const QString &call);

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/guarded"), 1};
    QStringList warnings;
    QList<QScriptValue> results;
    int turns = 0;
    int clicksSentDuringRun = 0;
    int clicksDuringRun = 0;
    int clicksAfterRun = 0;
    RowDeadline deadline;
};

void ScriptGuardTest::initTestCase()
{
    qRegisterMetaType<QScriptValue>();
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    p.warning = [this](QWidget *, const QString &, const QString &text) { warnings << text; };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void ScriptGuardTest::init()
{
    // A row whose script is never stopped fails by its name: every row's
    // runs are bounded far below this.
    deadline.start(this, std::chrono::seconds(60));
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.addEmptyScreens({1, 7});
    writer.resources.insert(QStringLiteral("images/UserScripts_Echo.js"),
                            "function Echo(x) { return [arguments.length, x]; }\n");
    warnings.clear();
    results.clear();
}

void ScriptGuardTest::cleanup()
{
    runtime.close();
    deadline.stop();
}

MainWin *ScriptGuardTest::open()
{
    if (!runtime.open(writer, running))
        return nullptr;
    // Small bounds, so that the stopped rows take little time.
    ScriptGuard::Bounds b;
    b.timeMs = 400;
    b.memoryBytes = qint64(128) << 20;
    window->guard()->setBounds(b);
    connect(window, &MainWin::ScriptRunEndSignal, this,
            [this](const QString &, const QScriptValue &result) { results << result; });
    return window;
}

QList<QScriptValue> ScriptGuardTest::runWatched(const QString &call)
{
    runtime.host->show();
    turns = 0;
    clicksSentDuringRun = 0;
    clicksDuringRun = 0;
    clicksAfterRun = 0;
    bool running = true;
    QPushButton button(runtime.host.get());
    button.show();
    connect(&button, &QPushButton::clicked, this, [&] { ++(running ? clicksDuringRun : clicksAfterRun); });
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [&] {
        // A turn of the event loop while the script runs; the operator
        // clicks meanwhile.
        if (running && ++turns == 3) {
            ++clicksSentDuringRun;
            QTest::mouseClick(&button, Qt::LeftButton);
        }
    });
    ticks.start(10);
    const int before = results.size();
    window->execScript(call);
    running = false;
    ticks.stop();
    QTest::mouseClick(&button, Qt::LeftButton);
    // What the operator did during the run is taken after it, in order.
    if (!QTest::qWaitFor([&] { return clicksAfterRun >= clicksSentDuringRun + 1; }, 5000))
        qWarning("the clicks did not all land");
    return results.mid(before);
}

void ScriptGuardTest::runPastABoundIsStopped_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("untilStopped"); // runs until the guard stops it
    const QString deep = QStringLiteral("function Count() { %1 }");
    QTest::newRow("endless loop") << "function Count() { while (true) {} }" << true;
    QTest::newRow("endless loop without a condition") << "function Count() { for (;;) {} }" << true;
    QTest::newRow("endless recursion") << "function Count() { return Count() + 1; }" << false;
    QTest::newRow("nesting 100,000 deep")
        << deep.arg(QStringLiteral("return ") + repeated("(", 100000) + "1" + repeated(")", 100000) + ";") << false;
    QTest::newRow("a pattern nested 100,000 deep")
        << deep.arg(QStringLiteral("return /") + repeated("(", 100000) + "a" + repeated(")", 100000) + "/.test('a');")
        << false;
    QTest::newRow("a pattern built 100,000 deep")
        << deep.arg(builtDeep("(", "a", ")") + "return new RegExp(s).test('a');") << false;
    QTest::newRow("a pattern matched 100,000 deep")
        << deep.arg(builtDeep("(?:", "a", ")") + "return 'a'.match(s);") << false;
    QTest::newRow("a pattern literal evaluated 100,000 deep")
        << deep.arg(builtDeep("(", "a", ")") + "return eval('/' + s + '/');") << false;
    QTest::newRow("a function made 100,000 deep")
        << deep.arg(builtDeep("(", "a", ")") + "return new Function('return /' + s + '/')();") << false;
    QTest::newRow("a string doubled without end")
        << "function Count() { var s = 'ab'; while (true) { s += s; s.charCodeAt(s.length - 1); } }" << false;
    QTest::newRow("an array grown without end")
        << "function Count() { var a = []; while (true) a.push([a.length]); }" << true;
    QTest::newRow("a script running itself") << "function Count() { HmiRuntime.execScript('Count'); }" << false;
}

void ScriptGuardTest::runPastABoundIsStopped()
{
    QFETCH(QString, script);
    QFETCH(bool, untilStopped);
    writer.resources.insert(QStringLiteral("images/UserScripts_Count.js"), script.toUtf8());
    QVERIFY(open());
    const QList<QScriptValue> ran = runWatched(QStringLiteral("Count"));
    QVERIFY(!ran.isEmpty());
    QVERIFY(std::any_of(ran.cbegin(), ran.cend(), [](const QScriptValue &r) { return r.isError(); }));
    if (untilStopped) {
        // The window answered while the script ran; the click waited.
        QVERIFY(turns > 0);
        QCOMPARE(clicksSentDuringRun, 1);
    }
    QCOMPARE(clicksDuringRun, 0);
    QCOMPARE(clicksAfterRun, clicksSentDuringRun + 1);
    // Named in the scene's damage message, once.
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("images/UserScripts_Count.js")), qPrintable(warnings.first()));
    window->execScript(QStringLiteral("Count"));
    QCoreApplication::processEvents();
    QCOMPARE(warnings.size(), 1);
    // The engine runs the next script as ever.
    window->execScript(QStringLiteral("Echo,5"));
    QCOMPARE(results.last().property(1).toInt32(), 5);
    QVERIFY(!window->engine()->hasUncaughtException());
}

void ScriptGuardTest::timerScriptPastABoundIsStopped_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("one-shot text") << "function Tick() { HmiRuntime.setTimeout('while (true) {}', 5); }";
    QTest::newRow("repeating function")
        << "function Tick() { t = HmiRuntime.setInterval(function() { for (;;) {} }, 5); }";
}

void ScriptGuardTest::timerScriptPastABoundIsStopped()
{
    QFETCH(QString, script);
    writer.resources.insert(QStringLiteral("images/UserScripts_Tick.js"), script.toUtf8());
    QVERIFY(open());
    window->execScript(QStringLiteral("Tick"));
    // Named by the script that started the timer.
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("images/UserScripts_Tick.js")), qPrintable(warnings.first()));
    window->engine()->evaluate(QStringLiteral("if (typeof t != 'undefined') HmiRuntime.clearInterval(t);"));
    window->execScript(QStringLiteral("Echo,6"));
    QCOMPARE(results.last().property(1).toInt32(), 6);
}

void ScriptGuardTest::generatedScriptsEndOrAreStopped()
{
    // Scripts made of pieces that end by themselves or do not, nested
    // below the bound, at it or past it. The model: a script that only
    // ends, nested no deeper than the bound, ends with the value it
    // computes; any other is stopped, and the damage message names it.
    QRandomGenerator random(4242);
    writer.resources.insert(QStringLiteral("images/UserScripts_Gen.js"),
                            "function Gen(program) { return eval(program); }\n");
    QVERIFY(open());
    int stoppedRuns = 0;
    for (int round = 0; round < 40; ++round) {
        QStringList pieces;
        bool endless = false;
        int deepest = 1; // the loops' and calls' own brackets
        int value = 0;
        const auto depthNear = [&random] {
            switch (random.bounded(3)) {
            case 0: return int(random.bounded(1, Nesting - 8));
            case 1: return int(random.bounded(Nesting - 8, Nesting + 8));
            default: return int(random.bounded(Nesting + 8, 30000));
            }
        };
        const int count = 1 + int(random.bounded(3));
        for (int p = 0; p < count; ++p) {
            switch (random.bounded(5)) {
            case 0: {
                const int n = int(random.bounded(1000));
                pieces << QStringLiteral("for (var i = 0; i < %1; ++i) v += 1;").arg(n);
                value += n;
                break;
            }
            case 1:
                if (random.bounded(4) == 0) {
                    pieces << QStringLiteral("while (true) {}");
                    endless = true;
                } else {
                    pieces << QStringLiteral("v += 2;");
                    value += 2;
                }
                break;
            case 2: {
                const int depth = depthNear();
                pieces << QStringLiteral("v += /%1a%2/.test('a') ? 3 : 0;")
                              .arg(repeated("(", depth), repeated(")", depth));
                deepest = qMax(deepest, depth);
                value += 3;
                break;
            }
            case 3: {
                const int n = random.bounded(2) ? int(random.bounded(1, 60)) : -1;
                // Three brackets deep: (function f(n) { f(n - 1) }).
                pieces << QStringLiteral("v += (function f(n) { return n == 0 ? 4 : f(n - 1); })(%1);").arg(n);
                deepest = qMax(deepest, 3);
                endless = endless || n < 0;
                value += 4;
                break;
            }
            default: {
                const int depth = depthNear();
                pieces << QStringLiteral("v += %1 5 %2;").arg(repeated("(", depth), repeated(")", depth));
                deepest = qMax(deepest, depth);
                value += 5;
                break;
            }
            }
        }
        const QString program = QStringLiteral("var v = 0; ") + pieces.join(QLatin1Char(' ')) + QStringLiteral(" v");
        QString literal = program;
        literal.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        // The call adds one bracket around the program: Gen('...').
        const bool ends = !endless && deepest + 1 <= Nesting;
        const QList<QScriptValue> ran = runWatched(QStringLiteral("Gen,'%1'").arg(literal));
        QCOMPARE(ran.size(), 1);
        if (ends) {
            QVERIFY2(!ran.first().isError(), qPrintable(program.left(200) + QLatin1String(": ") + ran.first().toString()));
            QCOMPARE(ran.first().toInt32(), value);
        } else {
            QVERIFY2(ran.first().isError(), qPrintable(program.left(200)));
            ++stoppedRuns;
        }
        QCOMPARE(clicksDuringRun, 0);
        QCOMPARE(clicksAfterRun, clicksSentDuringRun + 1);
        QCoreApplication::processEvents();
        QCOMPARE(warnings.size(), stoppedRuns > 0 ? 1 : 0);
    }
    QVERIFY(stoppedRuns > 0);
    QVERIFY(warnings.first().contains(QLatin1String("images/UserScripts_Gen.js")));
}

void ScriptGuardTest::scriptsWorkAsBefore_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pattern literal") << "/a(b)/.exec('ab')[1]" << "b";
    QTest::newRow("pattern constructed") << "new RegExp('a+', 'g').global" << "true";
    QTest::newRow("pattern called") << "RegExp('x').source" << "x";
    QTest::newRow("pattern of a pattern") << "new RegExp(/y/i).ignoreCase" << "true";
    QTest::newRow("a bad pattern") << "try { new RegExp('('); } catch (e) { e.name }" << "SyntaxError";
    QTest::newRow("last match") << "/(\\d+)/.test('ab12'); RegExp.$1" << "12";
    QTest::newRow("instance") << "/x/ instanceof RegExp && new RegExp('x') instanceof RegExp" << "true";
    QTest::newRow("constructor") << "/x/.constructor === RegExp" << "true";
    QTest::newRow("match text") << "'xay'.match('a')[0]" << "a";
    QTest::newRow("search text") << "'xay'.search('y')" << "2";
    QTest::newRow("match pattern") << "'a.b'.match(/\\./).index" << "1";
    QTest::newRow("function made") << "new Function('a', 'b', 'return a * b')(3, 4)" << "12";
    QTest::newRow("function called") << "Function('return 7')()" << "7";
    QTest::newRow("function constructor") << "(function() {}).constructor === Function" << "true";
    QTest::newRow("function instance") << "(function() {}) instanceof Function" << "true";
    QTest::newRow("eval sees locals") << "(function() { var x = 5; return eval('x + 1'); })()" << "6";
    QTest::newRow("eval declares locals") << "(function() { eval('var y = 2'); return y; })()" << "2";
    QTest::newRow("eval sees this") << "({k: 42, m: function() { return eval('this.k'); }}).m()" << "42";
    QTest::newRow("eval of a number") << "eval(5)" << "5";
    QTest::newRow("eval throws") << "try { eval('throw 3'); } catch (e) { 'caught ' + e }" << "caught 3";
}

void ScriptGuardTest::scriptsWorkAsBefore()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    QVERIFY(open());
    QCOMPARE(window->engine()->evaluate(program).toString(), expected);
}

void ScriptGuardTest::nestingIsNeverCountedShort()
{
    // Texts of known nesting: groups, classes, escapes, quotes and comment
    // marks mixed in as a script's or a pattern's text has them. The model
    // is the generator's own count of the brackets open at the deepest
    // point; quotes and comment marks in between must hide none of them.
    QRandomGenerator random(99);
    const QStringList decoys{QStringLiteral("[)]"), QStringLiteral("\\("), QStringLiteral("\\)"), QStringLiteral("'"),
                             QStringLiteral("\""), QStringLiteral("//"), QStringLiteral("/*"), QStringLiteral("*/"),
                             QStringLiteral("[^)]"), QStringLiteral("a|b"), QStringLiteral("\n"), QStringLiteral("x")};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        QString closers;
        int depth = 0, deepest = 0;
        const int steps = int(random.bounded(1, 400));
        for (int i = 0; i < steps; ++i) {
            const int pick = int(random.bounded(10));
            if (pick < 4) {
                const char *const openers = "([{";
                const int k = int(random.bounded(3));
                text += QLatin1Char(openers[k]);
                closers.prepend(QLatin1Char(")]}"[k]));
                deepest = qMax(deepest, ++depth);
            } else if (pick < 6 && depth > 0) {
                text += closers.at(0);
                closers.remove(0, 1);
                --depth;
            } else {
                text += decoys.at(int(random.bounded(decoys.size())));
            }
        }
        text += closers;
        QVERIFY2(ScriptNesting::depthOf(text) >= deepest, qPrintable(text));
    }
    // Plain nesting is counted exactly, up to the bound and past it.
    for (int depth : {0, 1, Nesting, Nesting + 1, 100000})
        QCOMPARE(ScriptNesting::depthOf(repeated("(", depth) + repeated(")", depth)), depth);
}

void ScriptGuardTest::requestsDuringARunWaitForIt()
{
    // A script that runs a while: what turns up meanwhile (another script
    // asked for by the window, the screen change the script asked for)
    // happens after it, in order.
    writer.resources.insert(QStringLiteral("images/UserScripts_Long.js"),
                            "var log = [];\n"
                            "function Long() { log.push('Long'); HmiRuntime.JS_ActivateScreen('7');"
                            " var t = Date.now(); while (Date.now() - t < 150) {} log.push('Long end'); }\n");
    writer.resources.insert(QStringLiteral("images/UserScripts_Other.js"),
                            "function Other() { log.push('Other'); }\n");
    QVERIFY(open());
    ScriptGuard::Bounds b = window->guard()->bounds();
    const ScriptGuard::Bounds small = b;
    b.timeMs = 60000;
    window->guard()->setBounds(b);
    bool asked = false;
    QTimer ask;
    ask.setSingleShot(true);
    connect(&ask, &QTimer::timeout, this, [&] {
        asked = true;
        window->execScript(QStringLiteral("Other"));
    });
    ask.start(1);
    window->execScript(QStringLiteral("Long"));
    window->guard()->setBounds(small);
    const auto log = [this] { return window->engine()->evaluate(QStringLiteral("log.join(',')")).toString(); };
    QCOMPARE(log(), QStringLiteral("Long,Long end"));
    QCOMPARE(window->view()->scene(), window->screen(1));
    QTRY_COMPARE(log(), QStringLiteral("Long,Long end,Other"));
    QVERIFY(asked);
    QTRY_COMPARE(window->view()->scene(), window->screen(7));
    QVERIFY(warnings.isEmpty());
}

void ScriptGuardTest::bracketsOfATagTextAreNoNesting()
{
    // A text from the PLC enters the call as a string literal: however many
    // brackets it holds, the script runs and gets the text as it is.
    ProjectWriter::Tag text;
    text.id = 13;
    text.name = QStringLiteral("text");
    text.connection = 0;
    text.dataType = 10;
    text.length = 4000;
    writer.tags << text;
    QVERIFY(open());
    const QString value = repeated("([{", 2 * Nesting) + QStringLiteral(")]}");
    QVERIFY(storeTagValue(findTag(13), value, false));
    window->execScript(QStringLiteral("Echo,13%1"));
    QVERIFY2(!results.last().isError(), qPrintable(results.last().toString()));
    QCOMPARE(results.last().property(1).toString(), value);
    QVERIFY(warnings.isEmpty());
}

QTEST_MAIN(ScriptGuardTest)
#include "tst_scriptguard.moc"
