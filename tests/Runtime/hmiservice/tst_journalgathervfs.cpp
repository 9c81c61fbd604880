// The file layer that gathers a rollback journal's writes: what it writes
// must read back through SQLite's own layer, a rollback must put every page
// back, and a process killed in the middle of a transaction whose pages were
// already written to the database must leave a journal that restores them.
#include "FolderListing.h"
#include "JournalGatherVfs.h"
#include "NameSwapper.h"
#include "OpenFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>

namespace {
const char *const ChildPath = "ORVO_GATHER_CHILD_PATH";
const char *const ChildRows = "ORVO_GATHER_CHILD_ROWS";

struct Db
{
    sqlite3 *handle = nullptr;
    ~Db() { sqlite3_close(handle); }
};

bool openGathered(const QString &path, Db *db)
{
    const QByteArray uri = JournalGatherVfs::uri(path).toUtf8();
    return sqlite3_open_v2(uri.constData(), &db->handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
}

bool openPlain(const QString &path, Db *db)
{
    const QByteArray name = path.toUtf8();
    return sqlite3_open_v2(name.constData(), &db->handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
}

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString text(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return result;
}

// Rows first..last-1: a number, its text and a blob of the given size whose
// bytes depend on the number, so any page put back wrongly shows.
bool insertRows(sqlite3 *db, int first, int last, int blobSize)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO t (n, s, b) VALUES (?, ?, ?)", -1, &st, nullptr) != SQLITE_OK)
        return false;
    QByteArray blob(blobSize, 0);
    bool ok = true;
    for (int n = first; n < last && ok; ++n) {
        for (int i = 0; i < blobSize; ++i)
            blob[i] = char((n * 31 + i) & 0xff);
        const QByteArray s = QByteArray::number(n);
        sqlite3_bind_int(st, 1, n);
        sqlite3_bind_text(st, 2, s.constData(), s.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 3, blob.constData(), blob.size(), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return ok;
}

// The rows 0, 1, 2 ... as insertRows wrote them, in order and each one
// intact: their count, or -1 at the first row that is missing or differs.
int verifiedRows(sqlite3 *db, int blobSize)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT n, s, b FROM t ORDER BY n", -1, &st, nullptr) != SQLITE_OK)
        return -1;
    int rows = 0;
    int rc;
    QByteArray blob(blobSize, 0);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < blobSize; ++i)
            blob[i] = char((rows * 31 + i) & 0xff);
        const QByteArray s(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
        const QByteArray b(static_cast<const char *>(sqlite3_column_blob(st, 2)), sqlite3_column_bytes(st, 2));
        if (sqlite3_column_int(st, 0) != rows || s != QByteArray::number(rows) || b != blob) {
            rows = -1;
            break;
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows >= 0 && rc == SQLITE_DONE ? rows : -1;
}

const char *const Schema = "CREATE TABLE IF NOT EXISTS t (n INTEGER PRIMARY KEY, s TEXT, b BLOB); "
                           "CREATE INDEX IF NOT EXISTS t_s ON t (s)";

// Commits the first rows, then, in a transaction of its own, inserts more
// until SQLite has had to write some of them to the file, and kills itself.
int runChild(const QString &path, int committed)
{
    Db db;
    if (!openGathered(path, &db))
        return 2;
    // A small cache: the open transaction spills pages to the file.
    if (!exec(db.handle, "PRAGMA synchronous = 0; PRAGMA cache_size = 10") || !exec(db.handle, Schema))
        return 3;
    if (!exec(db.handle, "BEGIN") || !insertRows(db.handle, 0, committed, 300) || !exec(db.handle, "COMMIT"))
        return 4;
    if (!exec(db.handle, "BEGIN") || !exec(db.handle, "UPDATE t SET b = zeroblob(300), s = 'x'")
        || !insertRows(db.handle, committed, committed + 2000, 300))
        return 5;
    std::printf("spilled\n");
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 6;
}
// The test table in a file opened through the layer, with the writer's
// synchronous setting and the given page cache.
bool openWithSchema(const QString &path, int cacheSize, Db *db)
{
    const QByteArray pragmas = QStringLiteral("PRAGMA synchronous = 0; PRAGMA cache_size = %1").arg(cacheSize).toUtf8();
    return openGathered(path, db) && exec(db->handle, pragmas.constData()) && exec(db->handle, Schema);
}

} // namespace

class TestJournalGatherVfs : public QObject
{
    Q_OBJECT
private slots:
    void readsBackThroughTheSystemLayer_data();
    void readsBackThroughTheSystemLayer();
    void rollbackPutsPagesBack_data();
    void rollbackPutsPagesBack();
    void killedMidTransactionLeavesCommittedRows();
    void confinedFileSwappedForALinkOutside();
};

void TestJournalGatherVfs::readsBackThroughTheSystemLayer_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("rowsPerCommit");
    QTest::addColumn<int>("blobSize");
    QTest::addColumn<int>("cacheSize");
    QTest::newRow("one row per commit") << QStringLiteral("plain") << 1 << 20 << 2000;
    QTest::newRow("hundreds of rows") << QStringLiteral("plain") << 300 << 100 << 2000;
    // More than the layer gathers at once: written past the buffer.
    QTest::newRow("journal beyond the gather limit") << QStringLiteral("plain") << 3000 << 400 << 2000;
    // Pages written to the file before the commit.
    QTest::newRow("small cache spills") << QStringLiteral("plain") << 1000 << 300 << 10;
    QTest::newRow("URI characters in the path") << QStringLiteral("a?b#c%d e&vfs=unix") << 50 << 50 << 2000;
}

void TestJournalGatherVfs::readsBackThroughTheSystemLayer()
{
    QFETCH(QString, folder);
    QFETCH(int, rowsPerCommit);
    QFETCH(int, blobSize);
    QFETCH(int, cacheSize);
    QVERIFY(!JournalGatherVfs::name().isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(folder));
    const QString path = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/log.db");
    const int commits = 4;
    {
        Db db;
        QVERIFY(openWithSchema(path, cacheSize, &db));
        QCOMPARE(text(db.handle, "PRAGMA journal_mode"), QStringLiteral("delete"));
        for (int c = 0; c < commits; ++c) {
            QVERIFY(exec(db.handle, "BEGIN"));
            QVERIFY(insertRows(db.handle, c * rowsPerCommit, (c + 1) * rowsPerCommit, blobSize));
            QVERIFY(exec(db.handle, "COMMIT"));
        }
        // The connection sees its own file the same way.
        QCOMPARE(verifiedRows(db.handle, blobSize), commits * rowsPerCommit);
    }
    // The file is where the path says, and no journal is left behind.
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    Db plain;
    QVERIFY(openPlain(path, &plain));
    QCOMPARE(text(plain.handle, "PRAGMA integrity_check"), QStringLiteral("ok"));
    QCOMPARE(verifiedRows(plain.handle, blobSize), commits * rowsPerCommit);
}

void TestJournalGatherVfs::rollbackPutsPagesBack_data()
{
    QTest::addColumn<int>("cacheSize");
    QTest::newRow("pages kept in the cache") << 2000;
    QTest::newRow("pages already in the file") << 10;
}

void TestJournalGatherVfs::rollbackPutsPagesBack()
{
    QFETCH(int, cacheSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/log.db");
    Db db;
    QVERIFY(openWithSchema(path, cacheSize, &db));
    QVERIFY(exec(db.handle, "BEGIN"));
    QVERIFY(insertRows(db.handle, 0, 500, 300));
    QVERIFY(exec(db.handle, "COMMIT"));
    QCOMPARE(verifiedRows(db.handle, 300), 500);

    QVERIFY(exec(db.handle, "BEGIN"));
    QVERIFY(exec(db.handle, "UPDATE t SET b = zeroblob(300), s = 'x'"));
    QVERIFY(insertRows(db.handle, 500, 2500, 300));
    QVERIFY(exec(db.handle, "DELETE FROM t WHERE n % 3 = 0"));
    QVERIFY(exec(db.handle, "ROLLBACK"));
    QCOMPARE(verifiedRows(db.handle, 300), 500);
    QCOMPARE(text(db.handle, "PRAGMA integrity_check"), QStringLiteral("ok"));

    Db plain;
    QVERIFY(openPlain(path, &plain));
    QCOMPARE(verifiedRows(plain.handle, 300), 500);
}

void TestJournalGatherVfs::killedMidTransactionLeavesCommittedRows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/log.db");
    for (const int committed : {1, 700}) {
        QFile::remove(path);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildPath), path);
        env.insert(QString::fromLatin1(ChildRows), QString::number(committed));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(child.readAllStandardOutput().contains("spilled"));
        // The open transaction's pages reached the file before the kill.
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));

        Db plain;
        QVERIFY(openPlain(path, &plain));
        QCOMPARE(text(plain.handle, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(verifiedRows(plain.handle, 300), committed);
    }
}

