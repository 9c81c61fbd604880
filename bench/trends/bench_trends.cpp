// (1) A day of one-second ticks over 100 pens of the two cyclic kinds beside
// reading the same tags and writing the values with fwrite. (2) The log
// kind's query of a 600-point window in a table holding half a day and one
// holding a day of 100 tags, each laid out as the writer lays it out, beside
// fread of the window's records from a flat file; the whole day's query is
// also printed against the half day's, which an index keeps near 1x. (3)
// Repainting an 800 x 400 chart with 8 curves of 1001 points beside 8 bare
// drawPolylines.
#include "Chart.h"
#include "DataLogThread.h"
#include "LogTrend.h"
#include "ProjectFixture.h"
#include "RatioReporter.h"
#include "SceneDamage.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"
#include "TrendView.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QThread>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {
constexpr int Pens = 100;
constexpr int Day = 86400;
// A fixed midnight rather than the current time, so the rows and the queried windows are the same
// in each run.
const QDateTime DayStart(QDate(2026, 6, 1), QTime(0, 0, 0));

// Slot 0 of the sources carries the tag's id, slots 1 and 8 are set to 1, and the rest stay at -1.
ProjectWriter::TrendRecord pen(int kind, int key, int tag, int points)
{
    ProjectWriter::TrendRecord r;
    r.kind = kind;
    r.keyLow = key;
    r.pointCount = points;
    for (int &s : r.sources)
        s = -1;
    r.sources[0] = tag;
    r.sources[1] = 1;
    r.sources[8] = 1;
    return r;
}

// The project the benchmarks share: tags 100 to 199, named pen0 to pen99. LogFile writes the same
// names and ids into its table, so the two numberings must change together. The tags are handed to
// the writer before the start, and their first values are set after it.
struct Service
{
    ProjectFixture fixture;
    bool ok = false;
    Service()
    {
        for (int i = 0; i < Pens; ++i) {
            ProjectWriter::Tag t;
            t.id = 100 + i;
            t.name = QStringLiteral("pen%1").arg(i);
            t.dataType = 5;
            t.length = 4;
            fixture.writer.tags << t;
        }
        ok = fixture.start();
        for (int i = 0; i < Pens; ++i)
            setTagValue(100 + i, i);
    }
};

// Built on the first call, which comes after main has made the application object, and then
// shared. A failed start is remembered in ok, which the callers check before they measure.
Service &service()
{
    static Service s;
    return s;
}

// Even pens are kind 2 and odd ones kind 5, fifty of each. Writing and loading the records falls
// inside the timed loop, but happens once against 86400 ticks.
void BM_DayOfTicks(benchmark::State &state)
{
    if (!service().ok) {
        state.SkipWithError("no tag service");
        return;
    }
    for (auto _ : state) {
        QList<ProjectWriter::TrendRecord> records;
        for (int i = 0; i < Pens; ++i)
            records << pen(i % 2 ? 5 : 2, i, 100 + i, 600);
        TrendManager m;
        QDataStream s(ProjectWriter::trendsDat(records));
        SceneDamage damage;
        m.loadFrom(s, damage);
        m.startSampling();
        // The slot is called directly and no event loop runs here, so a day of ticks takes as long
        // as the calls do.
        for (int t = 0; t < Day; ++t)
            m.slot_update();
        benchmark::DoNotOptimize(m.trendList().size());
    }
}

// Does the least work a day of sampling needs: 100 reads a second and one row of 800 bytes, about
// 69 MB for the day.
void BM_DayOfTagReadsFloor(benchmark::State &state)
{
    if (!service().ok) {
        state.SkipWithError("no tag service");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        FILE *f = std::fopen(QFile::encodeName(dir.filePath(QStringLiteral("floor.bin"))).constData(), "wb");
        double row[Pens];
        for (int t = 0; t < Day; ++t) {
            for (int i = 0; i < Pens; ++i)
                row[i] = getTagValue(100 + i).toDouble();
            std::fwrite(row, sizeof(row), 1, f);
        }
        std::fclose(f);
    }
}

// One record of the flat file: the same fields the log table holds.
struct FlatRecord
{
    // The compiler may pad the record at its end, so writing, seeking and reading all go by
    // sizeof(FlatRecord) and not by the sum of the fields.
    double value;
    qint64 time;
    qint32 tag;
};

// One log file per length, filled once: the runs of either length may come
// in any order.
struct LogFile
{
    QTemporaryDir dir;
    int rows = 0;
    bool ok = false;
    QString flatPath;

    explicit LogFile(int seconds)
    {
        // SQLite creates a missing database file but not a missing folder, so the folder has to be
        // there before the open.
        QDir().mkpath(dir.path() + QStringLiteral("/Logs"));
        flatPath = dir.filePath(QStringLiteral("flat.bin"));
        sqlite3 *db = nullptr;
        ok = sqlite3_open(QFile::encodeName(databasePath()).constData(), &db) == SQLITE_OK;
        // The table and its time index as the logging thread creates them.
        ok = ok && sqlite3_exec(db,
                                "CREATE TABLE dataLog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, "
                                "Value TEXT, Validity INTEGER, DateTime TEXT, ValId INTEGER);"
                                "CREATE INDEX IF NOT EXISTS dataLog_1_DateTime ON dataLog_1 (DateTime)",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok)
            fill(db, seconds);
        sqlite3_close(db);
    }

