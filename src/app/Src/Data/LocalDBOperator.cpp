#include "LocalDBOperator.h"

#include "FileLocations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <sqlite3.h>

#include <limits>

const char *const kNetworkConfigFileName = "network.config";
const char *const kLoginInfoTable = "UT_LoginInfo";
const char *const kUserInfoTable = "UT_UserInfo";
const char *const kRemotePrgPortInfoTable = "DT_RemotePrgPortInfo";
const char *const kGroupInfoTable = "DT_GroupInfo";
const char *const kGroupUserInfoTable = "DT_GroupUserInfo";
const char *const kGroupDevInfoTable = "DT_GroupDevInfo";
const char *const kMyDeviceInfoTable = "DT_MyDeviceInfo";
const char *const kGroupNotifyTable = "DT_GroupNotify";
const char *const kSummaryNotifyTable = "DT_SummaryNotify";
const char *const kTransferDevNotifyTable = "DT_TransferDevNotify";
const char *const kTransferDevInfoTable = "DT_TransferDevInfo";

QString escapeSqlText(const QString &text)
{
    QString copy = text;
    copy.replace(QLatin1Char('\''), QLatin1String("''"));
    return copy;
}

static const QString &sqlText(const QString &sql) { return sql; }
static QString sqlText(const CachedSql &sql) { return sql.text(); }

LocalDBOperator *LocalDBOperator::getInstance()
{
    // Created on first use, never destroyed (GUI thread only).
    static LocalDBOperator *instance = new LocalDBOperator;
    return instance;
}

bool LocalDBOperator::fileExists()
{
    return QFileInfo::exists(FileLocations::current().localCache());
}

LocalDBOperator::LocalDBOperator()
{
    m_db.setBusyTimeout(NoWaitBusyMs);
}

namespace {
// Set on the thread that commits in the background: its own calls here
// must not wait for it.
thread_local bool t_onCommitter = false;
}

void LocalDBOperator::endNoWait()
{
    m_noWait = false;
}

QObject *LocalDBOperator::notifier()
{
    if (!m_notifier) {
        m_notifier = new QObject; // lives as long as this object: for good
        // A commit still running when the application ends is finished
        // first, not cut off while the program is torn down around it, and
        // writes that wait get a last chance.
        qAddPostRoutine([] {
            LocalDBOperator *db = getInstance();
            db->settle();
            db->m_ending = true;
            if (!db->writeWaiting(LastWriteBusyMs))
                qWarning().noquote() << "local cache:" << db->waitingWrites()
                                     << "writes were not written: another program still holds the file";
        });
    }
    return m_notifier;
}

bool LocalDBOperator::isLock(const CppSQLite3Exception &e)
{
    return e.errorCode() == SQLITE_BUSY || e.errorCode() == SQLITE_LOCKED;
}

QVariantList LocalDBOperator::variantsOf(SqlArgs values)
{
    QVariantList list;
    list.reserve(int(values.size()));
    for (const SqlArg &v : values) {
        switch (v.type) {
        case SqlArg::Null: list.append(QVariant()); break;
        case SqlArg::Integer: list.append(QVariant(qlonglong(v.integer))); break;
        case SqlArg::Real: list.append(QVariant(v.real)); break;
        case SqlArg::Text: list.append(QVariant(*v.text)); break;
        case SqlArg::Blob: list.append(QVariant(*v.blob)); break;
        }
    }
    return list;
}

qint64 LocalDBOperator::sizeOf(const Unit &unit)
{
    qint64 bytes = 64;
    for (const Statement &st : unit) {
        bytes += 64 + 2 * qint64(st.sql.size() + st.tableIfMissing.size());
        for (const QVariant &v : st.values) {
            bytes += 16;
            if (v.type() == QVariant::String)
                bytes += 2 * qint64(v.toString().size());
            else if (v.type() == QVariant::ByteArray)
                bytes += v.toByteArray().size();
        }
    }
    return bytes;
}

bool LocalDBOperator::keepWaiting(Unit unit)
{
    const qint64 bytes = sizeOf(unit);
    if (m_waitingBytes + bytes > MaxWaitingBytes) {
        ++m_failureCount;
        m_lastErrorCode = SQLITE_BUSY;
        m_lastErrorMessage = QStringLiteral("another program holds the file and too much waits already");
        qWarning().noquote() << "local cache: a write was refused: another program has held the file while"
                             << m_waitingBytes << "bytes of writes waited";
        return false;
    }
    if (m_waiting.empty())
        qWarning().noquote() << "local cache: another program holds the file; writes wait until it lets go";
    m_waitingBytes += bytes;
    m_waiting.push_back(std::move(unit));
    scheduleRetry();
    return true;
}

