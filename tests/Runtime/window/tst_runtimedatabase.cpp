// A scene's runtime.db with generated journals beside it (missing, files,
// FIFOs, folders, devices, links to each): it is opened, at once, exactly
// when every journal is missing or a regular file, and a FIFO never holds
// the open, nor a query of the connection after a refusal.
#include "FolderListing.h"
#include "MainWin.h"
#include "NameSwapper.h"
#include "OpenFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

enum class Kind { Missing, File, Fifo, Folder, LinkToFifo, LinkToFile, LinkToNothing, LinkToDevice };
const char *const Suffixes[] = {"-journal", "-wal", "-shm"};

// The model: SQLite may look into a journal that is missing or a file.
bool opens(const QList<Kind> &journals)
{
    for (Kind k : journals) {
        if (k == Kind::Fifo || k == Kind::Folder || k == Kind::LinkToFifo || k == Kind::LinkToDevice)
            return false;
    }
    return true;
}

bool make(const QString &path, Kind kind, const QString &dir)
{
    const QByteArray p = QFile::encodeName(path);
    const QString spare = dir + QStringLiteral("/spare-") + QFileInfo(path).fileName();
    switch (kind) {
    case Kind::Missing: return true;
    case Kind::File: return QFile(path).open(QIODevice::WriteOnly);
    case Kind::Fifo: return ::mkfifo(p.constData(), 0600) == 0;
    case Kind::Folder: return QDir().mkpath(path);
    case Kind::LinkToFifo:
        return ::mkfifo(QFile::encodeName(spare).constData(), 0600) == 0 && QFile::link(spare, path);
    case Kind::LinkToFile: return QFile(spare).open(QIODevice::WriteOnly) && QFile::link(spare, path);
    case Kind::LinkToNothing: return QFile::link(spare, path);
    case Kind::LinkToDevice: return QFile::link(QStringLiteral("/dev/null"), path);
    }
    return false;
}

} // namespace

class TestRuntimeDatabase : public QObject
{
    Q_OBJECT

private slots:
    void journalsBesideIt();
    void swappedForALinkOutside();
    void longStepIsStoppedLongTableReadWhole();
};

void TestRuntimeDatabase::journalsBesideIt()
{
    QRandomGenerator random(70);
    int opened = 0, refused = 0;
    for (int round = 0; round < 80; ++round) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString db = dir.filePath(QStringLiteral("runtime.db"));
        {
            QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            w.setDatabaseName(db);
            QVERIFY(w.open());
            QSqlQuery q(w);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE users (id INTEGER, name TEXT)")));
            w.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        QList<Kind> journals;
        QStringList fifos;
        for (const char *suffix : Suffixes) {
            const Kind k = Kind(random.bounded(8));
            journals << k;
            const QString path = db + QLatin1String(suffix);
            QVERIFY(make(path, k, dir.path()));
            if (k == Kind::Fifo)
                fifos << path;
            if (k == Kind::LinkToFifo)
                fifos << dir.path() + QStringLiteral("/spare-runtime.db") + QLatin1String(suffix);
        }
        // Should the open block on a FIFO, a writer frees it after a few
        // seconds, and the test tells.
        std::atomic<bool> done{false};
        std::atomic<bool> freed{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 50 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done)
                return;
            freed = true;
            for (const QString &f : fifos) {
                const int fd = ::open(QFile::encodeName(f).constData(), O_RDWR | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        QElapsedTimer clock;
        clock.start();
        const bool open = openRuntimeDatabase(db);
        // The runtime's readers query the connection whether it opened or
        // not (which opens it again).
        QSqlQuery q;
        const bool read = q.exec(QStringLiteral("select id, name from users"));
        done = true;
        watchdog.join();
        closeRuntimeDatabase();
        QVERIFY2(!freed, "the open waited on a FIFO");
        QCOMPARE(open, opens(journals));
        QCOMPARE(read, opens(journals));
        (open ? opened : refused) += 1;
    }
    QVERIFY(opened > 5 && refused > 5);
}

// Another thread swaps the file's name for a link to a copy outside while
// the runtime opens and writes it: the runtime never holds the copy, and
// the copy never changes.
void TestRuntimeDatabase::swappedForALinkOutside()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString db = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/runtime.db");
    {
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        w.setDatabaseName(db);
        QVERIFY(w.open());
        QSqlQuery q(w);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE users (id INTEGER, name TEXT)")));
        w.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    const QString copy = QFileInfo(outside.path()).canonicalFilePath() + QStringLiteral("/runtime.db");
    QVERIFY(QFile::copy(db, copy));
    const QStringList before = FolderListing::of(outside.path());
    int opened = 0;
    long swaps = 0;
    {
        NameSwapper swapper(db, [copy](const QByteArray &at) {
            return ::symlink(QFile::encodeName(copy).constData(), at.constData()) == 0;
        });
        for (int round = 0; round < 150; ++round) {
            if (openRuntimeDatabase(db)) {
                ++opened;
                QSqlQuery q;
                q.exec(QStringLiteral("insert into users values (%1, 'written')").arg(round));
            }
            const QStringList held = OpenFiles::ofThisProcess();
            closeRuntimeDatabase();
            for (const QString &file : held)
                QVERIFY2(!file.startsWith(copy), qPrintable(file));
        }
        swaps = swapper.swaps();
    }
    QVERIFY(swaps > 0);
    QVERIFY(opened > 0);
    QCOMPARE(FolderListing::of(outside.path()), before);
}

// A step that gives no row for long (here a join of a table with itself
// three times, 125 million rows, seconds of work) is stopped at once; a table read
// row by row is read whole however long the reader takes between rows.
void TestRuntimeDatabase::longStepIsStoppedLongTableReadWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("runtime.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table users (id integer primary key, name text)")));
        QVERIFY(q.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where x < 500) "
                                      "insert into users select x, 'u' || x from c")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    QVERIFY(openRuntimeDatabase(path));
    {
        QSqlQuery q;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!q.exec(QStringLiteral("select count(*) from users a, users b, users c")));
        const qint64 took = clock.elapsed();
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("9"));
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));

        QVERIFY(q.exec(QStringLiteral("select id from users where id % 25 = 0 order by id")));
        int rows = 0;
        clock.restart();
        while (q.next()) {
            ++rows;
            QElapsedTimer between;
            between.start();
            while (between.elapsed() < 40)
                QThread::yieldCurrentThread();
        }
        QVERIFY2(q.lastError().type() == QSqlError::NoError, qPrintable(q.lastError().text()));
        QCOMPARE(rows, 20);
        QVERIFY(clock.elapsed() >= 800);
    }
    closeRuntimeDatabase();
}

QTEST_MAIN(TestRuntimeDatabase)
#include "tst_runtimedatabase.moc"