    QString databasePath() const { return dir.path() + QStringLiteral("/Logs/historicaldata.db"); }

    // Makes this file the one the log trend reads. The reader connection of
    // this thread still points at the last file, so it is dropped first.
    void select() const
    {
        const QString reader = QStringLiteral("datalogReader_%1").arg(quintptr(QThread::currentThreadId()));
        if (QSqlDatabase::contains(reader)) {
            // The handle fetched here is a temporary that is gone by the end of the line;
            // removeDatabase warns when a connection is still in use. The false keeps the fetch
            // from opening the database again.
            QSqlDatabase::database(reader, false).close();
            QSqlDatabase::removeDatabase(reader);
        }
        DataLogThread::setProjectFolder(dir.path());
    }

private:
    // The seconds [0, seconds) of the day for every pen, in rows committed
    // as the writer commits them, in time order.
    void fill(sqlite3 *db, int seconds)
    {
        // One transaction holds the whole fill. Without it each of a day's 8,640,000 inserts would
        // be committed on its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO dataLog_1 (TagName, Value, Validity, DateTime, ValId) VALUES (?, ?, 1, ?, ?)",
                           -1, &st, nullptr);
        FILE *flat = std::fopen(QFile::encodeName(flatPath).constData(), "wb");
        for (int t = 0; t < seconds; ++t) {
            // Year first and zero-padded, the text sorts in time order, so the index on the
            // DateTime column can serve a range of times.
            const QByteArray when = DayStart.addSecs(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
            for (int i = 0; i < Pens; ++i) {
                const QByteArray name = "pen" + QByteArray::number(i);
                const QByteArray value = QByteArray::number(t % 1000 + i);
                sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, value.constData(), value.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, when.constData(), when.size(), SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 4, 100 + i);
                sqlite3_step(st);
                // A statement that has been stepped must be reset before new values can be bound
                // to it. The next pass binds all four parameters again, so no old value is carried
                // over.
                sqlite3_reset(st);
                // The same value and time as the table's row. Record number t * 100 + i belongs to
                // second t and pen i, which the flat floor relies on to find its window by a seek.
                const FlatRecord r{double(t % 1000 + i), DayStart.toSecsSinceEpoch() + t, 100 + i};
                std::fwrite(&r, sizeof(r), 1, flat);
            }
        }
        std::fclose(flat);
        // The statement is finalized before the constructor closes the connection, as
        // sqlite3_close refuses while one is still open.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        rows = seconds * Pens;
    }
};

// The first call for a length fills its file, which is slow, so callers fetch it before their
// timed loop. The map owns the files and their temporary folders until the program ends.
LogFile &logFile(int seconds)
{
    static std::map<int, std::unique_ptr<LogFile>> files;
    std::unique_ptr<LogFile> &f = files[seconds];
    if (!f)
        f.reset(new LogFile(seconds));
    return *f;
}

void BM_LogWindowQuery(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    LogFile &f = logFile(seconds);
    if (!f.ok) {
        state.SkipWithError("log table not made");
        return;
    }
    f.select();
    TrendManager m;
    QDataStream s(ProjectWriter::trendsDat({pen(3, 0, 150, 600)}));
    SceneDamage damage;
    m.loadFrom(s, damage);
    // The cast is unchecked and relies on a record of kind 3 being loaded as a LogTrend. Tag 150
    // is the one the table names pen50.
    auto *t = static_cast<LogTrend *>(m.trendList().first());
    t->setGeometry(true, 300, 1, 0, 600, 0, 600);
    // The window ends halfway through the table, at 06:00:00 for the half day and 12:00:00 for the
    // whole, so there are rows on both sides of it.
    const QString end = DayStart.addSecs(seconds / 2).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (auto _ : state) {
        t->query(end);
        benchmark::DoNotOptimize(t->valueList().size());
    }
    state.counters["rows"] = f.rows;
    // Reported beside the time so that a fast query which found nothing can be told from a fast
    // query that worked.
    state.counters["values"] = t->valueList().size();
}