void LocalDBOperator::scheduleRetry()
{
    if (m_retryScheduled || m_ending || m_waiting.empty())
        return;
    m_retryScheduled = true;
    QTimer::singleShot(RetryMs, notifier(), [this] {
        m_retryScheduled = false;
        writeWaiting();
    });
}

void LocalDBOperator::record(Statement statement)
{
    if (m_recording)
        m_recorded.push_back(std::move(statement));
}

void LocalDBOperator::startDeferring()
{
    rollbackQuietly();
    m_deferring = true;
}

void LocalDBOperator::runStatement(const Statement &statement)
{
    if (statement.tableIfMissing.isEmpty()) {
        runBound(statement.sql, statement.values);
        return;
    }
    if (!m_db.tableExists(statement.tableIfMissing.toUtf8().constData()))
        m_db.execDML(statement.sql.toUtf8().constData());
}

int LocalDBOperator::waitingWrites() const
{
    return int(m_waiting.size());
}

bool LocalDBOperator::writeWaiting(int busyMs)
{
    settle();
    if (m_waiting.empty())
        return true;
    if (t_onCommitter)
        return false;
    // A transaction or a query of this thread is open: after it.
    if (m_transactionDepth > 0 || m_queryHolds > 0 || !hold()) {
        scheduleRetry();
        return false;
    }
    m_db.setBusyTimeout(busyMs);
    size_t done = 0;
    bool locked = false;
    while (done < m_waiting.size()) {
        bool began = false;
        try {
            // The write lock first, so that nothing run is undone by it.
            m_db.execDML("BEGIN IMMEDIATE");
            began = true;
            for (const Statement &st : m_waiting[done])
                runStatement(st);
            m_db.execDML("COMMIT");
        } catch (const CppSQLite3Exception &e) {
            if (began)
                rollbackQuietly();
            if (isLock(e)) {
                locked = true;
                break;
            }
            // Dropped, as it would have been had it failed when it was made.
            recordError(e, QStringLiteral("a write that waited"));
        }
        m_waitingBytes -= sizeOf(m_waiting[done]);
        ++done;
    }
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + std::ptrdiff_t(done));
    if (m_waiting.empty()) {
        m_waitingBytes = 0;
        qInfo().noquote() << "local cache: the writes that waited for another program are written";
    }
    m_db.setBusyTimeout(NoWaitBusyMs);
    release();
    if (locked)
        scheduleRetry();
    return m_waiting.empty();
}

void LocalDBOperator::recordError(const CppSQLite3Exception &e, const QString &what)
{

    ++m_failureCount;
    m_lastErrorCode = e.errorCode();
    m_lastErrorMessage = QString::fromUtf8(e.errorMessage());
    if (m_transactionDepth > 0 && m_transactionError == 0)
        m_transactionError = e.errorCode();
    if (m_noWait)
        return;
    // Only the statement text with its placeholders is logged, never values.
    qWarning().noquote() << "local cache:" << what << "failed:" << m_lastErrorMessage;
}

void LocalDBOperator::clearError()
{
    m_lastErrorCode = 0;
    m_lastErrorMessage.clear();
}

void LocalDBOperator::openFile()
{
    if (m_db.isOpen())
        return;
    const QString name = FileLocations::current().localCache();
    if (!QFileInfo::exists(name)) {
        // The file holds saved logins: only its owner may read it.
        QFile f(name);
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            f.close();
        }
    }
    m_db.open(name.toUtf8().constData());
    m_db.keepLogOnClose();
    // A transaction's pages stay in memory until its commit instead of
    // being spilled midway, which syncs the journal an extra time (a
    // burst's slice outgrows the page cache). Needs no lock on the file.
    m_db.execDML("PRAGMA cache_spill = OFF");
    // Readers then never wait for another program's writer. The mode stays
    // with the file; a file locked or read-only now keeps the mode it has.
    try {
        m_db.execDML("PRAGMA journal_mode = WAL");
    } catch (const CppSQLite3Exception &) {
    }
    // A log that a burst made large is cut back once it starts over.
    m_db.execDML("PRAGMA journal_size_limit = 8388608");
    keepLogIndex(name);
}

