// RecipeViewer filling its grid (entries x records) against one
// "select *" over the same data-record table that reads every cell.
#include "ComboBox.h"
#include "RatioReporter.h"
#include "RecipeViewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace {
// One recipe of `entries` scalar elements with `records` data records, one
// file per shape. A file is filled once and opened again as it is when a
// later run asks for its shape, so the runs may come in any order.
struct RecipeDb
{
    QTemporaryDir dir;
    int entries = 0;
    int records = 0;

    void make(int e, int r)
    {
        if (entries == e && records == r)
            return;
        entries = e;
        records = r;
        {
            QSqlDatabase db = QSqlDatabase::database();
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        const QString file = dir.path() + QStringLiteral("/runtime_%1_%2.db").arg(e).arg(r);
        const bool filled = QFile::exists(file);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        db.open();
        if (filled)
            return;
        QSqlQuery q;
        q.exec(QStringLiteral("create table RecipeList (Id integer, DisplayName text)"));
        q.exec(QStringLiteral("insert into RecipeList values (1, 'Bench')"));
        q.exec(QStringLiteral("create table Elements (RecipeId integer, Id integer, DisplayName text, "
                              "ArrayCount integer)"));
        QStringList columns = {QStringLiteral("Name text"), QStringLiteral("DisplayName text"),
                               QStringLiteral("Id integer"), QStringLiteral("Comment text")};
        db.transaction();
        for (int i = 1; i <= e; ++i) {
            q.exec(QStringLiteral("insert into Elements values (1, %1, 'E%1', 1)").arg(i));
            columns << QStringLiteral("\"%1a0\" text").arg(i);
        }
        q.exec(QStringLiteral("create table DataRecords1 (%1)").arg(columns.join(QStringLiteral(", "))));
        QStringList marks;
        for (int i = 0; i < e + 4; ++i)
            marks << QStringLiteral("?");
        QSqlQuery ins;
        ins.prepare(QStringLiteral("insert into DataRecords1 values (%1)").arg(marks.join(QLatin1Char(','))));
        for (int k = 1; k <= r; ++k) {
            ins.addBindValue(QStringLiteral("DATA_%1").arg(k));
            ins.addBindValue(QStringLiteral("Record %1").arg(k));
            ins.addBindValue(k);
            ins.addBindValue(QString());
            for (int i = 1; i <= e; ++i)
                ins.addBindValue(QString::number(k * 10000 + i));
            ins.exec();
        }
        db.commit();
    }
};

RecipeDb &recipeDb()
{
    static RecipeDb db;
    return db;
}

void BM_ViewerFill(benchmark::State &state)
{
    recipeDb().make(int(state.range(0)), int(state.range(1)));
    RecipeViewer viewer;
    viewer.show();
    for (auto _ : state) {
        viewer.slot_recipeChanged(0);
        QCoreApplication::processEvents();
    }
    if (viewer.gridModel()->columnCount() != state.range(1) + 1)
        state.SkipWithError("grid not filled");
    state.counters["cells"] = double(state.range(0) * state.range(1));
}

void BM_SelectAll(benchmark::State &state)
{
    recipeDb().make(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QSqlQuery q;
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select * from DataRecords1"));
        const int n = q.record().count();
        qint64 cells = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
                ++cells;
            }
        }
        benchmark::DoNotOptimize(cells);
    }
}
} // namespace

BENCHMARK(BM_ViewerFill)->Args({100, 100})->Args({1000, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Args({100, 100})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioReporter reporter;
    reporter.addPair("BM_ViewerFill", "BM_SelectAll", "recipe grid fill");
    return runWithRatios(&argc, argv, reporter);
}
