// Mirroring 500 groups and 5000 members into the cache the way the list
// refreshes do it (write the fetched rows, delete cached rows no longer
// fetched, one transaction per table), side by side with a bare
// bound-parameter bulk insert of the same rows through sqlite3. Each runs
// in the temporary folder (argument 0) and on tmpfs (argument 1), where
// fsync does not hide the library's own cost; the goal is 1.5x there.
#include "GroupInfoTable.h"
#include "GroupUserInfoTable.h"
#include "LocalDBOperator.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
const int kGroups = 500;
const int kMembers = 5000;
const quint64 kTag = 0x0200000000000000ULL;

struct Fixture {
    QTemporaryDir dir;
    explicit Fixture(const QString &base)
        : dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-cache-XXXXXX")
                             : base + QStringLiteral("/bench-cache-XXXXXX"))
    {
    }
};

// Enters the folder for the run's argument; false when tmpfs is missing.
bool enterFolder(benchmark::State &state)
{
    static Fixture disk{QString()};
    static Fixture shm{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QString()};
    if (state.range(0) == 1 && !QDir(QStringLiteral("/dev/shm")).exists()) {
        state.SkipWithError("no /dev/shm");
        return false;
    }
    QDir::setCurrent(state.range(0) == 1 ? shm.dir.path() : disk.dir.path());
    return true;
}

GroupInfoRow groupRow(int i)
{
    GroupInfoRow r;
    r.groupID = qint64(kTag | quint64(i));
    r.groupName = QStringLiteral("group %1").arg(i);
    r.remarks = QStringLiteral("remark");
    r.userRole = 1 + i % 3;
    return r;
}

GroupUserInfoRow memberRow(int i)
{
    GroupUserInfoRow r;
    r.groupID = qint64(kTag | quint64(i % kGroups));
    r.userID = 1000 + i;
    r.userRole = quint8(1 + i % 3);
    r.userName = QStringLiteral("member %1").arg(i);
    r.signature = QStringLiteral("signature");
    r.headImageId = quint8(i % 8);
    r.online = quint8(i % 2);
    return r;
}

void BM_CacheSync(benchmark::State &state)
{
    if (!enterFolder(state))
        return;
    QFile::remove(QStringLiteral("HistoryInfo.sqlite"));
    createGroupInfoTable(1);
    createGroupUserInfoTable(1);
    QList<GroupInfoRow> groups;
    QList<GroupUserInfoRow> members;
    for (int i = 0; i < kGroups; ++i)
        groups.append(groupRow(i));
    for (int i = 0; i < kMembers; ++i)
        members.append(memberRow(i));
    for (auto _ : state) {
        // Every cached row is fetched again: the replaces overwrite them and
        // no stale row is left to delete.
        beginGroupInfoTransaction();
        for (const auto &g : groups)
            saveGroupInfoInTransaction(g);
        commitGroupInfoTransaction();
        beginGroupUserInfoTransaction();
        for (const auto &m : members)
            saveGroupUserInfoInTransaction(m);
        commitGroupUserInfoTransaction();
    }
    state.SetItemsProcessed(state.iterations() * (kGroups + kMembers));
}

void bareExec(sqlite3 *db, const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void BM_BareInsert(benchmark::State &state)
{
    if (!enterFolder(state))
        return;
    QFile::remove(QStringLiteral("bare.sqlite"));
    {
        sqlite3 *db = nullptr;
        sqlite3_open("bare.sqlite", &db);
        bareExec(db, "create table G([accountID] INTEGER, [groupID] INTEGER, [groupName] TEXT, [remarks] TEXT, "
                     "[describe] TEXT, [userRole] INTEGER, PRIMARY KEY([accountID], [groupID]))");
        bareExec(db, "create table U([accountID] INTEGER, [userID] INTEGER, [groupID] INTEGER, [userRole] INTEGER, "
                     "[userName] TEXT,[remarks] TEXT, [signature] TEXT, [headImageId] INTEGER, [online] INTEGER, "
                     "PRIMARY KEY([accountID], [userID], [groupID]))");
        sqlite3_close(db);
    }
    QList<QByteArray> groupNames, memberNames;
    for (int i = 0; i < kGroups; ++i)
        groupNames.append(groupRow(i).groupName.toUtf8());
    for (int i = 0; i < kMembers; ++i)
        memberNames.append(memberRow(i).userName.toUtf8());
    for (auto _ : state) {
        // Same file life as the cache: each table's refresh is its own batch
        // (the two lists refresh apart), the file opened for it and closed after.
        sqlite3 *db = nullptr;
        sqlite3_open("bare.sqlite", &db);
        bareExec(db, "BEGIN");
        sqlite3_stmt *g = nullptr;
        sqlite3_prepare_v2(db, "replace into G values(?, ?, ?, ?, ?, ?)", -1, &g, nullptr);
        for (int i = 0; i < kGroups; ++i) {
            sqlite3_bind_int64(g, 1, 1);
            sqlite3_bind_int64(g, 2, qint64(kTag | quint64(i)));
            sqlite3_bind_text(g, 3, groupNames.at(i).constData(), groupNames.at(i).size(), SQLITE_STATIC);
            sqlite3_bind_text(g, 4, "remark", -1, SQLITE_STATIC);
            sqlite3_bind_text(g, 5, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(g, 6, 1 + i % 3);
            sqlite3_step(g);
            sqlite3_reset(g);
        }
        sqlite3_finalize(g);
        bareExec(db, "COMMIT");
        sqlite3_close(db);
        sqlite3_open("bare.sqlite", &db);
        bareExec(db, "BEGIN");
        sqlite3_stmt *u = nullptr;
        sqlite3_prepare_v2(db, "replace into U values(?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &u, nullptr);
        for (int i = 0; i < kMembers; ++i) {
            sqlite3_bind_int64(u, 1, 1);
            sqlite3_bind_int64(u, 2, 1000 + i);
            sqlite3_bind_int64(u, 3, qint64(kTag | quint64(i % kGroups)));
            sqlite3_bind_int64(u, 4, 1 + i % 3);
            sqlite3_bind_text(u, 5, memberNames.at(i).constData(), memberNames.at(i).size(), SQLITE_STATIC);
            sqlite3_bind_text(u, 6, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(u, 7, "signature", -1, SQLITE_STATIC);
            sqlite3_bind_int64(u, 8, i % 8);
            sqlite3_bind_int64(u, 9, i % 2);
            sqlite3_step(u);
            sqlite3_reset(u);
        }
        sqlite3_finalize(u);
        bareExec(db, "COMMIT");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * (kGroups + kMembers));
}
}

BENCHMARK(BM_CacheSync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    // "/0" is the temporary folder, "/1" tmpfs.
    reporter.addPair("BM_CacheSync", "BM_BareInsert", "cache sync of 500 groups and 5000 members");
    return runWithRatios(&argc, argv, reporter);
}