void LocalDBOperator::keepLogIndex(const QString &name)
{
    // The log's index lives while some connection of this process has the
    // file open; the first to open it again rebuilds it from the whole log.
    // A second connection that only stays open keeps it between holds.
    const QString path = QFileInfo(name).absoluteFilePath();
    if (m_keeper.isOpen() && m_keeperPath == path)
        return;
    // The first open of the file in this process: what an earlier process
    // left in the log goes into the file now, before any write of this one,
    // instead of with the first commit that finds the log long.
    try {
        m_db.execDML("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const CppSQLite3Exception &) {
    }
    try {
        if (m_keeper.isOpen())
            m_keeper.close();
        m_keeperPath.clear();
        m_keeper.setBusyTimeout(0);
        m_keeper.open(path.toUtf8().constData());
        m_keeper.keepLogOnClose();
        m_keeper.execScalar("PRAGMA schema_version");
        m_keeperPath = path;
    } catch (const CppSQLite3Exception &) {
        // Locked elsewhere or unreadable: tried again at the next open.
        try {
            m_keeper.close();
        } catch (const CppSQLite3Exception &) {
        }
    }
}

void LocalDBOperator::closeFile()
{
    m_statements.clear();
    m_cached.clear();
    try {
        m_db.close();
    } catch (const CppSQLite3Exception &e) {
        // A query object still runs on the connection; it stays open and
        // the next hold reuses it.
        recordError(e, QStringLiteral("close"));
    }
}

bool LocalDBOperator::hold()
{
    settle();
    if (m_holdCount == 0) {
        try {
            openFile();
        } catch (const CppSQLite3Exception &e) {
            recordError(e, QStringLiteral("open"));
            return false;
        }
    }
    ++m_holdCount;
    return true;
}

void LocalDBOperator::release()
{
    settle();
    if (m_holdCount <= 0)
        return;
    if (--m_holdCount == 0)
        closeFile();
}

void LocalDBOperator::bindAll(CppSQLite3Statement &stmt, const QVariantList &values)
{
    if (stmt.parameterCount() != values.size())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "number of values does not match the placeholders");
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        const int p = i + 1;
        if (v.isNull()) {
            stmt.bindNull(p);
            continue;
        }
        switch (int(v.type())) {
        case QMetaType::QString: {
            const QByteArray utf8 = v.toString().toUtf8();
            stmt.bind(p, utf8.constData(), utf8.size());
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
            stmt.bind(p, static_cast<long long>(v.toLongLong()));
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Ids are unsigned 64-bit; stored as the same 64 bits.
            stmt.bind(p, static_cast<long long>(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            stmt.bind(p, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            stmt.bind(p, reinterpret_cast<const unsigned char *>(b.constData()), b.size());
            break;
        }
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            stmt.bind(p, utf8.constData(), utf8.size());
            break;
        }
        }
    }
}

CppSQLite3Statement &LocalDBOperator::prepared(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto stmt = std::make_shared<CppSQLite3Statement>(
            m_db.compileStatement(sql.toUtf8().constData()));
        it = m_statements.insert(sql, stmt);
    }
    CppSQLite3Statement &stmt = *it.value();
    stmt.reset();
    return stmt;
}

CppSQLite3Statement &LocalDBOperator::prepared(const CachedSql &sql)
{
    const size_t id = size_t(sql.id());
    if (id >= m_cached.size())
        m_cached.resize(id + 1);
    if (!m_cached[id])
        m_cached[id].reset(new CppSQLite3Statement(m_db.compileStatement(sql.utf8().constData())));
    // Every run ends with a reset, and every placeholder is bound again
    // before the next: nothing to reset or clear here.
    return *m_cached[id];
}

namespace {
// The text's UTF-8 into a buffer kept from row to row: ASCII, the usual
// case, is copied without a new allocation.
void encodeUtf8(const QString &text, QByteArray &out)
{
    const int n = text.size();
    const ushort *u = text.utf16();
    int i = 0;
    while (i < n && u[i] < 0x80)
        ++i;
    if (i < n) {
        out = text.toUtf8();
        return;
    }
    out.resize(n);
    char *d = out.data();
    for (i = 0; i < n; ++i)
        d[i] = char(u[i]);
}
} // namespace

