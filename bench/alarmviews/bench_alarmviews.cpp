// AlarmLogModel's first, middle and last page against the same SELECT
// through the sqlite3 C API, on alarm logs of 10,000 and 100,000 rows laid
// out as the logging thread lays them out (a frame is 16 ms); and
// came/went events over ten current-alarm models of 500 rows against the
// same cell updates of the same rows in ten bare QStandardItemModels, each
// row found through a key-to-row hash.
#include "AlarmAdmin.h"
#include "AlarmLogModel.h"
#include "AlarmModel.h"
#include "AnalogAlarm.h"
#include "RatioReporter.h"
#include "SceneDamage.h"
#include "TagServiceState.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTime>

#include <memory>
#include <vector>

namespace {
// The page statement, first page and the ones after an edge row.
const char *const PageSql = "select Text, Name, Number, Time, Date, Status, GR,ConnectName,MSG_PROC,RowCount "
                            "from alarmlog_1 where Name in (1,2,3) and RowCount<%1 and Number!='#'%2 "
                            "order by Date Desc, Time Desc, RowCount Desc limit 256";
// The row-value comparison follows the statement's descending order column by column, so the page
// starts strictly after the edge row. RowCount as the third part separates rows that share a
// second. The placeholders take date, time and row id in that order.
const char *const AfterEdge = " and (Date, Time, RowCount) < (?, ?, ?)";
// Must equal the limit written in PageSql; page numbers and the edge row's offset are computed
// from it.
constexpr int PageRows = 256;

// Which page a run reads: the first, the middle one or the last.
enum Depth { First, Middle, Last };
// Zero-based page number for a depth. 100,000 rows give (100000 + 255) / 256 = 391 pages, so the
// middle is page 195 and the last is page 390, which holds the remaining 160 rows.
int pageAt(int rows, int depth)
{
    const int pages = (rows + PageRows - 1) / PageRows;
    return depth == First ? 0 : depth == Middle ? pages / 2 : pages - 1;
}

// Serializes one alarm class as a bare run of fields. The bytes carry no field names or separators
// between records, so order and integer widths are the whole format, and records can be joined by
// appending one to another.
QByteArray classRecord(qint32 number, bool ack)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Pins the stream encoding so that the bytes do not change with the Qt release the benchmark
    // is built against.
    s.setVersion(QDataStream::Qt_5_12);
    // The casts fix how many bytes each number takes; a plain int in place of a qint8 would shift
    // every field after it.
    s << number << QStringLiteral("f") << QStringLiteral("Class") << qint8(ack ? 1 : 0) << qint32(1)
      << QStringLiteral("red") << qint8(0) << QStringLiteral("green") << qint8(0) << QStringLiteral("blue")
      << qint8(0) << QStringLiteral("gray") << qint8(0) << QStringLiteral("C") << QStringLiteral("G")
      << QStringLiteral("Q") << qint32(0);
    return out;
}

// A history file as the logging thread lays it out, filled in one transaction.
struct HistoryFile
{
    // Owns the folder on disk: it is removed with this object, so the object has to outlive every
    // connection to the file.
    QTemporaryDir dir;
    QString path;
    int rows = 0;

