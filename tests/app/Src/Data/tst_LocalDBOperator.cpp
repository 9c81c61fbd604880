/*
 * Exercises the SQLite wrapper classes and, on top of them, the shared LocalDBOperator that opens
 * HistoryInfo.sqlite in the current directory. The operator counts holds: a query or transaction
 * takes one, finishQuery or the commit gives it back, and the file closes with the last. Each case
 * gets a fresh temporary directory, and cleanup insists on no holds and a closed file. The failure
 * cases check that errors come back as return values and leave the operator usable. The program
 * also has a second role: started with a special argument it is the child process that exits while
 * a background commit is running.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "CppSQLite3DB.h"
#include "CppSQLite3Exception.h"
#include "LocalDBOperator.h"

class tst_LocalDBOperator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wrapperRoundTrip();
    void wrapperReportsFailures();
    void createsFileOwnerOnly();
    void createTableOnlyWhenMissing();
    void boundValuesReadBackExactly_data();
    void boundValuesReadBackExactly();
    void queryHoldsConnection();
    void transactionClosesFile();
    void failedStatementInTransactionRollsBack();
    void failedQueryKeepsNoHold();
    void readOnlyFileIsContained();
    void corruptFileIsContained();
    void unopenableFileIsContained();
    void escapeDoublesQuotes();
    void cachedStatementBindsNativeValues();
    void cachedStatementFailuresAreContained();
    void cachedTextsKeptPerPlaceholder_data();
    void cachedTextsKeptPerPlaceholder();
    void backgroundCommit_data();
    void backgroundCommit();
    void backgroundCommitOutlivesTheApplication();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
    LocalDBOperator *db() { return LocalDBOperator::getInstance(); }
    // The primary key matters: several cases insert the same [a] twice to make a statement fail.
    void makeTable()
    {
        db()->createTable(QStringLiteral("create table T ([a] INTEGER, [b] TEXT, PRIMARY KEY([a]))"),
                          QStringLiteral("T"));
    }
    // Gives -1 when the query fails, so a missing table is not mistaken for an empty one. It ends
    // its own query, finalizing before finishQuery, and so leaves the hold count as it found it.
    int rowCount()
    {
        CppSQLite3Query q;
        int n = -1;
        if (db()->execQuery(QStringLiteral("select count(*) from T"), q))
            n = int(LocalDBOperator::columnInt64(q, 0));
        q.finalize();
        db()->finishQuery();
        return n;
    }
};

void tst_LocalDBOperator::init()
{
    m_oldCwd = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_LocalDBOperator::cleanup()
{
    QCOMPARE(db()->holdCount(), 0);
    // An open database would still be using the folder that is deleted below.
    QVERIFY(!db()->isOpen());
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
    m_dir = nullptr;
}

void tst_LocalDBOperator::wrapperRoundTrip()
{
    CppSQLite3DB d;
    d.open("w.sqlite");
    QVERIFY(!d.tableExists("x"));
    d.execDML("create table x (k INTEGER, v TEXT)");
    QVERIFY(d.tableExists("x"));
    CppSQLite3Statement st = d.compileStatement("insert into x values(?, ?)");
    // Placeholders are counted from 1, but result fields from 0: the text bound at 2 is read as
    // fieldValue(1).
    st.bind(1, 7LL);
    st.bind(2, std::string("seven"));
    QCOMPARE(st.execDML(), 1);
    // SQLite refuses new bindings on a statement that has been run until it is reset.
    st.reset();
    st.bind(1, 8LL);
    st.bindNull(2);
    QCOMPARE(st.execDML(), 1);
    st.finalize();

    CppSQLite3Query q = d.execQuery("select * from x order by k");
    QVERIFY(!q.eof());
    QCOMPARE(QByteArray(q.fieldValue(1)), QByteArray("seven"));
    CppSQLite3Query moved;
    // Afterwards q counts as finished and moved stands on the same row, so the statement has one
    // owner and is finalized once.
    moved = q; // moves the running statement
    QVERIFY(q.eof());
    moved.nextRow();
    QVERIFY(!moved.eof());
    // A NULL field is a null pointer, not an empty string; check before building text from it.
    QVERIFY(moved.fieldValue(1) == nullptr);
    QCOMPARE(moved.getInt64Field(0), 8LL);
    // Closing with a live query fails and keeps the connection.
    QVERIFY_EXCEPTION_THROWN(d.close(), CppSQLite3Exception);
    QVERIFY(d.isOpen());
    moved.finalize();

    // The table holds its rows in memory and keeps no statement alive, so rows can be picked by
    // number and the close below succeeds while t still exists.
    CppSQLite3Table t = d.getTable("select * from x order by k");
    QCOMPARE(t.numRows(), 2);
    t.setRow(1);
    QVERIFY(t.fieldIsNull(1));
    QCOMPARE(t.getInt64Field(0), 8LL);
    d.close();
    QVERIFY(!d.isOpen());
}

void tst_LocalDBOperator::wrapperReportsFailures()
{
    CppSQLite3DB d;
    // Without a connection the error code is the wrapper's own, CPPSQLITE_ERROR; after open it is
    // the one from SQLite.
    try {
        d.execDML("select 1");
        QFAIL("no exception without a connection");
    } catch (const CppSQLite3Exception &e) {
        QCOMPARE(e.errorCode(), int(CPPSQLITE_ERROR));
    }
    d.open("w.sqlite");
    try {
        d.execDML("not sql at all");
        QFAIL("no exception for bad SQL");
    } catch (const CppSQLite3Exception &e) {
        QCOMPARE(e.errorCode(), 1); // SQLITE_ERROR
        QVERIFY(QByteArray(e.errorMessage()).contains("syntax error"));
    }
    d.close();
}

void tst_LocalDBOperator::createsFileOwnerOnly()
{
    QVERIFY(!QFileInfo::exists(QStringLiteral("HistoryInfo.sqlite")));
    // Getting the instance does not create the file; the first call that needs the database does.
    makeTable();
    QFileInfo fi(QStringLiteral("HistoryInfo.sqlite"));
    QVERIFY(fi.exists());
#ifdef Q_OS_UNIX
    const auto p = fi.permissions();
    QVERIFY(p & QFile::ReadOwner);
    QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
#endif
}

void tst_LocalDBOperator::createTableOnlyWhenMissing()
{
    makeTable();
    QCOMPARE(db()->insertData(QStringLiteral("insert into T values(?, ?)"), {1, QStringLiteral("x")}), 1);
    // A second create with a different layout runs nothing: the row stays.
    QCOMPARE(db()->createTable(QStringLiteral("create table T ([z] TEXT)"), QStringLiteral("T")), 1);
    QCOMPARE(rowCount(), 1);
}

void tst_LocalDBOperator::boundValuesReadBackExactly_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("quote and percent") << QStringLiteral("it's 50%") << QStringLiteral("100%");
    // Text with place markers would be changed if the SQL were assembled with QString::arg.
    QTest::newRow("placeholder-like") << QStringLiteral("%2") << QStringLiteral("%1 %3");
    QTest::newRow("sql-like") << QStringLiteral("'); drop table T; --") << QStringLiteral("\"q\"");
    // The null second text is read back as an empty one; QCOMPARE treats null and empty QStrings
    // as equal.
    QTest::newRow("unicode") << QStringLiteral("组名 ä") << QString();
}

void tst_LocalDBOperator::boundValuesReadBackExactly()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    makeTable();
    QCOMPARE(db()->insertData(QStringLiteral("insert into T values(?, ?)"), {1, first}), 1);
    QCOMPARE(db()->insertData(QStringLiteral("insert into T values(?, ?)"), {2, second}), 1);
    CppSQLite3Query q;
    QVERIFY(db()->execQuery(QStringLiteral("select * from T where [a] >= ? order by [a]"), q, {1}));
    QVERIFY(!q.eof());
    QCOMPARE(LocalDBOperator::columnText(q, 1), first);
    QVERIFY(LocalDBOperator::nextRow(q));
    QCOMPARE(LocalDBOperator::columnText(q, 1), second);
    QVERIFY(!LocalDBOperator::nextRow(q));
    q.finalize();
    db()->finishQuery();
    QCOMPARE(rowCount(), 2);
}

void tst_LocalDBOperator::queryHoldsConnection()
{
    makeTable();
    CppSQLite3Query q;
    // execQuery keeps its hold after it returns, since the rows are still to be read. The insert
    // below takes and gives back its own, so the file has to stay open until finishQuery.
    QVERIFY(db()->execQuery(QStringLiteral("select * from T"), q));
    QCOMPARE(db()->holdCount(), 1);
    QCOMPARE(db()->execDML(QStringLiteral("insert into T values(5, 'v')")), 1);
    QVERIFY(db()->isOpen());
    // Finalize first: finishQuery drops the last hold and closes the file, which fails while a
    // statement is live.
    q.finalize();
    QCOMPARE(db()->finishQuery(), 1);
    QVERIFY(!db()->isOpen());
}

void tst_LocalDBOperator::transactionClosesFile()
{
    makeTable();
    // The hold taken here lasts until commitTransaction, so the ten inserts share one connection.
    QCOMPARE(db()->beginTransaction(), 1);
    QVERIFY(db()->isOpen());
    for (int i = 0; i < 10; ++i)
        QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(?, ?)"), {i, QStringLiteral("r")}), 1);
    QCOMPARE(db()->commitTransaction(), 1);
    QCOMPARE(db()->holdCount(), 0);
    QVERIFY(!db()->isOpen());
    QCOMPARE(rowCount(), 10);
}

void tst_LocalDBOperator::failedStatementInTransactionRollsBack()
{
    makeTable();
    QCOMPARE(db()->insertData(QStringLiteral("insert into T values(1, 'old')")), 1);
    QCOMPARE(db()->beginTransaction(), 1);
    // The delete is part of the batch, so the rollback has to bring the row "old" back.
    QCOMPARE(db()->execInTransaction(QStringLiteral("delete from T")), 1);
    QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(2, 'a')")), 1);
    // Duplicate key: fails, the whole batch goes.
    QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(2, 'b')")), -1);
    QVERIFY(db()->transactionFailed());
    QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(3, 'c')")), -1);
    // After the failure the transaction is still formally open and keeps its hold.
    // commitTransaction must be called even so; it answers 0 and gives the hold back.
    QCOMPARE(db()->holdCount(), 1);
    QCOMPARE(db()->commitTransaction(), 0);
    QCOMPARE(db()->holdCount(), 0);
    CppSQLite3Query q;
    QVERIFY(db()->execQuery(QStringLiteral("select [b] from T"), q));
    QCOMPARE(LocalDBOperator::columnText(q, 0), QStringLiteral("old"));
    QVERIFY(!LocalDBOperator::nextRow(q));
    q.finalize();
    db()->finishQuery();
    // Outside a transaction nothing runs.
    QCOMPARE(db()->execInTransaction(QStringLiteral("delete from T")), -1);
    QCOMPARE(rowCount(), 1);
}

void tst_LocalDBOperator::failedQueryKeepsNoHold()
{
    makeTable();
    CppSQLite3Query q;
    QVERIFY(!db()->execQuery(QStringLiteral("select * from NoSuchTable"), q));
    QVERIFY(q.eof());
    QCOMPARE(db()->holdCount(), 0);
    // A caller may call finishQuery without knowing whether the query worked: with no hold to give
    // back it answers 1 and the count stays at 0.
    QCOMPARE(db()->finishQuery(), 1);
    QCOMPARE(db()->holdCount(), 0);
    QVERIFY(db()->lastErrorMessage().contains(QStringLiteral("no such table")));
    // Wrong number of values: refused, not half-bound.
    QCOMPARE(db()->execDML(QStringLiteral("insert into T values(?, ?)"), {1}), -1);
}

void tst_LocalDBOperator::readOnlyFileIsContained()
{
    makeTable();
    QCOMPARE(db()->insertData(QStringLiteral("insert into T values(1, 'x')")), 1);
    QFile::setPermissions(QStringLiteral("HistoryInfo.sqlite"), QFile::ReadOwner);
    // The folder is locked too, because SQLite creates its journal beside the database file.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(QStringLiteral("HistoryInfo.sqlite")).isWritable()) {
        // QSKIP leaves the function at once, so the rights are put back first; otherwise the
        // temporary folder could not be emptied.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("running with rights that ignore file modes");
    }
    QCOMPARE(db()->insertData(QStringLiteral("insert into T values(2, 'y')")), -1);
    QVERIFY(db()->lastErrorCode() != 0);
    QCOMPARE(db()->holdCount(), 0);
    // Beginning works on a read-only file. The first write fails, and with it the whole batch.
    QCOMPARE(db()->beginTransaction(), 1);
    QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(3, 'z')")), -1);
    QCOMPARE(db()->commitTransaction(), 0);
    QCOMPARE(rowCount(), 1);
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(QStringLiteral("HistoryInfo.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
}

void tst_LocalDBOperator::corruptFileIsContained()
{
    {
        QFile f(QStringLiteral("HistoryInfo.sqlite"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    // createTable answers 1 here as well; the failure shows in lastErrorCode. SQLite reads the
    // file header at the first access, so the open itself succeeds.
    QCOMPARE(db()->createTable(QStringLiteral("create table T ([a] INTEGER)"), QStringLiteral("T")), 1);
    QCOMPARE(db()->lastErrorCode(), 26); // SQLITE_NOTADB
    QCOMPARE(db()->execDML(QStringLiteral("insert into T values(1)")), -1);
    CppSQLite3Query q;
    QVERIFY(!db()->execQuery(QStringLiteral("select * from T"), q));
    QVERIFY(q.eof());
    db()->finishQuery();
    db()->beginTransaction();
    QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(1)")), -1);
    QCOMPARE(db()->commitTransaction(), 0);
    QCOMPARE(db()->holdCount(), 0);
}

void tst_LocalDBOperator::unopenableFileIsContained()
{
    // A folder in the file's place cannot be opened, whatever the rights.
    QVERIFY(QDir().mkdir(QStringLiteral("HistoryInfo.sqlite")));
    QCOMPARE(db()->createTable(QStringLiteral("create table T ([a] INTEGER)"), QStringLiteral("T")), 1);
    QVERIFY(db()->lastErrorCode() != 0);
    QCOMPARE(db()->execDML(QStringLiteral("insert into T values(1)")), -1);
    CppSQLite3Query q;
    QVERIFY(!db()->execQuery(QStringLiteral("select * from T"), q));
    db()->finishQuery();
    // Here, unlike with the read-only file, the transaction does not even begin. The commit is
    // still allowed, answers 0 and leaves no hold behind.
    QCOMPARE(db()->beginTransaction(), 0);
    QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(1)")), -1);
    QCOMPARE(db()->commitTransaction(), 0);
    QCOMPARE(db()->holdCount(), 0);
}

void tst_LocalDBOperator::escapeDoublesQuotes()
{
    // Doubling the quote is all that escaping does; the percent sign stays as it is.
    QCOMPARE(escapeSqlText(QStringLiteral("it's 50%")), QStringLiteral("it''s 50%"));
}


void tst_LocalDBOperator::cachedStatementBindsNativeValues()
{
    db()->createTable(QStringLiteral("create table N ([i] INTEGER, [t] TEXT, [r] REAL, [b] BLOB, [n] TEXT)"),
                      QStringLiteral("N"));
    static const CachedSql insert(QStringLiteral("insert into N values(?, ?, ?, ?, ?)"));
    // The top bit is set, so the value does not fit SQLite's signed 64-bit integer as a positive
    // number. It is stored as a negative one, and columnUInt64 turns it back.
    const quint64 bigId = 0xFEDCBA9876543210ULL;
    const QString text = QStringLiteral("组名 'x' %1");
    // The blob starts with a zero byte, so its length is given; length([b]) must be 3 below.
    const QByteArray blob("\0\1\2", 3);
    QCOMPARE(db()->execDML(insert, {bigId, text, 2.5, blob, QString()}), 1);
    QCOMPARE(db()->beginTransaction(), 1);
    // Rows 2 to 4 hold 200, 201 and 202. The quint8 must arrive as a number, not as a character or
    // a negative value.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(db()->execInTransaction(insert, {quint8(200 + i), QString(), 0.0, QByteArray(), nullptr}), 1);
    QCOMPARE(db()->commitTransaction(), 1);
    // The file was closed and opened again in between: the statement is
    // compiled anew for the new connection.
    QCOMPARE(db()->execDML(insert, {-1, QStringLiteral(""), 1.0, blob, text}), 1);

    CppSQLite3Query q;
    // Without an explicit key, rowid follows the order of insertion: one single row, the three of
    // the batch, then the last one. Columns 4 and 5 tell NULL from empty text, which columnText
    // cannot show.
    QVERIFY(db()->execQuery(QStringLiteral("select [i], [t], [r], length([b]), [n] is null, [t] is null from N "
                                           "order by rowid"), q));
    QCOMPARE(LocalDBOperator::columnUInt64(q, 0), bigId);
    QCOMPARE(LocalDBOperator::columnText(q, 1), text);
    QCOMPARE(q.getFloatField(2), 2.5);
    QCOMPARE(LocalDBOperator::columnInt64(q, 3), qint64(3));
    // A null text goes in as NULL, as through the QVariant path.
    QCOMPARE(LocalDBOperator::columnInt64(q, 4), qint64(1));
    QVERIFY(LocalDBOperator::nextRow(q));
    QCOMPARE(LocalDBOperator::columnInt64(q, 0), qint64(200));
    QCOMPARE(LocalDBOperator::columnInt64(q, 5), qint64(1));
    // Skip the other two rows of the batch and stop on the fifth row.
    QVERIFY(LocalDBOperator::nextRow(q));
    QVERIFY(LocalDBOperator::nextRow(q));
    QVERIFY(LocalDBOperator::nextRow(q));
    QCOMPARE(LocalDBOperator::columnInt64(q, 0), qint64(-1));
    // An empty, non-null text stays text.
    QCOMPARE(LocalDBOperator::columnInt64(q, 5), qint64(0));
    QCOMPARE(LocalDBOperator::columnText(q, 1), QString());
    QVERIFY(!LocalDBOperator::nextRow(q));
    q.finalize();
    db()->finishQuery();
}

void tst_LocalDBOperator::cachedStatementFailuresAreContained()
{
    makeTable();
    // The cached statements are static, so they outlive single calls and connections and can be
    // prepared again when needed.
    static const CachedSql insert(QStringLiteral("insert into T values(?, ?)"));
    static const CachedSql broken(QStringLiteral("insert into Missing values(?)"));
    // Too few values: refused, nothing written.
    QCOMPARE(db()->execDML(insert, {1}), -1);
    QCOMPARE(db()->execDML(broken, {1}), -1);
    QVERIFY(db()->lastErrorMessage().contains(QStringLiteral("Missing")));
    // Key 1 is still free, which shows that the refused call above wrote nothing; a failed call
    // does not spoil the cached statement either.
    QCOMPARE(db()->execDML(insert, {1, QStringLiteral("kept")}), 1);
    QCOMPARE(db()->beginTransaction(), 1);
    QCOMPARE(db()->execInTransaction(insert, {2, QStringLiteral("a")}), 1);
    // Duplicate key: the batch is rolled back and the rest skipped.
    QCOMPARE(db()->execInTransaction(insert, {2, QStringLiteral("b")}), -1);
    QCOMPARE(db()->execInTransaction(insert, {3, QStringLiteral("c")}), -1);
    QCOMPARE(db()->commitTransaction(), 0);
    QCOMPARE(rowCount(), 1);
    // Outside a transaction nothing runs.
    QCOMPARE(db()->execInTransaction(insert, {4, QStringLiteral("d")}), -1);
    QCOMPARE(rowCount(), 1);
}

void tst_LocalDBOperator::cachedTextsKeptPerPlaceholder_data()
{
    QTest::addColumn<QStringList>("texts");
    // Rows of three texts, written in turn through two statements that share
    // the placeholders' positions.
    QTest::newRow("ascii, long then short") << QStringList{QStringLiteral("a much longer first text"), QStringLiteral("b"),
                                                          QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("yy"),
                                                          QStringLiteral("")};
    // The second row holds a surrogate pair, two QChars that become four bytes in UTF-8.
    QTest::newRow("non-ascii between ascii")
        << QStringList{QStringLiteral("plain"), QStringLiteral("组名"), QStringLiteral("é"), QStringLiteral("plain again"),
                       QString(QChar(0xD83D)) + QChar(0xDE00), QStringLiteral("z")};
    // The explicit length keeps the NUL inside the text: a, NUL, b must be stored as 610062.
    QTest::newRow("embedded quote and nul")
        << QStringList{QStringLiteral("it's"), QString(QLatin1String("a\0b", 3)), QStringLiteral("%1"),
                       QStringLiteral("--"), QStringLiteral("?"), QStringLiteral("'; drop table P; --")};
}

void tst_LocalDBOperator::cachedTextsKeptPerPlaceholder()
{
    QFETCH(QStringList, texts);
    db()->createTable(QStringLiteral("create table P ([k] INTEGER, [a] TEXT, [b] TEXT, [c] TEXT)"), QStringLiteral("P"));
    static const CachedSql first(QStringLiteral("insert into P values(?, ?, ?, ?)"));
    static const CachedSql second(QStringLiteral("insert into P ([k], [a], [b], [c]) values(?, ?, ?, ?)"));
    QCOMPARE(db()->beginTransaction(), 1);
    // Three texts make a row, so six give two rows: row 0 goes through first, row 1 through
    // second.
    for (int row = 0; row * 3 < texts.size(); ++row) {
        const QString &a = texts.at(row * 3), &b = texts.at(row * 3 + 1), &c = texts.at(row * 3 + 2);
        QCOMPARE(db()->execInTransaction(row % 2 ? second : first, {row, a, b, c}), 1);
    }
    QCOMPARE(db()->commitTransaction(), 1);
    CppSQLite3Query q;
    // Read as stored bytes, so a cut at a NUL or a stale buffer would show.
    QVERIFY(db()->execQuery(QStringLiteral("select hex([a]), hex([b]), hex([c]), typeof([c]) from P order by [k]"), q));
    QStringList back;
    for (bool more = !q.eof(); more; more = LocalDBOperator::nextRow(q)) {
        for (int f = 0; f < 3; ++f)
            back << LocalDBOperator::columnText(q, f);
        // hex() gives an empty string for NULL as well as for empty text; typeof tells them apart.
        QCOMPARE(LocalDBOperator::columnText(q, 3), QStringLiteral("text"));
    }
    q.finalize();
    db()->finishQuery();
    // SQLite's hex() writes upper-case digits, so the expected UTF-8 bytes are put into the same
    // form.
    QStringList expected;
    for (const QString &t : texts)
        expected << QString::fromLatin1(t.toUtf8().toHex().toUpper());
    QCOMPARE(back, expected);
}

// A commit in the background: the next call waits for it and sees its
// outcome, nothing joins it, done tells what became of it from the event
// loop, and only while its context lives.
void tst_LocalDBOperator::backgroundCommit_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("committed");
    QTest::newRow("committed") << "commit" << true;
    QTest::newRow("another writer fails meanwhile") << "other fails" << true;
    QTest::newRow("commit refused by a deferred constraint") << "refused" << false;
    QTest::newRow("a statement failed before") << "failed" << false;
    QTest::newRow("context gone before the loop runs") << "context gone" << true;
}

void tst_LocalDBOperator::backgroundCommit()
{
    QFETCH(QString, end);
    QFETCH(bool, committed);
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The guard restores the handler even when a failed check leaves the function early.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    {
        // Foreign keys are a setting of the connection: it stays open.
        const LocalDBOperator::Hold open;
        // This has to come before beginTransaction: SQLite ignores the setting inside a
        // transaction.
        QCOMPARE(db()->execDML(QStringLiteral("PRAGMA foreign_keys = ON")), 0);
        makeTable();
        db()->createTable(QStringLiteral("create table P ([id] INTEGER PRIMARY KEY)"), QStringLiteral("P"));
        db()->createTable(QStringLiteral("create table C ([p] INTEGER REFERENCES P([id]) "
                                         "DEFERRABLE INITIALLY DEFERRED)"),
                          QStringLiteral("C"));
        QCOMPARE(db()->beginTransaction(), 1);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(?, ?)"), {i, QStringLiteral("r")}), 1);
        // P has no row 99. The constraint is deferred, so this insert passes and the commit is
        // refused, which takes the 50 rows of T with it.
        if (end == QLatin1String("refused"))
            QCOMPARE(db()->execInTransaction(QStringLiteral("insert into C values(99)")), 1);
        // Key 0 is already in the batch, so this statement fails at once and rolls the batch back.
        if (end == QLatin1String("failed"))
            QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(0, 'again')")), -1);
        // Taken after the "failed" insert, so that failure is already counted and the case expects
        // no further one.
        const int failures = db()->failureCount();
        auto context = std::make_unique<QObject>();
        QList<bool> done;
        db()->commitTransactionInBackground(context.get(), [&done](bool ok) { done.append(ok); });
        // A second transaction starts while the first may still be committing. Its row 1000 is
        // rolled back, but the 50 rows and the first outcome must not be affected.
        if (end == QLatin1String("other fails")) {
            QCOMPARE(db()->beginTransaction(), 1);
            QCOMPARE(db()->execInTransaction(QStringLiteral("insert into T values(1000, 'x')")), 1);
            QCOMPARE(db()->execInTransaction(QStringLiteral("insert into NoSuchTable values(1)")), -1);
            QCOMPARE(db()->commitTransaction(), 0);
        }
        // The next call has waited for the commit.
        QVERIFY(!db()->inTransaction());
        QCOMPARE(rowCount(), committed ? 50 : 0);
        QCOMPARE(db()->failureCount() > failures, end == QLatin1String("refused") || end == QLatin1String("other fails"));
        // The commit is over by now, but done is delivered through the event loop, which has not
        // run yet.
        QVERIFY(done.isEmpty());
        // With its context destroyed the callback must not run, although the commit itself went
        // through.
        if (end == QLatin1String("context gone"))
            context.reset();
        // The list must end up with exactly one entry; the second pass gives a repeated call the
        // chance to show.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (end == QLatin1String("context gone"))
            QVERIFY(done.isEmpty());
        else
            QCOMPARE(done, QList<bool>({committed}));
        // Only the hold named open is left, so the background commit has given its own back. The
        // block's end releases this one before cleanup checks for 0.
        QCOMPARE(db()->holdCount(), 1);
    }
}

namespace {
// With 64 characters each this is about 1.28 million characters of text, enough to give the commit
// real work.
const int kRowsAtExit = 20000;

// The child of backgroundCommitOutlivesTheApplication: a large commit
// started in the background, then the application ends at once.
int commitAndExit(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the first database call, because the file is opened relative to the current
    // directory. The exit codes 3 and 4 tell the parent which step failed.
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[2])))
        return 3;
    LocalDBOperator *db = LocalDBOperator::getInstance();
    db->createTable(QStringLiteral("create table T ([a] INTEGER, [b] TEXT, PRIMARY KEY([a]))"), QStringLiteral("T"));
    if (db->beginTransaction() != 1)
        return 4;
    for (int i = 0; i < kRowsAtExit; ++i)
        db->execInTransaction(QStringLiteral("insert into T values(?, ?)"), {i, QString(64, QLatin1Char('r'))});
    // The context is the application object itself. It is destroyed on return, so the commit has
    // to finish without an event loop or a receiver.
    db->commitTransactionInBackground(&app, [](bool) {});
    return 0;
}
} // namespace

// The application ends while a commit runs: it ends normally, and the
// commit is whole.
void tst_LocalDBOperator::backgroundCommitOutlivesTheApplication()
{
    QProcess child;
    // The program starts itself, with the temporary folder as argument. That is also this
    // process's current directory, so rowCount below reads the child's file.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--commit-and-exit"), m_dir->path()});
    QVERIFY(child.waitForFinished(60000));
    // A crash while shutting down would show here; the row count then shows that the commit was
    // complete, not merely started.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(rowCount(), kRowsAtExit);
}

int main(int argc, char **argv)
{
    // Written by hand in place of a Qt Test main macro: the child has to be recognised before
    // qExec sees the arguments, and commitAndExit creates its own application object.
    if (argc == 3 && qstrcmp(argv[1], "--commit-and-exit") == 0)
        return commitAndExit(argc, argv);
    QCoreApplication app(argc, argv);
    tst_LocalDBOperator test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_LocalDBOperator.moc"