void LocalDBOperator::bindAll(CppSQLite3Statement &stmt, SqlArgs values)
{
    if (stmt.parameterCount() != int(values.size()))
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "number of values does not match the placeholders");
    int p = 0;
    for (const SqlArg &v : values) {
        ++p;
        switch (v.type) {
        case SqlArg::Null:
            stmt.bindNull(p);
            break;
        case SqlArg::Integer:
            stmt.bind(p, static_cast<long long>(v.integer));
            break;
        case SqlArg::Real:
            stmt.bind(p, v.real);
            break;
        case SqlArg::Text: {
            if (v.text->isNull()) { // as the QVariant path binds it
                stmt.bindNull(p);
                break;
            }
            if (m_texts.size() < size_t(p))
                m_texts.resize(size_t(p));
            QByteArray &utf8 = m_texts[size_t(p - 1)];
            encodeUtf8(*v.text, utf8);
            stmt.bindUnowned(p, utf8.constData(), utf8.size());
            break;
        }
        case SqlArg::Blob:
            if (v.blob->isNull())
                stmt.bindNull(p);
            else
                stmt.bind(p, reinterpret_cast<const unsigned char *>(v.blob->constData()), v.blob->size());
            break;
        }
    }
}

int LocalDBOperator::runBound(const CachedSql &sql, SqlArgs values)
{
    CppSQLite3Statement &stmt = prepared(sql);
    bindAll(stmt, values);
    return stmt.execDML();
}

int LocalDBOperator::runBound(const QString &sql, const QVariantList &values)
{
    CppSQLite3Statement &stmt = prepared(sql);
    bindAll(stmt, values);
    return stmt.execDML();
}

int LocalDBOperator::createTable(const QString &createSql, const QString &tableName)
{
    settle();
    Statement statement{createSql, {}, tableName};
    if (m_recording) {
        record(statement);
        if (m_deferring)
            return 1;
    } else if (m_transactionDepth == 0 && !m_waiting.empty() && !t_onCommitter) {
        keepWaiting({statement});
        return 1;
    }
    if (!hold())
        return 1;
    try {
        runStatement(statement);
        clearError();
    } catch (const CppSQLite3Exception &e) {
        if (isLock(e) && m_recording)
            startDeferring();
        else if (isLock(e) && m_transactionDepth == 0 && !t_onCommitter)
            keepWaiting({statement});
        else {
            if (m_recording)
                m_recorded.pop_back();
            recordError(e, QStringLiteral("create table ") + tableName);
        }
    }
    release();
    return 1;
}

template <typename Sql, typename Values>
int LocalDBOperator::execOutside(const Sql &sql, const Values &values)
{
    settle();
    // Inside an open transaction the statement joins it, as SQLite has it.
    const bool alone = m_transactionDepth == 0 && !t_onCommitter;
    if (m_recording) {
        record(Statement{sqlText(sql), variantsOf(values), {}});
        if (m_deferring)
            return 0;
    } else if (alone && !m_waiting.empty()) {
        // After the writes that wait, in order.
        return keepWaiting({Statement{sqlText(sql), variantsOf(values), {}}}) ? 0 : -1;
    }
    if (!hold())
        return -1;
    int changed = -1;
    try {
        changed = runBound(sql, values);
        clearError();
    } catch (const CppSQLite3Exception &e) {
        if (isLock(e) && m_recording) {
            startDeferring();
            changed = 0;
        } else if (isLock(e) && alone) {
            changed = keepWaiting({Statement{sqlText(sql), variantsOf(values), {}}}) ? 0 : -1;
        } else {
            // Failed alone, as SQLite lets it inside a transaction: not
            // written again with it.
            if (m_recording)
                m_recorded.pop_back();
            recordError(e, sqlText(sql));
        }
    }
    release();
    return changed;
}

int LocalDBOperator::execDML(const QString &sql, const QVariantList &values)
{
    return execOutside(sql, values);
}

int LocalDBOperator::execDML(const CachedSql &sql, SqlArgs values)
{
    return execOutside(sql, values);
}

int LocalDBOperator::insertData(const QString &sql, const QVariantList &values)
{
    return execDML(sql, values);
}

int LocalDBOperator::updateData(const QString &sql, const QVariantList &values)
{
    return execDML(sql, values);
}

int LocalDBOperator::deleteData(const QString &sql, const QVariantList &values)
{
    return execDML(sql, values);
}

void LocalDBOperator::rollbackQuietly()
{
    try {
        m_db.execDML("ROLLBACK");
    } catch (const CppSQLite3Exception &) {
        // SQLite may have rolled back already (e.g. after SQLITE_FULL).
    }
}

