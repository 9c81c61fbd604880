#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "CachedSql.h"
#include "CppSQLite3Query.h"
#include "FaultingVfs.h"
#include "LocalDBOperator.h"
#include "MemoryTempDir.h"
#include "TestSeed.h"

// The local cache while another program holds its file locked: no call
// waits for that program, readers see the file as it was, and every write
// reaches the file once the lock is gone, whole and in the order made.
namespace {

const char *const kFile = "HistoryInfo.sqlite";

// A value of each kind SQLite stores, with the form quote() gives it.
struct Val {
    enum Type { Null, Int, Real, Text, Blob } type = Null;
    qint64 i = 0;
    double r = 0;
    QString t;
    QByteArray b;

    QVariant variant() const
    {
        switch (type) {
        case Int: return QVariant(qlonglong(i));
        case Real: return QVariant(r);
        case Text: return QVariant(t);
        case Blob: return QVariant(b);
        case Null: break;
        }
        return QVariant();
    }
    QString quoted() const
    {
        switch (type) {
        case Int: return QString::number(i);
        case Real: return QString::number(r, 'f', 2);
        case Text: return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        case Blob: return QStringLiteral("X'") + QString::fromLatin1(b.toHex().toUpper()) + QLatin1Char('\'');
        case Null: break;
        }
        return QStringLiteral("NULL");
    }
};

struct Op {
    enum Kind { Put, Erase, Txn, Create, Drop, Read, Lock, Unlock, Retry, Events } kind = Read;
    int key = 0;
    Val val;
    bool cached = false;   // through a compiled statement and SqlArgs
    char table = 'a';
    bool exclusive = true; // Lock: BEGIN EXCLUSIVE, or BEGIN IMMEDIATE with a write
    std::vector<Op> inner; // Txn: its puts and erases
    int failAt = -1;       // Txn: a failing statement before inner[failAt]
};

Val randomVal(QRandomGenerator &rng)
{
    Val v;
    v.type = Val::Type(rng.bounded(5));
    v.i = qint64(rng.generate64()) >> rng.bounded(64);
    // Quarters print exactly.
    v.r = double(int(rng.bounded(4000)) - 2000) / 4;
    static const QStringList texts{QStringLiteral("plain"), QStringLiteral("it's"), QStringLiteral("\u6d88\u606f"),
                                   QStringLiteral(""), QStringLiteral("a;drop table t;--")};
    v.t = texts.at(rng.bounded(texts.size()));
    v.b = QByteArray::number(rng.generate(), 16) + QByteArray(1, '\0');
    return v;
}

Op randomWrite(QRandomGenerator &rng)
{
    Op op;
    op.kind = rng.bounded(3) == 0 ? Op::Erase : Op::Put;
    op.key = rng.bounded(12);
    op.val = randomVal(rng);
    op.cached = rng.bounded(2) == 0;
    return op;
}

// A run: writes of every form, reads, and another program's lock taken and
// let go. The lock is let go at the end.
std::vector<Op> generate(quint32 seed, bool withEvents)
{
    QRandomGenerator rng(seed);
    std::vector<Op> ops;
    bool locked = false;
    const int n = rng.bounded(120, 240);
    for (int i = 0; i < n; ++i) {
        const int what = rng.bounded(100);
        Op op;
        if (what < 35) {
            op = randomWrite(rng);
        } else if (what < 50) {
            op.kind = Op::Txn;
            for (int k = 0, m = rng.bounded(1, 5); k < m; ++k)
                op.inner.push_back(randomWrite(rng));
            if (rng.bounded(5) == 0)
                op.failAt = rng.bounded(int(op.inner.size()) + 1);
        } else if (what < 56) {
            op.kind = rng.bounded(2) ? Op::Create : Op::Drop;
            op.table = char('a' + rng.bounded(3));
        } else if (what < 76) {
            op.kind = Op::Read;
        } else if (what < 86) {
            op.kind = locked ? Op::Unlock : Op::Lock;
            op.exclusive = rng.bounded(3) != 0;
            locked = !locked;
        } else if (what < 93) {
            op.kind = Op::Retry;
        } else {
            op.kind = withEvents ? Op::Events : Op::Retry;
        }
        ops.push_back(op);
    }
    if (locked) {
        Op op;
        op.kind = Op::Unlock;
        ops.push_back(op);
    }
    return ops;
}

// The model: the rows of t and the tables t* as the file must hold them
// after each write in turn.
struct State {
    QMap<int, QString> rows;
    QSet<QChar> tables;
    QString text() const
    {
        QStringList parts;
        for (auto it = rows.begin(); it != rows.end(); ++it)
            parts << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
        QStringList names;
        for (QChar c : tables)
            names << QString(c);
        names.sort();
        return parts.join(QLatin1Char(',')) + QLatin1Char('|') + names.join(QLatin1Char(','));
    }
};

void applyWrite(const Op &op, State &s)
{
    if (op.kind == Op::Put)
        s.rows[op.key] = op.val.quoted();
    else
        s.rows.remove(op.key);
}

// Every state the file may show, the first before any write.
std::vector<QString> snapshots(const std::vector<Op> &ops)
{
    State s;
    std::vector<QString> out{s.text()};
    for (const Op &op : ops) {
        switch (op.kind) {
        case Op::Put:
        case Op::Erase: applyWrite(op, s); break;
        case Op::Txn:
            if (op.failAt < 0)
                for (const Op &w : op.inner)
                    applyWrite(w, s);
            break;
        case Op::Create: s.tables.insert(QChar::fromLatin1(op.table)); break;
        case Op::Drop: s.tables.remove(QChar::fromLatin1(op.table)); break;
        default: continue;
        }
        out.push_back(s.text());
    }
    return out;
}

bool isWrite(const Op &op)
{
    return op.kind == Op::Put || op.kind == Op::Erase || op.kind == Op::Txn || op.kind == Op::Create
        || op.kind == Op::Drop;
}

LocalDBOperator *db() { return LocalDBOperator::getInstance(); }

int write(const Op &op, bool inTransaction)
{
    static const CachedSql put(QStringLiteral("replace into t values(?, ?)"));
    static const CachedSql erase(QStringLiteral("delete from t where k = ?"));
    const QString putText = QStringLiteral("replace into t values(?, ?)");
    const QString eraseText = QStringLiteral("delete from t where k = ?");
    if (op.kind == Op::Erase) {
        if (op.cached)
            return inTransaction ? db()->execInTransaction(erase, {op.key}) : db()->execDML(erase, {op.key});
        return inTransaction ? db()->execInTransaction(eraseText, {op.key}) : db()->deleteData(eraseText, {op.key});
    }
    if (!op.cached)
        return inTransaction ? db()->execInTransaction(putText, {op.key, op.val.variant()})
                             : db()->insertData(putText, {op.key, op.val.variant()});
    const Val &v = op.val;
    const auto run = [&](SqlArgs args) {
        return inTransaction ? db()->execInTransaction(put, args) : db()->execDML(put, args);
    };
    switch (v.type) {
    case Val::Int: return run({op.key, v.i});
    case Val::Real: return run({op.key, v.r});
    case Val::Text: return run({op.key, v.t});
    case Val::Blob: return run({op.key, v.b});
    case Val::Null: break;
    }
    return run({op.key, nullptr});
}

// Runs one write; the outcome a caller is told, checked when the write did
// not wait: statements give a count, a transaction's commit 1, or 0 when
// one of its statements failed.
QString runWrite(const Op &op)
{
    const int waitingBefore = db()->waitingWrites();
    switch (op.kind) {
    case Op::Put:
    case Op::Erase: {
        const int changed = write(op, false);
        if (changed < 0)
            return QStringLiteral("a write gave %1").arg(changed);
        return QString();
    }
    case Op::Txn: {
        if (db()->beginTransaction() != 1)
            return QStringLiteral("the transaction did not begin");
        for (int i = 0; i < int(op.inner.size()); ++i) {
            if (i == op.failAt)
                db()->execInTransaction(QStringLiteral("insert into no_such_table values (1)"));
            write(op.inner[size_t(i)], true);
        }
        if (op.failAt == int(op.inner.size()))
            db()->execInTransaction(QStringLiteral("insert into no_such_table values (1)"));
        const int committed = db()->commitTransaction();
        const bool waited = db()->waitingWrites() > waitingBefore;
        const int expected = waited || op.failAt < 0 ? 1 : 0;
        if (committed != expected)
            return QStringLiteral("commit gave %1, not %2").arg(committed).arg(expected);
        return QString();
    }
    case Op::Create:
        db()->createTable(QStringLiteral("create table t%1 (x)").arg(QChar::fromLatin1(op.table)),
                          QStringLiteral("t%1").arg(QChar::fromLatin1(op.table)));
        return QString();
    case Op::Drop:
        if (db()->execDML(QStringLiteral("drop table if exists t%1").arg(QChar::fromLatin1(op.table))) < 0)
            return QStringLiteral("the drop failed");
        return QString();
    default: break;
    }
    return QString();
}

// What the cache shows, read through the operator as the lists read it.
QString readBack()
{
    State s;
    CppSQLite3Query q;
    if (db()->execQuery(QStringLiteral("select k, quote(v) from t order by k"), q)) {
        while (!q.eof()) {
            const QString value = LocalDBOperator::columnText(q, 1);
            bool real = false;
            const double r = value.toDouble(&real);
            // Reals: quote() gives as many digits as it needs.
            s.rows[int(LocalDBOperator::columnInt64(q, 0))]
                = real && value.contains(QLatin1Char('.')) ? QString::number(r, 'f', 2) : value;
            LocalDBOperator::nextRow(q);
        }
        q.finalize();
        db()->finishQuery();
    } else {
        return QStringLiteral("(the read failed)");
    }
    if (db()->execQuery(QStringLiteral("select name from sqlite_master where type = 'table' and name glob 't?'"), q)) {
        while (!q.eof()) {
            s.tables.insert(LocalDBOperator::columnText(q, 0).at(1));
            LocalDBOperator::nextRow(q);
        }
        q.finalize();
        db()->finishQuery();
    }
    return s.text();
}

// Where in the snapshots a read stands: the first at or after `from` that
// it equals, or -1.
int placeOf(const std::vector<QString> &states, const QString &read, int from, int to)
{
    for (int j = from; j <= to && j < int(states.size()); ++j)
        if (states[size_t(j)] == read)
            return j;
    return -1;
}

void makeTable()
{
    db()->createTable(QStringLiteral("create table t (k INTEGER PRIMARY KEY, v)"), QStringLiteral("t"));
}

// The other program: takes and lets go of the lock on the file as told,
// one letter a line on its standard input, and answers each. A lock it is
// not told to let go of within holdMs it lets go of by itself, so that a
// cache that waits for it fails by its bound instead of hanging.
int holdAsTold(const char *file, int holdMs)
{
    sqlite3 *other = nullptr;
    if (sqlite3_open_v2(file, &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    sqlite3_busy_timeout(other, 30000);
    std::string pending;
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const bool holding = !sqlite3_get_autocommit(other);
        const int ready = ::poll(&in, 1, holding ? holdMs : -1);
        if (ready == 0) {
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            continue;
        }
        char c = 0;
        if (ready < 0 || ::read(STDIN_FILENO, &c, 1) != 1)
            break;
        if (c != '\n') {
            pending += c;
            continue;
        }
        const char what = pending.empty() ? 'q' : pending[0];
        pending.clear();
        const char *sql = what == 'x' ? "BEGIN EXCLUSIVE"
            : what == 'i' ? "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS other_writer(x); "
                            "INSERT INTO other_writer VALUES (1)"
            : what == 'r' ? "COMMIT"
                          : nullptr;
        if (!sql)
            break;
        // Let go of already, by itself.
        const bool done = what == 'r' && sqlite3_get_autocommit(other);
        const int rc = done ? SQLITE_OK : sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
        std::printf("%s\n", rc == SQLITE_OK ? "done" : sqlite3_errmsg(other));
        std::fflush(stdout);
    }
    sqlite3_close(other);
    return 0;
}

// The run of one seed in a process of its own, killed by the file layer at
// its nth write, sync or unlink. The other program is a second connection
// here, which locks the file as another process would. It prints how many
// writes the file holds for sure, each time that grows.
int runUntilKilled(const QString &dir, quint32 seed, int killAt)
{
    FaultingVfs::install();
    if (!QDir::setCurrent(dir))
        return 3;
    makeTable();
    if (db()->waitingWrites() != 0)
        return 4;
    sqlite3 *other = nullptr;
    if (sqlite3_open_v2(kFile, &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 5;
    std::printf("written 0\n");
    std::fflush(stdout);
    FaultingVfs::killAt(killAt);
    int made = 0;
    for (const Op &op : generate(seed, false)) {
        if (isWrite(op)) {
            if (!runWrite(op).isEmpty())
                return 6;
            ++made;
        } else if (op.kind == Op::Lock) {
            if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                return 7;
        } else if (op.kind == Op::Unlock) {
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        } else if (op.kind == Op::Retry) {
            db()->writeWaiting();
        }
        if (isWrite(op) && db()->waitingWrites() == 0) {
            std::printf("written %d\n", made);
            std::fflush(stdout);
        }
    }
    if (!db()->writeWaiting())
        return 8;
    std::printf("written %d\nend\n", made);
    std::fflush(stdout);
    sqlite3_close(other);
    return 0;
}

} // namespace

class tst_CacheLockedElsewhere : public QObject
{
    Q_OBJECT
    // Order is checked, not the disk: the file lives in memory.
    QString m_template = memoryTempTemplate(QStringLiteral("tst_CacheLockedElsewhere"));
    QString m_oldCwd;

private slots:
    void init() { m_oldCwd = QDir::currentPath(); }
    void cleanup()
    {
        QDir::setCurrent(m_oldCwd);
        QCOMPARE(db()->holdCount(), 0);
    }

    // Generated runs against the model: while the other program holds the
    // lock no call waits for it, a read shows the file after some of the
    // writes made so far, never fewer than an earlier read, and once the
    // lock is gone the event loop writes the rest, so the file shows them all.
    void writesWaitAndReachTheFileInOrder()
    {
        const quint32 seed = testSeed();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            // The failing statements the runs make on purpose.
            if (!text.contains(QLatin1String("no_such_table")) && !text.startsWith(QLatin1String("local cache: another"))
                && !text.startsWith(QLatin1String("local cache: the writes")))
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const qint64 bound = qint64(2000 * qMax(1.0, qEnvironmentVariable("ORVO_TEST_TIMEOUT_FACTOR").toDouble()));
        for (int run = 0; run < 12; ++run) {
            QTemporaryDir dir(m_template);
            QVERIFY(dir.isValid());
            QVERIFY(QDir::setCurrent(dir.path()));
            makeTable();
            QProcess holder;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ORVO_HOLD_CACHE"), dir.filePath(QLatin1String(kFile)));
            env.insert(QStringLiteral("ORVO_HOLD_MS"), QString::number(2 * bound));
            holder.setProcessEnvironment(env);
            holder.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(holder.waitForStarted(30000));
            const auto tell = [&holder](const char *what) {
                holder.write(what);
                while (!holder.canReadLine() && holder.state() == QProcess::Running)
                    holder.waitForReadyRead(1000);
                return QString::fromUtf8(holder.readLine()).trimmed();
            };
            const std::vector<Op> ops = generate(seed + quint32(run), true);
            const std::vector<QString> states = snapshots(ops);
            int made = 0;
            int seen = 0;
            bool locked = false;
            qint64 longest = 0;
            QString longestWhat;
            int waitedAtAll = 0;
            for (size_t i = 0; i < ops.size(); ++i) {
                const Op &op = ops[i];
                const QString where = QStringLiteral("seed %1 run %2 op %3").arg(seed).arg(run).arg(i);
                QElapsedTimer clock;
                clock.start();
                if (isWrite(op)) {
                    const QString wrong = runWrite(op);
                    QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + wrong));
                    ++made;
                } else if (op.kind == Op::Read) {
                    const QString read = readBack();
                    const int at = placeOf(states, read, seen, made);
                    QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1: read %2 after %3 writes, %4 seen before")
                                                     .arg(where, read).arg(made).arg(seen)));
                    seen = at;
                    if (!locked && db()->waitingWrites() == 0)
                        QCOMPARE(read, states[size_t(made)]);
                } else if (op.kind == Op::Lock) {
                    QCOMPARE(tell(op.exclusive ? "x\n" : "i\n"), QStringLiteral("done"));
                    locked = true;
                    continue;
                } else if (op.kind == Op::Unlock) {
                    QCOMPARE(tell("r\n"), QStringLiteral("done"));
                    locked = false;
                    continue;
                } else if (op.kind == Op::Retry) {
                    db()->writeWaiting();
                } else {
                    QCoreApplication::processEvents();
                }
                waitedAtAll = qMax(waitedAtAll, db()->waitingWrites());
                if (locked && clock.elapsed() > longest) {
                    longest = clock.elapsed();
                    longestWhat = where;
                }
            }
            // The event loop writes what waits, with nothing else asking.
            QTRY_COMPARE_WITH_TIMEOUT(db()->waitingWrites(), 0, 30000);
            QCOMPARE(readBack(), states.back());
            QVERIFY2(longest < bound, qPrintable(QStringLiteral("%1 ms at %2").arg(longest).arg(longestWhat)));
            holder.write("q\n");
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(30000));
            qInfo("run %d: %d writes, at most %d waited at once, longest call under the lock %lld ms", run, made,
                  waitedAtAll, longest);
        }
    }

    // A write past what may wait is refused and said, not kept.
    void whatWaitsIsBounded()
    {
        QTemporaryDir dir(m_template);
        QVERIFY(QDir::setCurrent(dir.path()));
        makeTable();
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open_v2(kFile, &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        auto close = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const QString big(256 * 1024, QLatin1Char('w'));
        QTest::ignoreMessage(QtWarningMsg, "local cache: another program holds the file; writes wait until it lets go");
        int kept = 0;
        int refused = 0;
        const int tries = int(LocalDBOperator::MaxWaitingBytes / (2 * big.size())) + 8;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^local cache: a write was refused")));
        for (int i = 0; i < tries && refused == 0; ++i) {
            const int changed = db()->insertData(QStringLiteral("replace into t values(?, ?)"), {i, big});
            (changed == 0 ? kept : refused) += 1;
        }
        QCOMPARE(refused, 1);
        QCOMPARE(db()->waitingWrites(), kept);
        // 32 MiB of text at two bytes a character: 64 of these, less what
        // each costs beside its text.
        QVERIFY2(kept >= 60 && kept < 64, qPrintable(QString::number(kept)));
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(db()->writeWaiting());
        CppSQLite3Query q;
        QVERIFY(db()->execQuery(QStringLiteral("select count(*) from t"), q));
        QCOMPARE(int(LocalDBOperator::columnInt64(q, 0)), kept);
        q.finalize();
        db()->finishQuery();
    }

    // Killed at every write, sync and unlink of a run: the file opens whole
    // and holds the writes in the order made, at least all that were
    // written for sure before the kill.
    void killedAtEveryCallKeepsAPrefix()
    {
        const quint32 seed = testSeed();
        const std::vector<QString> states = snapshots(generate(seed, false));
        int killAt = 1;
        for (;; ++killAt) {
            QTemporaryDir dir(m_template);
            QVERIFY(dir.isValid());
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--run-until-killed"), dir.path(), QString::number(seed), QString::number(killAt)});
            QVERIFY(child.waitForFinished(60000));
            const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
            int written = -1;
            bool ended = false;
            for (const QByteArray &line : lines) {
                if (line.startsWith("written "))
                    written = line.mid(8).toInt();
                ended = ended || line == "end";
            }
            const QString where = QStringLiteral("seed %1, killed at call %2").arg(seed).arg(killAt);
            QVERIFY2(written >= 0, qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(child.readAllStandardError())));
            if (child.exitStatus() == QProcess::NormalExit) {
                QVERIFY2(child.exitCode() == 0 && ended, qPrintable(where + QStringLiteral(": exit ") + QString::number(child.exitCode())));
            }
            QVERIFY(QDir::setCurrent(dir.path()));
            sqlite3 *check = nullptr;
            QCOMPARE(sqlite3_open_v2(kFile, &check, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            sqlite3_stmt *st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(check, "pragma integrity_check", -1, &st, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            const QString integrity = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            sqlite3_close(check);
            QVERIFY2(integrity == QLatin1String("ok"), qPrintable(where + QStringLiteral(": ") + integrity));
            const QString read = readBack();
            const int at = placeOf(states, read, written, int(states.size()) - 1);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1: the file shows %2, %3 writes were sure").arg(where, read).arg(written)));
            QDir::setCurrent(m_oldCwd);
            QCOMPARE(db()->holdCount(), 0);
            if (ended)
                break;
        }
        qInfo("seed %u: killed at each of %d calls", seed, killAt - 1);
        QVERIFY(killAt > 20);
    }
};

int main(int argc, char **argv)
{
    const QByteArray holdFile = qgetenv("ORVO_HOLD_CACHE");
    if (!holdFile.isEmpty())
        return holdAsTold(holdFile.constData(), qEnvironmentVariableIntValue("ORVO_HOLD_MS"));
    if (argc == 5 && qstrcmp(argv[1], "--run-until-killed") == 0) {
        QCoreApplication app(argc, argv);
        return runUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toUInt(),
                              QByteArray(argv[4]).toInt());
    }
    QCoreApplication app(argc, argv);
    tst_CacheLockedElsewhere test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CacheLockedElsewhere.moc"
