/*
 * Wraps one SQLite connection and turns failing result codes into exceptions. Both execQuery() and
 * compileStatement() pass through compile(), and the statement or query they return owns the
 * compiled statement from then on. Those objects must end before close(), which fails while one is
 * alive. The destructor instead lets SQLite postpone the real close until the last one is gone.
 */
#include "CppSQLite3DB.h"
#include "CppSQLite3Exception.h"

#include <sqlite3.h>

CppSQLite3DB::CppSQLite3DB() : m_db(nullptr), m_busyTimeoutMs(60000) {}

CppSQLite3DB::~CppSQLite3DB()
{
    // Never throws: a connection with live statements closes once they end.
    if (m_db)
        sqlite3_close_v2(m_db);
}

void CppSQLite3DB::open(const char *fileName)
{
    if (m_db)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "database already open");
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(fileName, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and that handle owns the
        // message. So the text is copied first, then the handle is closed; closing null does
        // nothing.
        const std::string msg = db ? sqlite3_errmsg(db) : "cannot open database";
        sqlite3_close(db);
        throw CppSQLite3Exception(rc, msg);
    }
    // With extended codes off, callers see primary codes, such as 5 for any kind of busy rather
    // than 261.
    sqlite3_extended_result_codes(db, 0);
    // Set only after success, so a failed open() leaves the object closed and ready for another
    // try.
    m_db = db;
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void CppSQLite3DB::close()
{
    if (!m_db)
        return;
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
    m_db = nullptr;
}

void CppSQLite3DB::setBusyTimeout(int milliseconds)
{
    // Remembered even with no connection, because open() applies it later.
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

void CppSQLite3DB::keepLogOnClose()
{
    checkDB();
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void CppSQLite3DB::checkDB() const
{
    if (!m_db)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "database not open");
}

sqlite3_stmt *CppSQLite3DB::compile(const char *sql)
{
    checkDB();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
    // SQLite reports success but gives no statement for text that is empty or holds only a
    // comment.
    if (!stmt)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "empty statement");
    return stmt;
}

bool CppSQLite3DB::tableExists(const char *table)
{
    CppSQLite3Statement stmt = compileStatement(
        "select count(*) from sqlite_master where type='table' and name=?");
    stmt.bind(1, table);
    CppSQLite3Query q = stmt.execQuery();
    return !q.eof() && q.getInt64Field(0) > 0;
}

int CppSQLite3DB::execDML(const char *sql)
{
    checkDB();
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : sqlite3_errmsg(m_db);
        sqlite3_free(err);
        throw CppSQLite3Exception(rc, msg);
    }
    return sqlite3_changes(m_db);
}

CppSQLite3Query CppSQLite3DB::execQuery(const char *sql)
{
    // The local statement gives its handle to the returned query. If the first step throws, its
    // destructor frees the handle.
    CppSQLite3Statement stmt(m_db, compile(sql));
    return stmt.execQuery();
}

int CppSQLite3DB::execScalar(const char *sql, int nullValue)
{
    CppSQLite3Query q = execQuery(sql);
    // No row at all is an error, while a NULL in the row yields nullValue, as with max() over an
    // empty table.
    if (q.eof() || q.numFields() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "invalid scalar query");
    return q.getIntField(0, nullValue);
}

CppSQLite3Table CppSQLite3DB::getTable(const char *sql)
{
    CppSQLite3Query q = execQuery(sql);
    std::vector<std::string> names;
    for (int i = 0; i < q.numFields(); ++i)
        names.emplace_back(q.fieldName(i));
    std::vector<std::vector<std::optional<std::string>>> rows;
    while (!q.eof()) {
        std::vector<std::optional<std::string>> row;
        for (int i = 0; i < q.numFields(); ++i) {
            const char *v = q.fieldValue(i);
            // Copied now because SQLite's text pointer dies at the next step. NULL stays distinct
            // from an empty string.
            row.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        rows.push_back(std::move(row));
        q.nextRow();
    }
    return CppSQLite3Table(std::move(names), std::move(rows));
}

CppSQLite3Statement CppSQLite3DB::compileStatement(const char *sql)
{
    return CppSQLite3Statement(m_db, compile(sql));
}

long long CppSQLite3DB::lastRowId() const
{
    checkDB();
    return sqlite3_last_insert_rowid(m_db);
}

const char *CppSQLite3DB::SQLiteVersion()
{
    return SQLITE_VERSION;
}
