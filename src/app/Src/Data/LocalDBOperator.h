#ifndef LOCALDBOPERATOR_H
#define LOCALDBOPERATOR_H

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CppSQLite3DB.h"
#include "CppSQLite3Exception.h"
#include "CachedSql.h"
#include "SqlArg.h"

class QObject;

// Names shared by the table modules of the local cache.
extern const char *const kNetworkConfigFileName; // "network.config"
extern const char *const kLoginInfoTable;
extern const char *const kUserInfoTable;
extern const char *const kRemotePrgPortInfoTable;
extern const char *const kGroupInfoTable;
extern const char *const kGroupUserInfoTable;
extern const char *const kGroupDevInfoTable;
extern const char *const kMyDeviceInfoTable;
extern const char *const kGroupNotifyTable;
extern const char *const kSummaryNotifyTable;
extern const char *const kTransferDevNotifyTable;
extern const char *const kTransferDevInfoTable;

// Quotes doubled, for text that must stand inside a SQL literal. Values of
// the cache go in as bound parameters and need no escaping.
QString escapeSqlText(const QString &text);

// The one access object to the local cache file. The file is open only
// while an operation holds it; every SQLite failure is caught here, so the
// table modules see a failed statement as "nothing changed" and a failed
// query as "no rows", and the hold count is back to what it was.
//
// Values are bound to the statement's "?" placeholders in order: QString as
// text, integers and bool as 64-bit integers, double as real, QByteArray as
// blob, a null QVariant as NULL.
class LocalDBOperator
{
public:
    static LocalDBOperator *getInstance();

    // Keeps the file open for a run of operations (a batch of pushes), so it
    // is opened and its schema read once rather than for every statement.
    // Each operation still commits on its own.
    class Hold
    {
    public:
        Hold() : m_held(getInstance()->hold()) {}
        ~Hold()
        {
            if (m_held)
                getInstance()->release();
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        bool m_held;
    };
    // Whether the cache file is there; opening it creates it.
    static bool fileExists();

    // Always 1; creates the table only when none of that name exists.
    int createTable(const QString &createSql, const QString &tableName);
    // Rows changed, or -1 when the statement failed.
    int execDML(const QString &sql, const QVariantList &values = QVariantList());
    int insertData(const QString &sql, const QVariantList &values = QVariantList());
    int updateData(const QString &sql, const QVariantList &values = QVariantList());
    int deleteData(const QString &sql, const QVariantList &values = QVariantList());
    // The same for a statement compiled once per open file, values bound
    // as they are (the path for writes repeated for every row of a list).
    int execDML(const CachedSql &sql, SqlArgs values);

    // No statement of this object waits more than NoWaitBusyMs for another
    // program's lock on the file: readers need none (the file keeps a
    // write-ahead log), and a write that meets one waits in memory instead
    // and is written from the event loop once the lock is gone, in the order
    // of all writes (Busy::Later). Until then readers see the file without it.
    static constexpr int NoWaitBusyMs = 5;
    // How often writes that wait are tried again.
    static constexpr int RetryMs = 200;
    // What may wait at most, in bytes of statements and values; a write past
    // it is refused.
    static constexpr qint64 MaxWaitingBytes = 32 << 20;
    // How long the end of the program waits for the lock to write them.
    static constexpr int LastWriteBusyMs = 2000;
    enum class Busy { Later, NoWait };
    // 1 when the transaction is open, 0 when it could not start (no hold
    // is kept then). Nested calls join the outer transaction. Busy::Later:
    // when another program's lock stops it, it is rolled back and kept in
    // memory, with the statements still to come, to be written whole later;
    // its statements then give 0 and its commit 1. Busy::NoWait is for a
    // writer that retries later from the event loop: on a lock its
    // statements and commit fail and are not logged here, the writer says
    // what failed; it does not begin while writes wait.
    int beginTransaction(Busy busy = Busy::Later);
    // Rows changed, or -1. After the first failure the transaction is
    // rolled back and the rest of its statements are skipped.
    int execInTransaction(const QString &sql, const QVariantList &values = QVariantList());
    int execInTransaction(const CachedSql &sql, SqlArgs values);
    // 1 when committed, 0 when the transaction was rolled back or none was
    // open. Releases the hold of its beginTransaction.
    int commitTransaction();
    // The same for the outermost transaction, with the disk's sync on a
    // thread of its own, so that it does not hold this one. done(committed)
    // is called later from the event loop, unless context is gone by then.
    // Until the commit has ended, every other call here waits for it first:
    // nothing joins the transaction being committed.
    void commitTransactionInBackground(QObject *context, std::function<void(bool)> done);
    // The same, with work run on that thread first, inside the transaction:
    // its statements go through this object as from this thread, which
    // meanwhile waits for them as for the commit. work must touch nothing
    // the event loop's thread uses in the meantime.
    void commitTransactionInBackground(QObject *context, std::function<void()> work,
                                       std::function<void(bool)> done);
    // Waits for such a commit to end; its done still comes from the loop.
    void awaitBackgroundCommit() { settle(); }
    bool transactionFailed() const;
    bool inTransaction() const;
    // Rolls the open transaction back; its commit then gives 0. For a writer
    // that saw one of its statements fail outside execInTransaction.
    void failTransaction();
    // Statements and queries that failed so far, counted up for good.
    int failureCount() const;
    // The SQLite result code of the last failure of a transaction, kept
    // until the next transaction begins (0 when none failed).
    int transactionErrorCode() const;
    // Writes waiting for another program's lock, and a try to write them
    // now (true when none waits any longer).
    int waitingWrites() const;
    bool writeWaiting(int busyMs = NoWaitBusyMs);