void BM_LogWindowFlatFloor(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    LogFile &f = logFile(seconds);
    if (!f.ok) {
        state.SkipWithError("log table not made");
        return;
    }
    const long window = 600L * Pens;
    // The window takes in its last second, hence 599 and not 600. For the half day it runs from
    // second 21001 to 21600 and starts at record 2,100,100.
    const long first = long(seconds / 2 - 599) * Pens;
    std::vector<FlatRecord> buffer(static_cast<size_t>(window));
    for (auto _ : state) {
        FILE *in = std::fopen(QFile::encodeName(f.flatPath).constData(), "rb");
        std::fseek(in, first * long(sizeof(FlatRecord)), SEEK_SET);
        const size_t n = std::fread(buffer.data(), sizeof(FlatRecord), size_t(window), in);
        std::fclose(in);
        int mine = 0;
        // The file holds the pens interleaved, so the floor also has to pick out the one tag: 600
        // of the 60000 records read.
        for (size_t i = 0; i < n; ++i)
            mine += buffer[i].tag == 150 ? 1 : 0;
        benchmark::DoNotOptimize(mine);
    }
}

// Eight curves with their samples already taken, ready to paint. The view stays null when the tag
// service did not start, which is what the benchmark checks. Once added, the view belongs to the
// scene.
struct ChartScene
{
    QGraphicsScene scene;
    TrendView *view = nullptr;
    std::unique_ptr<TrendManager> manager;
    ChartScene()
    {
        if (!service().ok)
            return;
        QList<ProjectWriter::TrendRecord> records;
        for (int i = 0; i < 8; ++i) {
            ProjectWriter::TrendRecord r = pen(2, 9, 100 + i, 1001);
            r.color = QStringLiteral("blue");
            r.lineType = 1;
            r.lineWidth = 1;
            records << r;
        }
        manager.reset(new TrendManager);
        QDataStream s(ProjectWriter::trendsDat(records));
        SceneDamage damage;
        manager->loadFrom(s, damage);
        // One tick per point fills the curves' 1001 samples. The values are sawtooth waves from 0
        // to 96, steeper for each further curve; the polyline floor uses the same formula so that
        // both draw similar shapes.
        for (int t = 0; t < 1001; ++t) {
            for (int i = 0; i < 8; ++i)
                setTagValue(100 + i, (t * (i + 3)) % 97);
            manager->slot_update();
        }
        view = new TrendView;
        scene.addItem(view);
        view->setShowTable(false);
        view->setTimeInterval(1000);
        view->resize(802, 402);
        for (Trend *t : manager->trendList())
            view->chart()->addTrend(t, 0);
    }
};

void BM_ChartRepaint(benchmark::State &state)
{
    // The library may call this function several times while it settles the number of iterations;
    // being static, the scene is built once.
    static ChartScene c;
    if (!c.view) {
        state.SkipWithError("no tag service");
        return;
    }
    QCoreApplication::processEvents();
    QImage target(800, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    // Without a time window every curve shows all its samples.
    c.view->setShowXAxis(false);
    target.fill(Qt::white);
    c.view->chart()->paint(&painter, nullptr, nullptr);
    int blue = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            blue += target.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    // Guards against timing an empty chart: at least 4000 of the 320000 pixels must be exactly the
    // curves' blue. The check paints once before the timed loop starts.
    if (blue < 4000) {
        state.SkipWithError("curves not drawn");
        return;
    }
    state.counters["curvePixels"] = blue;
    for (auto _ : state)
        c.view->chart()->paint(&painter, nullptr, nullptr);
    benchmark::DoNotOptimize(target.bits());
}

void BM_PolylineFloor(benchmark::State &state)
{
    QImage target(800, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    QVector<QPolygon> curves(8);
    // The points are worked out before the timed loop, so drawing alone is measured. Sample 10 of
    // the first curve has the value 30 and lands at x = int(8.98) = 8, y = int(272.3) = 272.
    for (int i = 0; i < 8; ++i)
        for (int t = 0; t < 1001; ++t)
            curves[i] << QPoint(int(1 + t * 0.798), int(389 - ((t * (i + 3)) % 97) * 3.89));
    painter.setPen(QPen(Qt::blue, 1));
    for (auto _ : state) {
        for (const QPolygon &c : curves)
            painter.drawPolyline(c);
    }
    benchmark::DoNotOptimize(target.bits());
}

BENCHMARK(BM_DayOfTicks)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayOfTagReadsFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
// The arguments and the iteration count become part of the name, as in "/43200/iterations:3". The
// floor below needs the same ones, or the reporter finds no partner for the run.
BENCHMARK(BM_LogWindowQuery)->Arg(Day / 2)->Arg(Day)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogWindowFlatFloor)->Arg(Day / 2)->Arg(Day)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolylineFloor)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is made, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioReporter reporter;
    reporter.addPair("BM_DayOfTicks", "BM_DayOfTagReadsFloor", "day of ticks");
    reporter.addPair("BM_LogWindowQuery", "BM_LogWindowFlatFloor", "log window query");
    // Here the measured name includes the argument, so what remains to match is "/iterations:3".
    // The pair above it compares each length with its own flat file instead.
    reporter.addPair("BM_LogWindowQuery/86400", "BM_LogWindowQuery/43200", "log window, whole day vs half day");
    reporter.addPair("BM_ChartRepaint", "BM_PolylineFloor", "chart repaint");
    return runWithRatios(&argc, argv, reporter);
}
