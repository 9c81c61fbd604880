// AlarmLogModel's first page against the same SELECT through the sqlite3
// C API, on alarm logs of 10,000 and 100,000 rows (a frame is 16 ms); and
// came/went events over ten current-alarm models of 500 rows against a
// key-to-row hash lookup per model.
#include "AlarmAdmin.h"
#include "AlarmLogModel.h"
#include "AlarmModel.h"
#include "AnalogAlarm.h"
#include "TagServiceState.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {
const char *const PageSql = "select Text, Name, Number, Time, Date, Status, GR,ConnectName,MSG_PROC from alarmlog_1 "
                            "where Name in (1,2,3) and RowCount<%1 and Number!='#' "
                            "order by Date Desc, Time Desc, RowCount Desc limit 256 offset 0";

QByteArray classRecord(qint32 number, bool ack)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("f") << QStringLiteral("Class") << qint8(ack ? 1 : 0) << qint32(1)
      << QStringLiteral("red") << qint8(0) << QStringLiteral("green") << qint8(0) << QStringLiteral("blue")
      << qint8(0) << QStringLiteral("gray") << qint8(0) << QStringLiteral("C") << QStringLiteral("G")
      << QStringLiteral("Q") << qint32(0);
    return out;
}

// A history file as the logging thread lays it out, filled in one transaction.
struct HistoryFile
{
    QTemporaryDir dir;
    QString path;
    int rows = 0;

    explicit HistoryFile(int count) : rows(count)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/Logs"));
        path = dir.path() + QStringLiteral("/Logs/historicaldata.db");
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "create table LogFileInfo2 (Id INTEGER PRIMARY KEY, RecordName TEXT, LineCount INTEGER, "
                     "MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER);"
                     "create table alarmLog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, Text TEXT, Name TEXT, "
                     "MSG_PROC INTEGER, Number INTEGER, Time TEXT, Date TEXT, Status INTEGER, GR TEXT, "
                     "ConnectName TEXT);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into alarmLog_1 (Text, Name, MSG_PROC, Number, Time, Date, Status, GR, "
                           "ConnectName) values ('Level high', ?, 7, ?, ?, ?, ?, '0', 'PLC_1')",
                           -1, &ins, nullptr);
        for (int i = 0; i < count; ++i) {
            const int seconds = i / 3;
            const QByteArray time = QStringLiteral("%1:%2:%3")
                                        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            const QByteArray date = QStringLiteral("2026-%1-%2")
                                        .arg(1 + seconds / 86400 / 28 % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + seconds / 86400 % 28, 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            sqlite3_bind_int(ins, 1, 1 + i % 3);
            sqlite3_bind_int(ins, 2, i % 1000);
            sqlite3_bind_text(ins, 3, time.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 5, i % 2);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        const QByteArray info = QStringLiteral("insert into LogFileInfo2 values (1, 'A', %1, %1, 0, 0)")
                                    .arg(count)
                                    .toLatin1();
        sqlite3_exec(db, info.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

HistoryFile &history(int rows)
{
    static std::unique_ptr<HistoryFile> small, large;
    auto &f = rows <= 10000 ? small : large;
    if (!f)
        f.reset(new HistoryFile(rows));
    return *f;
}

void BM_AlarmLogModelFirstPage(benchmark::State &state)
{
    HistoryFile &file = history(int(state.range(0)));
    tagState().projectDir = file.dir.path();
    AlarmAdmin admin;
    admin.loadAlarmClasses(classRecord(1, true) + classRecord(2, false) + classRecord(3, false));
    AlarmLogModel model;
    model.setAlarmLogId(1);
    model.setAlarmClasses({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    if (!model.openLogDatabase()) {
        state.SkipWithError("history file not opened");
        return;
    }
    for (auto _ : state) {
        model.slot_updateModel();
        // What a paint reads of the page.
        for (int r = 0; r < model.rowCount(); ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 5)));
    }
    state.counters["rows"] = model.rowCount();
    state.counters["frame_ms"] = 16;
}

void BM_SqliteFirstPageFloor(benchmark::State &state)
{
    HistoryFile &file = history(int(state.range(0)));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = QString::fromLatin1(PageSql).arg(file.rows + 1).toLatin1();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 9; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
    state.counters["frame_ms"] = 16;
}

constexpr int Models = 10;
constexpr int RowsPerModel = 500;
constexpr int Events = 10000;

struct EventRig
{
    std::vector<AnalogAlarm> alarms;
    AlarmAdmin admin;
    std::vector<std::unique_ptr<AlarmModel>> models;
    std::vector<int> keys;

    EventRig() : alarms(RowsPerModel + 1)
    {
        admin.loadAlarmClasses(classRecord(1, true));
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
                e.key = 2 * i;
                e.classNumber = 1;
                models.back()->updateAlarm(&e);
            }
        }
        QRandomGenerator rng(7);
        for (int n = 0; n < Events; ++n)
            keys.push_back(2 * int(1 + rng.bounded(RowsPerModel)));
    }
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
    state.counters["events"] = 2 * Events;
}

void BM_KeyRowHashFloor(benchmark::State &state)
{
    EventRig rig;
    std::vector<QHash<int, int>> index(Models);
    for (int m = 0; m < Models; ++m)
        for (int r = 0; r < rig.models[size_t(m)]->rowCount(); ++r)
            index[size_t(m)].insert(rig.models[size_t(m)]->cellText(r, 8).toInt(), r);
    for (auto _ : state) {
        for (int n = 0; n < Events; ++n)
            for (int code = 0; code < 2; ++code)
                for (auto &h : index)
                    benchmark::DoNotOptimize(h.value(rig.keys[size_t(n)], -1));
    }
    state.counters["events"] = 2 * Events;
}
} // namespace

BENCHMARK(BM_AlarmLogModelFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFirstPageFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameWentOverModels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyRowHashFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
