#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RowDeadline.h"
#include "RuntimeWindowFixture.h"
#include "ScriptGuard.h"
#include "StallVerdict.h"
#include "StallWatch.h"
#include "TestScene.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScriptEngine>
#include <QTimer>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>

Q_DECLARE_METATYPE(QScriptValue)

namespace {

qint64 nowMs()
{
    // The clock of the scripts' Date.now().
    return QDateTime::currentMSecsSinceEpoch();
}

// A click as the window system brings it: queued, taken on a turn of the
// event loop.
void postClick(QWidget *target)
{
    const QPoint at = target->rect().center();
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The longest time the window's event loop went without a turn, and
// where the first stall past the watch's threshold was.
QString stallsOf(const StallWatch &watch)
{
    QString text = QStringLiteral("longest gap %1 ms").arg(watch.longestGapMs());
    const QVector<StallWatch::Stall> stalls = watch.stalls();
    if (!stalls.isEmpty())
        text += QStringLiteral(", a stall of %1 ms at\n").arg(stalls.first().lengthMs)
                + stalls.first().stack.mid(0, 12).join(QLatin1Char('\n'));
    return text;
}

struct Run
{
    qint64 start, end;
};

// The runs a scene logged as [start, end, start, end, ...].
QList<Run> runsOf(const QScriptValue &log)
{
    QList<Run> runs;
    const int n = log.property(QStringLiteral("length")).toInt32();
    for (int i = 0; i + 1 < n; i += 2)
        runs << Run{qint64(log.property(i).toNumber()), qint64(log.property(i + 1).toNumber())};
    return runs;
}

} // namespace

// Whatever a scene's scripts do with their time, the operator's clicks land
// and the window's close and Escape act: input that comes while a script
// runs is taken when the run ends and before another starts, the runs take
// no more than their share of each second, and a scene that asks for
// timers without end is held to a number of them.
class ScriptResponsivenessTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clicksDuringSlowRunsLand();
    void manyTimersLeaveRoomForClicks();
    void escapeAndCloseActDuringARun();

private:
    MainWin *open();
    // The window answers within this whatever the scripts do.
    static constexpr int StallMs = 250;
    std::unique_ptr<StallWatch> watch;

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/responsive"), 1};
    QStringList warnings;
    RowDeadline deadline;
};