    explicit HistoryFile(int count) : rows(count)
    {
        // sqlite3_open creates a missing file but not a missing folder, so the folder comes first.
        QDir().mkpath(dir.path() + QStringLiteral("/Logs"));
        path = dir.path() + QStringLiteral("/Logs/historicaldata.db");
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // RowCount numbers the rows 1 to count in insertion order. Being the rowid, it also ends
        // each entry of the (Date, Time) index, so that index walked backwards yields the page
        // statement's full sort order without a separate sort.
        sqlite3_exec(db,
                     "create table LogFileInfo2 (Id INTEGER PRIMARY KEY, RecordName TEXT, LineCount INTEGER, "
                     "MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER);"
                     "create table alarmLog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, Text TEXT, Name TEXT, "
                     "MSG_PROC INTEGER, Number INTEGER, Time TEXT, Date TEXT, Status INTEGER, GR TEXT, "
                     "ConnectName TEXT);"
                     "create index if not exists alarmLog_1_DateTime on alarmLog_1 (Date, Time);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into alarmLog_1 (Text, Name, MSG_PROC, Number, Time, Date, Status, GR, "
                           "ConnectName) values ('Level high', ?, 7, ?, ?, ?, ?, '0', 'PLC_1')",
                           -1, &ins, nullptr);
        for (int i = 0; i < count; ++i) {
            // Three rows share each second, so Date and Time alone do not order the log. The last
            // of 100,000 rows has i = 99999, second 33333, time 09:15:33.
            const int seconds = i / 3;
            // Zero padding keeps text order equal to time order: unpadded, "9" would sort after
            // "10".
            const QByteArray time = QStringLiteral("%1:%2:%3")
                                        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            // Months are counted as 28 days, so every date made is a valid one. Second 86400
            // becomes 2026-01-02 and day 28 becomes 2026-02-01; after 336 days the dates would
            // start over.
            const QByteArray date = QStringLiteral("2026-%1-%2")
                                        .arg(1 + seconds / 86400 / 28 % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + seconds / 86400 % 28, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            // The names cycle through 1, 2 and 3, the set the page statement selects, so its
            // filter drops no row and page numbers follow directly from the row count.
            sqlite3_bind_int(ins, 1, 1 + i % 3);
            sqlite3_bind_int(ins, 2, i % 1000);
            // SQLITE_TRANSIENT makes sqlite take its own copy of the text.
            sqlite3_bind_text(ins, 3, time.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 5, i % 2);
            sqlite3_step(ins);
            // A stepped statement has to be reset before new values can be bound to it for the
            // next row.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        // A single arg call fills both %1 places, so LineCount and MaxCount both get the row
        // count.
        const QByteArray info = QStringLiteral("insert into LogFileInfo2 values (1, 'A', %1, %1, 0, 0)")
                                    .arg(count)
                                    .toLatin1();
        sqlite3_exec(db, info.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Builds a file on first request and keeps it until the program ends, so the model and the bare
// statement read the same data and filling it is paid for once. There are two slots, one for a
// size up to 10,000 and one for a size above; a slot keeps the size it was first asked for.
HistoryFile &history(int rows)
{
    static std::unique_ptr<HistoryFile> small, large;
    // Has to be a reference, so that the reset below fills the static slot and not a local.
    auto &f = rows <= 10000 ? small : large;
    if (!f)
        f.reset(new HistoryFile(rows));
    return *f;
}

// The model steps to the page before the one measured untimed, then one
// step onto it is timed (the first page: a fresh load).
void BM_AlarmLogModelPage(benchmark::State &state)
{
    HistoryFile &file = history(int(state.range(0)));
    const int target = pageAt(file.rows, int(state.range(1)));
    // The model is handed no path; the project folder is set in the shared state before the log is
    // opened.
    tagState().projectDir = file.dir.path();
    AlarmAdmin admin;
    SceneDamage damage;
    // The records are joined into one buffer. Their numbers 1 to 3 are the names the file's rows
    // carry, and class 1 alone has the ack flag set.
    admin.loadAlarmClasses(classRecord(1, true) + classRecord(2, false) + classRecord(3, false), damage);
    AlarmLogModel model;
    model.setAlarmLogId(1);
    model.setAlarmClasses({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    if (!model.openLogDatabase()) {
        state.SkipWithError("history file not opened");
        return;
    }
    model.slot_updateModel();
    // Stops one page short of the target: for page 195 it leaves the model on page 194. For the
    // first page the bound is -1 and no step is taken.
    while (model.page() < target - 1)
        model.slot_viewNext();
    for (auto _ : state) {
        if (target == 0) {
            model.slot_updateModel();
        } else {
            model.slot_viewNext();
            // Pausing right after the step keeps the check, the cell reads and the step back out
            // of the measured time.
            state.PauseTiming();
            if (model.page() != target || model.rowCount() == 0)
                state.SkipWithError("page not reached");
        }
        // What a paint reads of the page.
        for (int r = 0; r < model.rowCount(); ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 5)));
        if (target != 0) {
            // Returns to the page before the target while the clock is stopped, so the next
            // iteration's step lands on the target again.
            model.slot_viewPrevios();
            state.ResumeTiming();
        }
    }
    state.counters["page"] = target;
    state.counters["rows"] = model.rowCount();
    state.counters["frame_ms"] = 16;
}

// The same page's statement alone, its edge row bound.
void BM_SqlitePageFloor(benchmark::State &state)
{
    HistoryFile &file = history(int(state.range(0)));
    const int target = pageAt(file.rows, int(state.range(1)));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // RowCount runs up to file.rows, so the bound of rows + 1 lets every row through. The empty
    // second argument removes the edge condition.
    const QByteArray first = QString::fromLatin1(PageSql).arg(file.rows + 1).arg(QString()).toLatin1();
    const QByteArray after = QString::fromLatin1(PageSql).arg(file.rows + 1).arg(QLatin1String(AfterEdge)).toLatin1();
    // The edge row: the last one of the page before, found once.
    QByteArray date, time;
    qint64 rowId = 0;
    if (target > 0) {
        // Uses the first-page form, as no edge is known yet. For page 195 the offset is 195 * 256
        // - 1 = 49919, counted from zero, which is the last row of page 194. The replace depends
        // on the exact text "limit 256" in PageSql. Walking over the skipped rows is slow, but
        // happens before timing starts.
        const QByteArray edge = QString::fromLatin1(PageSql)
                                    .arg(file.rows + 1)
                                    .arg(QString())
                                    .replace(QStringLiteral("limit 256"),
                                             QStringLiteral("limit 1 offset %1").arg(qint64(target) * PageRows - 1))
                                    .toLatin1();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, edge.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // Columns 3, 4 and 9 are Time, Date and RowCount in the select list. Assigning to a
            // QByteArray copies the text, which sqlite frees when the statement is finalized.
            time = reinterpret_cast<const char *>(sqlite3_column_text(st, 3));
            date = reinterpret_cast<const char *>(sqlite3_column_text(st, 4));
            rowId = sqlite3_column_int64(st, 9);
        }
        sqlite3_finalize(st);
    }
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // Prepared anew in each iteration, so compiling the statement is part of the measured
        // time.
        sqlite3_prepare_v2(db, target > 0 ? after.constData() : first.constData(), -1, &st, nullptr);
        if (target > 0) {
            // SQLITE_STATIC makes no copy; date and time outlive the statement and stay unchanged
            // during the loop.
            sqlite3_bind_text(st, 1, date.constData(), date.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, time.constData(), time.size(), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, rowId);
        }
        // Starts over in each iteration, so the counter reports the rows of one page and not a
        // running sum.
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 9; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["page"] = target;
    state.counters["rows"] = rows;
    state.counters["frame_ms"] = 16;
}

constexpr int Models = 10;
constexpr int RowsPerModel = 500;
constexpr int Events = 10000;

// Common setup of both event benchmarks: filled models and a fixed event sequence. It puts
// pointers to its own alarms into the shared tag state and empties that whole map when destroyed,
// so only one rig may exist at a time.
struct EventRig
{
    // Indexed by alarm id, with slot 0 left unused. Sized once and never grown, because the tag
    // state holds pointers to its elements.
    std::vector<AnalogAlarm> alarms;
    AlarmAdmin admin;
    std::vector<std::unique_ptr<AlarmModel>> models;
    std::vector<int> keys;

    EventRig() : alarms(RowsPerModel + 1)
    {
        SceneDamage damage;
        admin.loadAlarmClasses(classRecord(1, true), damage);
        for (int i = 1; i <= RowsPerModel; ++i) {
            alarms[size_t(i)].id = i;
            alarms[size_t(i)].classNumber = 1;
            alarms[size_t(i)].text = QStringLiteral("Alarm %1").arg(i);
            tagState().analogAlarms.insert(i, &alarms[size_t(i)]);
        }
        for (int m = 0; m < Models; ++m) {
            models.emplace_back(new AlarmModel(0, 10));
            for (int i = 1; i <= RowsPerModel; ++i) {
                BufferedAlarm e;
                // Row i has key 2 * i, so the keys are the even numbers 2 to 1000, the same set
                // the events below draw from.
                e.key = 2 * i;
                e.classNumber = 1;
                models.back()->updateAlarm(&e);
            }
        }
        // The fixed seed gives both benchmarks the same events. bounded(500) yields 0 to 499,
        // hence keys 2 to 1000; a key may occur many times.
        QRandomGenerator rng(7);
        for (int n = 0; n < Events; ++n)
            keys.push_back(2 * int(1 + rng.bounded(RowsPerModel)));
    }
    // The tag state would otherwise keep pointers into the destroyed vector.
    ~EventRig() { tagState().analogAlarms.clear(); }
};

void BM_CameWentOverModels(benchmark::State &state)
{
    EventRig rig;
    for (auto _ : state) {
        for (int n = 0; n < Events; ++n) {
            BufferedAlarm e;
            e.key = rig.keys[size_t(n)];
            e.classNumber = 1;
            // Went and came again: the row is refreshed twice, never removed.
            for (quint8 code : {quint8(1), quint8(0)}) {
                e.state = code;
                for (auto &m : rig.models)
                    m->updateAlarm(&e);
            }
        }
    }
    // Counts each event once, not once per model: 20,000 per iteration, which makes 200,000 row
    // updates.
    state.counters["events"] = 2 * Events;
}

// What a came/went event does to a row, without the alarm model: the row is
// found by key, and the cells the model rewrites get their new texts (came,
// which needs acknowledging: text, status, state, time and date; went:
// status, state, time and date). The time and date are read from the clock
// for each event, as the model does.
void BM_RowUpdateFloor(benchmark::State &state)
{
    // The real models supply the starting cells and the keys; none of them is updated in the timed
    // loop.
    EventRig rig;
    std::vector<std::unique_ptr<QStandardItemModel>> bare;
    std::vector<QHash<int, int>> index(Models);
    for (int m = 0; m < Models; ++m) {
        const AlarmModel &model = *rig.models[size_t(m)];
        bare.emplace_back(new QStandardItemModel(model.rowCount(), model.columnCount()));
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                bare.back()->setData(bare.back()->index(r, c), model.cellText(r, c), Qt::EditRole);
            // Column 8 of the model holds the key, which is what the events are looked up by.
            index[size_t(m)].insert(model.cellText(r, 8).toInt(), r);
        }
    }
    const QString text = rig.models.front()->cellText(0, 0);
    const QString states[] = {QStringLiteral("0"), QStringLiteral("1")};
    // Like states, indexed by the event code: 0 for came, 1 for went.
    const QString status[] = {QStringLiteral("C"), QStringLiteral("CG")};
    for (auto _ : state) {
        for (int n = 0; n < Events; ++n) {
            // Went first, then came, the order in which the model benchmark sends its codes.
            for (int code = 1; code >= 0; --code) {
                const QString date = QDate::currentDate().toString(Qt::ISODate);
                const QString time = QTime::currentTime().toString(Qt::TextDate);
                for (int m = 0; m < Models; ++m) {
                    QStandardItemModel &b = *bare[size_t(m)];
                    // An unknown key would give row -1, hence an invalid index, on which setData
                    // changes nothing.
                    const int row = index[size_t(m)].value(rig.keys[size_t(n)], -1);
                    if (code == 0)
                        b.setData(b.index(row, 0), text, Qt::EditRole);
                    b.setData(b.index(row, 5), status[code], Qt::EditRole);
                    b.setData(b.index(row, 9), states[code], Qt::EditRole);
                    b.setData(b.index(row, 3), time, Qt::EditRole);
                    b.setData(b.index(row, 4), date, Qt::EditRole);
                }
            }
        }
    }
    state.counters["events"] = 2 * Events;
}
} // namespace

// rows, page (0 first, 1 middle, 2 last).
BENCHMARK(BM_AlarmLogModelPage)->Args({10000, First})->Args({100000, First})->Args({100000, Middle})
    ->Args({100000, Last})->Unit(benchmark::kMillisecond);
// Takes the same argument pairs as the model benchmark, so each measured page has its counterpart.
BENCHMARK(BM_SqlitePageFloor)->Args({10000, First})->Args({100000, First})->Args({100000, Middle})
    ->Args({100000, Last})->Unit(benchmark::kMillisecond);
// The iteration count is fixed, so the library does not pick its own; one iteration already makes
// 200,000 row updates.
BENCHMARK(BM_CameWentOverModels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RowUpdateFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    // The names are strings that must match the registered function names, so renaming a benchmark
    // means changing them here too.
    reporter.addPair("BM_AlarmLogModelPage", "BM_SqlitePageFloor", "alarm history page");
    reporter.addPair("BM_CameWentOverModels", "BM_RowUpdateFloor", "came/went over ten models");
    return runWithRatios(&argc, argv, reporter);
}
