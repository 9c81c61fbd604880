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
    void memoryGivenBackByOthersIsNoRoomForScripts();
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

void ScriptGuardMemoryTest::memoryGivenBackByOthersIsNoRoomForScripts()
{
    // Between runaways in new engines, the rest of the program takes memory
    // and gives it back: what it gives back was never the scripts', and the
    // engine's allocator still keeps what they freed. The model: every
    // runaway ends stopped and nothing takes the process past 512 MiB over
    // where it started, sixteen times the bound, however many rounds.
    ScriptGuard::Bounds b;
    b.memoryBytes = qint64(32) << 20;
    b.timeMs = 3000;
    const auto account = std::make_shared<ScriptMemoryAccount>();
    const qint64 startKb = ResidentMemory::nowKb();
    QVERIFY(startKb > 0);
    ResidentMemory::resetPeak();
    QRandomGenerator random(4711);
    for (int round = 0; round < 30; ++round) {
        {
            QScriptEngine engine;
            auto guard = new ScriptGuard(&engine, account);
            guard->setBounds(b);
            QVERIFY(guard->evaluate(runaway(round)).isError());
            QVERIFY(!guard->stopReason().isEmpty());
        }
        // Mapped on its own, so it goes back to the system when freed.
        const size_t size = size_t(random.bounded(32, 160)) << 20;
        std::unique_ptr<char[]> other(new char[size]);
        for (size_t i = 0; i < size; i += 4096)
            other[i] = char(i);
        other.reset();
        QVERIFY2(ResidentMemory::peakKb() - startKb < 512 * 1024,
                 qPrintable(QStringLiteral("round %1: %2 MiB over the start")
                                .arg(round)
                                .arg((ResidentMemory::peakKb() - startKb) / 1024)));
    }
}

QTEST_MAIN(ScriptGuardMemoryTest)
#include "tst_scriptguardmemory.moc"
