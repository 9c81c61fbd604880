#include "ScriptTimeBudget.h"
#include "TestSeed.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

// The scripts' share of each window of time, against a model that counts
// the covered milliseconds one by one.
class ScriptTimeBudgetTest : public QObject
{
    Q_OBJECT
private slots:
    void waitMatchesTheCountedModel();
    void runsStartedOnlyWhenDueKeepTheShare();
};

namespace {

struct Model
{
    std::vector<std::pair<qint64, qint64>> runs;
    // Milliseconds [m, m + 1) inside [at - window, at) that a run covers.
    qint64 usedAt(qint64 at, int window) const
    {
        qint64 used = 0;
        for (qint64 m = at - window; m < at; ++m) {
            for (const auto &r : runs) {
                if (r.first <= m && m < r.second) {
                    ++used;
                    break;
                }
            }
        }
        return used;
    }
    qint64 waitAt(qint64 at, int share, int window) const
    {
        for (qint64 d = 0;; ++d) {
            if (usedAt(at + d, window) < share)
                return d;
        }
    }
};

} // namespace

void ScriptTimeBudgetTest::waitMatchesTheCountedModel()
{
    QRandomGenerator random(testSeed());
    for (int round = 0; round < 60; ++round) {
        const int window = int(random.bounded(50, 400));
        const int share = int(random.bounded(1, window + 1));
        ScriptTimeBudget budget(share, window);
        Model model;
        qint64 t = random.bounded(100);
        const int count = int(random.bounded(1, 12));
        for (int i = 0; i < count; ++i) {
            t += random.bounded(3) == 0 ? random.bounded(window) : random.bounded(5);
            const qint64 end = t + random.bounded(1, window);
            budget.spent(t, end);
            model.runs.emplace_back(t, end);
            t = end;
            // Asked at the end of the last run and after it.
            for (qint64 at : {end, end + qint64(random.bounded(window)), end + window + 1}) {
                QCOMPARE(budget.usedAt(at), model.usedAt(at, window));
                QCOMPARE(budget.waitAt(at), model.waitAt(at, share, window));
            }
        }
    }
}

void ScriptTimeBudgetTest::runsStartedOnlyWhenDueKeepTheShare()
{
    // Runs of any length asked for back to back, each started only when
    // the budget says: whatever a window holds, it held less than the
    // share when each run in it started.
    QRandomGenerator random(testSeed());
    const int window = 1000, share = 500;
    ScriptTimeBudget budget(share, window);
    Model model;
    qint64 t = 0;
    for (int i = 0; i < 200; ++i) {
        t += budget.waitAt(t);
        QVERIFY(model.usedAt(t, window) < share);
        const qint64 end = t + random.bounded(1, 120);
        budget.spent(t, end);
        model.runs.emplace_back(t, end);
        t = end;
    }
}

QTEST_MAIN(ScriptTimeBudgetTest)
#include "tst_scripttimebudget.moc"