int LocalDBOperator::beginTransaction(Busy busy)
{
    if (!hold())
        return 0;
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        return m_transactionFailed ? 0 : 1;
    }
    m_transactionError = 0;
    if (busy == Busy::NoWait) {
        // Never before writes that wait: they come first.
        if (!m_waiting.empty() && !writeWaiting()) {
            m_transactionError = SQLITE_BUSY;
            release();
            return 0;
        }
        // Lasts until the transaction has ended, its commit included.
        m_noWait = true;
    } else {
        m_recording = true;
        m_recorded.clear();
        m_deferring = !m_waiting.empty();
    }
    if (!m_deferring) {
        try {
            m_db.execDML("BEGIN");
        } catch (const CppSQLite3Exception &e) {
            if (m_recording && isLock(e)) {
                m_deferring = true;
            } else {
                m_transactionError = e.errorCode();
                recordError(e, QStringLiteral("BEGIN"));
                endNoWait();
                m_recording = false;
                release();
                return 0;
            }
        }
    }
    m_transactionDepth = 1;
    m_transactionFailed = false;
    return 1;
}

template <typename Sql, typename Values>
int LocalDBOperator::execInside(const Sql &sql, const Values &values)
{
    settle();
    if (m_transactionDepth == 0 || !m_db.isOpen()) {
        m_lastErrorCode = CPPSQLITE_ERROR;
        m_lastErrorMessage = QStringLiteral("no transaction open");
        qWarning().noquote() << "local cache: statement outside a transaction:" << sqlText(sql);
        return -1;
    }
    if (m_transactionFailed)
        return -1;
    if (m_recording) {
        record(Statement{sqlText(sql), variantsOf(values), {}});
        if (m_deferring)
            return 0;
    }
    try {
        return runBound(sql, values);
    } catch (const CppSQLite3Exception &e) {
        if (m_recording && isLock(e)) {
            startDeferring();
            return 0;
        }
        recordError(e, sqlText(sql));
        rollbackQuietly();
        m_transactionFailed = true;
        return -1;
    }
}

int LocalDBOperator::execInTransaction(const QString &sql, const QVariantList &values)
{
    return execInside(sql, values);
}

int LocalDBOperator::execInTransaction(const CachedSql &sql, SqlArgs values)
{
    return execInside(sql, values);
}

void LocalDBOperator::failTransaction()
{
    settle();
    if (m_transactionDepth == 0 || m_transactionFailed)
        return;
    if (!m_deferring)
        rollbackQuietly();
    m_transactionFailed = true;
}

int LocalDBOperator::commitTransaction()
{
    settle();
    if (m_transactionDepth == 0)
        return 0;
    int result = m_transactionFailed ? 0 : 1;
    if (--m_transactionDepth == 0) {
        if (!m_transactionFailed && !m_deferring) {
            try {
                m_db.execDML("COMMIT");
            } catch (const CppSQLite3Exception &e) {
                if (m_recording && isLock(e)) {
                    startDeferring();
                } else {
                    if (m_transactionError == 0)
                        m_transactionError = e.errorCode();
                    recordError(e, QStringLiteral("COMMIT"));
                    rollbackQuietly();
                    result = 0;
                }
            }
        }
        if (m_deferring && !m_transactionFailed)
            result = keepWaiting(std::move(m_recorded)) ? 1 : 0;
        m_recording = false;
        m_deferring = false;
        m_recorded.clear();
        m_transactionFailed = false;
        endNoWait();
    }
    release();
    return result;
}

struct LocalDBOperator::Callback {
    QPointer<QObject> context;
    std::function<void(bool)> done;
    bool committed = false;
};

void LocalDBOperator::commitTransactionInBackground(QObject *context, std::function<void(bool)> done)
{
    commitTransactionInBackground(context, std::function<void()>(), std::move(done));
}