// A file of a confined connection whose name another thread swaps for a
// link to a copy outside while it is opened and written: SQLite never holds
// the copy, and the copy never changes.
void TestJournalGatherVfs::confinedFileSwappedForALinkOutside()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir(root).mkdir(QStringLiteral("Logs")));
    const QString path = root + QStringLiteral("/Logs/historicaldata.db");
    {
        Db db;
        QVERIFY(openGathered(path, &db));
        QVERIFY(exec(db.handle, Schema));
    }
    const QString copy = QFileInfo(outside.path()).canonicalFilePath() + QStringLiteral("/historicaldata.db");
    QVERIFY(QFile::copy(path, copy));
    const QStringList before = FolderListing::of(outside.path());
    const QByteArray uri = JournalGatherVfs::uri(path, root).toUtf8();
    int opened = 0;
    long swaps = 0;
    {
        NameSwapper swapper(path, [copy](const QByteArray &at) {
            return ::symlink(QFile::encodeName(copy).constData(), at.constData()) == 0;
        });
        for (int round = 0; round < 150; ++round) {
            Db db;
            if (sqlite3_open_v2(uri.constData(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr)
                    == SQLITE_OK
                && insertRows(db.handle, 1000 + round, 1001 + round, 16))
                ++opened;
            const QStringList held = OpenFiles::ofThisProcess();
            for (const QString &file : held)
                QVERIFY2(!file.startsWith(copy), qPrintable(file));
        }
        swaps = swapper.swaps();
    }
    QVERIFY(swaps > 0);
    QVERIFY(opened > 0);
    QCOMPARE(FolderListing::of(outside.path()), before);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray path = qgetenv(ChildPath);
    if (!path.isEmpty())
        return runChild(QString::fromLocal8Bit(path), qEnvironmentVariableIntValue(ChildRows));
    TestJournalGatherVfs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journalgathervfs.moc"
