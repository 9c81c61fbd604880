#include "ResidentMemory.h"
#include "ScriptGuard.h"

#include <QRandomGenerator>
#include <QScriptEngine>
#include <QtTest>

#include <memory>

// Scripts past the memory bound, run again and again in one process, in
// new engines and in the same one. The engine keeps what a run freed and
// hands it out again without the process growing, so a bound on each run's
// own growth let every run take twice what the one before it did.
class ScriptGuardMemoryTest : public QObject
{
    Q_OBJECT
private slots:
    void generatedRunsKeepTheProcessBounded();
};

namespace {

// A string doubled without end; `mark` makes each program a text of its own.
QString runaway(int mark)
{
    return QStringLiteral("var s = 'ab%1'; while (true) { s += s; s.charCodeAt(s.length - 1); }").arg(mark);
}

} // namespace

void ScriptGuardMemoryTest::generatedRunsKeepTheProcessBounded()
{
    ScriptGuard::Bounds b;
    b.memoryBytes = qint64(32) << 20;
    // Long enough for an unbounded run to reach gigabytes.
    b.timeMs = 3000;
    // One account across the engines, as the runs of one process.
    const auto account = std::make_shared<ScriptMemoryAccount>();
    const qint64 startKb = ResidentMemory::nowKb();
    QVERIFY(startKb > 0);
    ResidentMemory::resetPeak();

    // The model: a runaway always ends stopped; a small computation gives
    // its value while at most one runaway has run, and after that its
    // value or a refusal with a reason; nothing takes the process past
    // 512 MiB over where it started, a figure of this test's own, sixteen
    // times the bound.
    QRandomGenerator random(7331);
    auto engine = std::make_unique<QScriptEngine>();
    auto guard = new ScriptGuard(engine.get(), account);
    guard->setBounds(b);
    QStringList ranHere; // the runaways this engine ran
    int runaways = 0;
    int refusedSmall = 0;
    for (int round = 0; round < 40; ++round) {
        const int kind = int(random.bounded(4));
        if (kind == 0) {
            // A new engine, as a scene opened anew.
            engine = std::make_unique<QScriptEngine>();
            guard = new ScriptGuard(engine.get(), account);
            guard->setBounds(b);
            ranHere.clear();
        }
        if (kind == 1 || (kind == 2 && ranHere.isEmpty())) {
            const QString program = runaway(round);
            const QScriptValue result = guard->evaluate(program);
            QVERIFY2(result.isError(), qPrintable(program));
            QVERIFY(!guard->stopReason().isEmpty());
            ranHere << program;
            ++runaways;
        } else if (kind == 2) {
            // One this engine ran before.
            const QString program = ranHere.at(int(random.bounded(ranHere.size())));
            QVERIFY(guard->evaluate(program).isError());
            QVERIFY(!guard->stopReason().isEmpty());
        } else {
            const int n = int(random.bounded(1, 2000));
            const QScriptValue result
                = guard->evaluate(QStringLiteral("var v = 0; for (var i = 0; i < %1; ++i) v += i; v").arg(n));
            if (result.isError()) {
                QVERIFY2(runaways > 1, qPrintable(result.toString()));
                QVERIFY(!guard->stopReason().isEmpty());
                ++refusedSmall;
            } else {
                QCOMPARE(result.toInt32(), n * (n - 1) / 2);
            }
        }
        if (engine->hasUncaughtException())
            engine->clearExceptions();
        QVERIFY2(ResidentMemory::peakKb() - startKb < 512 * 1024,
                 qPrintable(QStringLiteral("round %1: %2 MiB over the start")
                                .arg(round)
                                .arg((ResidentMemory::peakKb() - startKb) / 1024)));
    }
    QVERIFY(runaways > 2);
    qInfo("runaways %d, small computations refused %d, peak %lld MiB over the start", runaways, refusedSmall,
          (ResidentMemory::peakKb() - startKb) / 1024);
}

QTEST_MAIN(ScriptGuardMemoryTest)
#include "tst_scriptguardmemory.moc"
