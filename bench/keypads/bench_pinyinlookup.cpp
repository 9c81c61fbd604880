// A pinyin lookup through the character keypad's table model on the full
// generated table, beside the floor: a prepared query for the same key on
// the same connection. Each iteration looks up "zhon" and "zhong".
#include "CharacterKeypad.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
// Both benchmarks go through this pad, which the first call builds. It is left in CN mode with
// "zhong" typed, the state that each timed iteration starts from.
CharacterKeypad *keypad()
{
    static CharacterKeypad *pad = [] {
        CharacterKeypad::setPinyinTablePath(QStringLiteral(ORVO_PINYIN_TABLE));
        CharacterKeypad *p = CharacterKeypad::instance();
        p->sendContent(QStringLiteral("CN"));
        for (const char *l : {"z", "h", "o", "n", "g"})
            p->sendContent(QString::fromLatin1(l));
        return p;
    }();
    return pad;
}

void BM_KeypadLookup(benchmark::State &state)
{
    CharacterKeypad *pad = keypad();
    for (auto _ : state) {
        // From "zhong", BSP leaves "zhon" and the g restores "zhong". An iteration thus makes two
        // lookups and ends in the state it began in, so input never builds up.
        pad->sendContent(QStringLiteral("BSP"));
        pad->sendContent(QStringLiteral("g"));
        benchmark::DoNotOptimize(pad->candidates().size());
    }
    if (pad->candidates().isEmpty())
        state.SkipWithError("no candidates for zhong");
}
BENCHMARK(BM_KeypadLookup)->Unit(benchmark::kMicrosecond);

void BM_PreparedQueryFloor(benchmark::State &state)
{
    // Calling keypad() here also builds the pad when a filter runs this benchmark alone; the
    // connection name comes from it. The statement is prepared once, outside the timed loop.
    QSqlDatabase db = QSqlDatabase::database(keypad()->pinyinConnectionName());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT chn FROM pinyin WHERE py = ?"));
    int total = 0;
    for (auto _ : state) {
        for (const char *key : {"zhon", "zhong"}) {
            QStringList found;
            q.bindValue(0, QString::fromLatin1(key));
            q.exec();
            // At most 256 rows are kept for a key. finish() then frees the statement for the next
            // bindValue().
            while (q.next() && found.size() < 256)
                found << q.value(0).toString();
            q.finish();
            total += found.size();
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_PreparedQueryFloor)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioReporter reporter;
    reporter.addPair("BM_KeypadLookup", "BM_PreparedQueryFloor", "pinyin candidates");
    return runWithRatios(&argc, argv, reporter);
}