void ScriptResponsivenessTest::initTestCase()
{
    qRegisterMetaType<QScriptValue>();
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    p.warning = [this](QWidget *, const QString &, const QString &text) { warnings << text; };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void ScriptResponsivenessTest::init()
{
    deadline.start(this, std::chrono::seconds(60));
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.addEmptyScreens({1});
    warnings.clear();
}

void ScriptResponsivenessTest::cleanup()
{
    if (watch && !QTest::currentTestFailed())
        QVERIFY2(StallVerdict::counted(*watch).isEmpty(), qPrintable(stallsOf(*watch) + StallVerdict::first(*watch)));
    watch.reset();
    runtime.close();
    deadline.stop();
}

MainWin *ScriptResponsivenessTest::open()
{
    if (!runtime.open(writer, running))
        return nullptr;
    runtime.host->show();
    // From the scene's first script on.
    watch = std::make_unique<StallWatch>(StallMs);
    return window;
}

void ScriptResponsivenessTest::clicksDuringSlowRunsLand()
{
    // Slow but under its bound of time, due again at once.
    writer.resources.insert(QStringLiteral("images/UserScripts_Slow.js"),
                            "var runs = [];\n"
                            "function Slow() { slow = HmiRuntime.setInterval(function() {"
                            " var t = Date.now(); runs.push(t); while (Date.now() - t < 300) {}"
                            " runs.push(Date.now()); }, 10); }\n");
    QVERIFY(open());
    QPushButton button(runtime.host.get());
    button.show();
    QList<qint64> posted, landed;
    connect(&button, &QPushButton::clicked, this, [&] { landed << nowMs(); });
    // Clicks every 130 ms, in runs and between them alike.
    QTimer clicks;
    connect(&clicks, &QTimer::timeout, this, [&] {
        if (posted.size() < 8) {
            posted << nowMs();
            postClick(&button);
        }
    });
    window->execScript(QStringLiteral("Slow"));
    clicks.start(130);
    const auto log = [this] { return window->engine()->globalObject().property(QStringLiteral("runs")); };
    QTRY_VERIFY_WITH_TIMEOUT(landed.size() == 8 && runsOf(log()).size() >= 4, 20000);
    window->engine()->evaluate(QStringLiteral("HmiRuntime.clearInterval(slow)"));
    const QList<Run> runs = runsOf(log());

    // None lost, none taken in the middle of a run, and each taken before
    // a second run starts after it came.
    QCOMPARE(landed.size(), posted.size());
    for (int i = 0; i < landed.size(); ++i) {
        const qint64 p = posted.at(i), l = landed.at(i);
        QVERIFY(l >= p);
        for (const Run &r : runs)
            QVERIFY2(!(r.start < l && l < r.end),
                     qPrintable(QStringLiteral("click %1 taken at %2 inside the run %3-%4")
                                    .arg(i).arg(l).arg(r.start).arg(r.end)));
        const int startsBetween = int(std::count_if(runs.cbegin(), runs.cend(),
                                                    [&](const Run &r) { return r.start > p && r.start < l; }));
        QVERIFY2(startsBetween <= 1, qPrintable(QStringLiteral("click %1 waited for %2 runs").arg(i).arg(startsBetween)));
    }
    // The model of the share: what the runs took of the second before any
    // run started stays under half a second (the clock's steps aside).
    for (const Run &at : runs) {
        qint64 used = 0;
        for (const Run &r : runs) {
            const qint64 s = qMax(r.start, at.start - 1000), e = qMin(r.end, at.start);
            used += qMax<qint64>(0, e - s);
        }
        QVERIFY2(used <= 500 + 10, qPrintable(QStringLiteral("a run started after %1 ms of runs in a second").arg(used)));
    }
    // The scene's message names the script whose timers were slowed.
    QTRY_VERIFY(!warnings.isEmpty());
    QVERIFY2(warnings.join(QLatin1Char('\n')).contains(QLatin1String("images/UserScripts_Slow.js")),
             qPrintable(warnings.join(QLatin1Char('\n'))));
}

void ScriptResponsivenessTest::manyTimersLeaveRoomForClicks()
{
    writer.resources.insert(QStringLiteral("images/UserScripts_Many.js"),
                            "var done = 0;\n"
                            "function Many() { for (var i = 0; i < 20000; ++i) HmiRuntime.setTimeout(function() {"
                            " var t = Date.now(); while (Date.now() - t < 1) {} ++done; }, 0); }\n");
    QVERIFY(open());
    QPushButton button(runtime.host.get());
    button.show();
    const auto done = [this] {
        return window->engine()->globalObject().property(QStringLiteral("done")).toInt32();
    };
    QList<int> atPost, atLanding;
    connect(&button, &QPushButton::clicked, this, [&] { atLanding << done(); });
    QTimer clicks;
    connect(&clicks, &QTimer::timeout, this, [&] {
        if (atPost.size() < 10) {
            atPost << done();
            postClick(&button);
        }
    });
    window->execScript(QStringLiteral("Many"));
    clicks.start(40);
    QTRY_VERIFY_WITH_TIMEOUT(atLanding.size() == 10, 20000);
    // Each click is taken after a few of the timers' runs at most (the
    // engine's own turns of the event loop may bring it in a run or two
    // late), not after all that are due.
    for (int i = 0; i < atLanding.size(); ++i)
        QVERIFY2(atLanding.at(i) - atPost.at(i) <= 10,
                 qPrintable(QStringLiteral("click %1 waited for %2 runs").arg(i).arg(atLanding.at(i) - atPost.at(i))));
    // Not every timer asked for is kept, and the scene's message says whose.
    QTRY_VERIFY(!warnings.isEmpty());
    QVERIFY2(warnings.join(QLatin1Char('\n')).contains(QLatin1String("images/UserScripts_Many.js")),
             qPrintable(warnings.join(QLatin1Char('\n'))));
    QTRY_VERIFY_WITH_TIMEOUT(done() > 0, 5000);
    QVERIFY(done() < 20000);
}

void ScriptResponsivenessTest::escapeAndCloseActDuringARun()
{
    writer.resources.insert(QStringLiteral("images/UserScripts_Spin.js"), "function Spin() { while (true) {} }\n");
    QVERIFY(open());
    // Long enough that only the close ends the run.
    ScriptGuard::Bounds b = window->guard()->bounds();
    b.timeMs = 8000;
    window->guard()->setBounds(b);
    QWidget *host = runtime.host.get();
    bool runGoesOn = false;
    int escapesDuringRun = 0;
    struct EscapeSeen : QObject
    {
        std::function<void()> seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                seen();
            return false;
        }
    } escapeSeen;
    escapeSeen.seen = [&] { escapesDuringRun += runGoesOn ? 1 : 0; };
    host->installEventFilter(&escapeSeen);
    QScriptValue result;
    connect(window, &MainWin::ScriptRunEndSignal, this,
            [&](const QString &, const QScriptValue &r) { result = r; });
    // Escape on the scene's view, then the window system's close, both in
    // the run.
    QTimer::singleShot(100, this, [&] { QTest::keyClick(window->view()->viewport(), Qt::Key_Escape); });
    QTimer::singleShot(200, this, [&] {
        QCloseEvent close;
        // As the window system sends it (sendEvent would make it one of
        // the program's own).
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(host->windowHandle(), &close);
    });
    runGoesOn = true;
    window->execScript(QStringLiteral("Spin"));
    runGoesOn = false;
    QCOMPARE(escapesDuringRun, 1);
    QVERIFY(result.isError());
    QVERIFY2(result.toString().contains(QLatin1String("closed")), qPrintable(result.toString()));
    QTRY_VERIFY(!host->isVisible());
    // A close is no fault of the scene's.
    QCoreApplication::processEvents();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(ScriptResponsivenessTest)
#include "tst_scriptresponsiveness.moc"