void LocalDBOperator::commitTransactionInBackground(QObject *context, std::function<void()> work,
                                                   std::function<void(bool)> done)
{
    settle();
    auto callback = std::make_unique<Callback>();
    callback->context = context;
    callback->done = std::move(done);
    notifier();
    // A nested, failed or waiting transaction, or a query still stepping
    // on the connection: committed here, as commitTransaction does.
    if (m_transactionDepth != 1 || m_transactionFailed || m_recording || m_queryHolds > 0 || !m_db.isOpen()) {
        if (work)
            work();
        callback->committed = commitTransaction() == 1;
        m_ready.push_back(std::move(callback));
        QMetaObject::invokeMethod(m_notifier, [this] { runReadyCallbacks(); }, Qt::QueuedConnection);
        return;
    }
    m_pending = std::move(callback);
    m_commitError.reset();
    QObject *notifier = m_notifier;
    m_workFailed = false;
    m_committer = std::thread([this, notifier, work = std::move(work)] {
        t_onCommitter = true;
        if (work)
            work();
        // A failed statement has rolled the transaction back already.
        if (m_transactionFailed) {
            m_workFailed = true;
        } else {
            try {
                m_db.execDML("COMMIT");
            } catch (const CppSQLite3Exception &e) {
                m_commitError = std::make_unique<CppSQLite3Exception>(e);
            }
        }
        QMetaObject::invokeMethod(notifier, [this] { runReadyCallbacks(); }, Qt::QueuedConnection);
    });
}

void LocalDBOperator::settle()
{
    if (t_onCommitter || !m_committer.joinable())
        return;
    m_committer.join();
    bool committed = !m_workFailed;
    m_workFailed = false;
    if (m_commitError) {
        recordError(*m_commitError, QStringLiteral("COMMIT"));
        rollbackQuietly();
        m_commitError.reset();
        committed = false;
    }
    m_transactionDepth = 0;
    m_transactionFailed = false;
    endNoWait();
    m_pending->committed = committed;
    m_ready.push_back(std::move(m_pending));
    release();
}

void LocalDBOperator::runReadyCallbacks()
{
    settle();
    // A callback may start the next commit, whose own callback comes with
    // a later call.
    std::vector<std::unique_ptr<Callback>> ready;
    ready.swap(m_ready);
    for (const std::unique_ptr<Callback> &c : ready)
        if (c->context)
            c->done(c->committed);
}

bool LocalDBOperator::transactionFailed() const
{
    settle();
    return m_transactionFailed;
}

bool LocalDBOperator::inTransaction() const
{
    settle();
    return m_transactionDepth > 0;
}

int LocalDBOperator::failureCount() const
{
    settle();
    return m_failureCount;
}

int LocalDBOperator::transactionErrorCode() const
{
    settle();
    return m_transactionError;
}

int LocalDBOperator::holdCount() const
{
    settle();
    return m_holdCount;
}

bool LocalDBOperator::isOpen() const
{
    settle();
    return m_db.isOpen();
}

int LocalDBOperator::lastErrorCode() const
{
    settle();
    return m_lastErrorCode;
}

QString LocalDBOperator::lastErrorMessage() const
{
    settle();
    return m_lastErrorMessage;
}

bool LocalDBOperator::execQuery(const QString &sql, CppSQLite3Query &query, const QVariantList &values)
{
    query.finalize();
    if (!hold())
        return false;
    try {
        CppSQLite3Statement stmt = m_db.compileStatement(sql.toUtf8().constData());
        bindAll(stmt, values);
        query = stmt.execQuery();
        clearError();
        ++m_queryHolds;
        return true;
    } catch (const CppSQLite3Exception &e) {
        recordError(e, sql);
        query.finalize();
        release();
        return false;
    }
}

int LocalDBOperator::finishQuery()
{
    settle();
    if (m_queryHolds > 0) {
        --m_queryHolds;
        release();
    }
    return 1;
}

bool LocalDBOperator::nextRow(CppSQLite3Query &query)
{
    try {
        query.nextRow();
        return !query.eof();
    } catch (const CppSQLite3Exception &e) {
        qWarning().noquote() << "local cache: query step failed:" << e.errorMessage();
        query.finalize();
        return false;
    }
}

QString LocalDBOperator::columnText(const CppSQLite3Query &query, int field)
{
    try {
        const char *v = query.fieldValue(field);
        return v ? QString::fromUtf8(v) : QString();
    } catch (const CppSQLite3Exception &) {
        return QString();
    }
}

qint64 LocalDBOperator::columnInt64(const CppSQLite3Query &query, int field)
{
    try {
        return query.getInt64Field(field, 0);
    } catch (const CppSQLite3Exception &) {
        return 0;
    }
}

quint64 LocalDBOperator::columnUInt64(const CppSQLite3Query &query, int field)
{
    return static_cast<quint64>(columnInt64(query, field));
}