    // True when the query ran; on failure the query is left empty (at its
    // end) and no hold is kept. A hold taken here lasts until finishQuery.
    bool execQuery(const QString &sql, CppSQLite3Query &query,
                   const QVariantList &values = QVariantList());
    // Always 1; releases the hold of a query that ran (after a failed
    // execQuery there is none to release).
    int finishQuery();
    // Steps to the next row; a failing step leaves the query at its end.
    static bool nextRow(CppSQLite3Query &query);

    int holdCount() const;
    bool isOpen() const;
    int lastErrorCode() const;
    QString lastErrorMessage() const;

    // Column readers for the table modules: text as UTF-8 (NULL gives empty
    // text), integers as 64-bit numbers.
    static QString columnText(const CppSQLite3Query &query, int field);
    static qint64 columnInt64(const CppSQLite3Query &query, int field);
    static quint64 columnUInt64(const CppSQLite3Query &query, int field);

private:
    LocalDBOperator();
    LocalDBOperator(const LocalDBOperator &) = delete;
    LocalDBOperator &operator=(const LocalDBOperator &) = delete;

    bool hold();
    void release();
    void openFile();
    void closeFile();
    void keepLogIndex(const QString &name);
    CppSQLite3Statement &prepared(const QString &sql);
    CppSQLite3Statement &prepared(const CachedSql &sql);
    int runBound(const QString &sql, const QVariantList &values);
    int runBound(const CachedSql &sql, SqlArgs values);
    void bindAll(CppSQLite3Statement &stmt, const QVariantList &values);
    void bindAll(CppSQLite3Statement &stmt, SqlArgs values);
    template <typename Sql, typename Values>
    int execOutside(const Sql &sql, const Values &values);
    template <typename Sql, typename Values>
    int execInside(const Sql &sql, const Values &values);
    void recordError(const CppSQLite3Exception &e, const QString &what);
    void clearError();
    void rollbackQuietly();
    // Waits for a commit in the background to end and takes its outcome.
    void settle();
    void settle() const { const_cast<LocalDBOperator *>(this)->settle(); }
    void runReadyCallbacks();
    void endNoWait();
    QObject *notifier();
    // A write that waits: its statements, replayed in one transaction.
    struct Statement {
        QString sql;
        QVariantList values;
        QString tableIfMissing; // a createTable: only when that table is missing
    };
    using Unit = std::vector<Statement>;
    static qint64 sizeOf(const Unit &unit);
    static QVariantList variantsOf(SqlArgs values);
    static const QVariantList &variantsOf(const QVariantList &values) { return values; }
    static bool isLock(const CppSQLite3Exception &e);
    // Takes the unit to wait; false when past MaxWaitingBytes.
    bool keepWaiting(Unit unit);
    void scheduleRetry();
    void record(Statement statement);
    void startDeferring();
    void runStatement(const Statement &statement);

    CppSQLite3DB m_db;
    CppSQLite3DB m_keeper;
    QString m_keeperPath;
    int m_holdCount = 0;
    int m_transactionDepth = 0;
    int m_queryHolds = 0;
    bool m_transactionFailed = false;
    bool m_noWait = false;
    // A Busy::Later transaction: what it ran so far, and whether it waits.
    bool m_recording = false;
    bool m_deferring = false;
    Unit m_recorded;
    std::vector<Unit> m_waiting;
    qint64 m_waitingBytes = 0;
    bool m_retryScheduled = false;
    bool m_ending = false;
    int m_transactionError = 0;
    int m_failureCount = 0;
    int m_lastErrorCode = 0;
    QString m_lastErrorMessage;
    // Compiled statements reused while the file stays open (list refreshes
    // run the same insert for every row).
    QHash<QString, std::shared_ptr<CppSQLite3Statement>> m_statements;
    std::vector<std::unique_ptr<CppSQLite3Statement>> m_cached; // by CachedSql::id
    // UTF-8 of the text values bound to a compiled statement, one per
    // placeholder, kept until the statement has run; reused from row to row.
    std::vector<QByteArray> m_texts;

    struct Callback;
    // The commit running in the background, what it met, and the callbacks
    // of commits that have ended, run from the event loop.
    std::thread m_committer;
    std::unique_ptr<CppSQLite3Exception> m_commitError;
    // The work before the commit failed a statement: nothing to commit.
    bool m_workFailed = false;
    std::unique_ptr<Callback> m_pending;
    std::vector<std::unique_ptr<Callback>> m_ready;
    QObject *m_notifier = nullptr;
};

#endif
