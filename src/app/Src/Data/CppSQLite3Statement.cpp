/*
 * Binds values to a compiled statement and runs it in one of two ways. execDML() resets the
 * statement and keeps it for another run, while execQuery() gives it away, after which binding or
 * running throws. Bindings survive execDML(), so a repeated run need only rebind what changes;
 * reset() clears them.
 */
#include "CppSQLite3Statement.h"
#include "CppSQLite3Exception.h"

#include <sqlite3.h>

CppSQLite3Statement::CppSQLite3Statement() : m_db(nullptr), m_stmt(nullptr) {}

CppSQLite3Statement::CppSQLite3Statement(sqlite3 *db, sqlite3_stmt *stmt)
    : m_db(db), m_stmt(stmt)
{
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

CppSQLite3Statement &CppSQLite3Statement::operator=(CppSQLite3Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is released first, since a lost handle would make closing the
        // connection fail.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void CppSQLite3Statement::check() const
{
    if (!m_stmt)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "statement not compiled");
}

void CppSQLite3Statement::checkBind(int rc) const
{
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
}

int CppSQLite3Statement::parameterCount() const
{
    return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
}

void CppSQLite3Statement::bind(int param, const char *value)
{
    check();
    if (!value) {
        // A null pointer stores NULL here, unlike the overloads taking a text length, which store
        // an empty string.
        bindNull(param);
        return;
    }
    checkBind(sqlite3_bind_text(m_stmt, param, value, -1, SQLITE_TRANSIENT));
}

void CppSQLite3Statement::bind(int param, const std::string &value)
{
    check();
    // Passing the size keeps zero bytes inside the string, where -1 would stop at the first one.
    checkBind(sqlite3_bind_text(m_stmt, param, value.data(), int(value.size()), SQLITE_TRANSIENT));
}

void CppSQLite3Statement::bind(int param, const char *utf8, int length)
{
    check();
    checkBind(sqlite3_bind_text(m_stmt, param, utf8 ? utf8 : "", length, SQLITE_TRANSIENT));
}

void CppSQLite3Statement::bindUnowned(int param, const char *utf8, int length)
{
    check();
    // SQLITE_STATIC makes SQLite read the caller's buffer during the run, so changing or freeing
    // it earlier would corrupt the value.
    checkBind(sqlite3_bind_text(m_stmt, param, utf8 ? utf8 : "", length, SQLITE_STATIC));
}

void CppSQLite3Statement::bind(int param, int value)
{
    check();
    checkBind(sqlite3_bind_int(m_stmt, param, value));
}

void CppSQLite3Statement::bind(int param, long long value)
{
    check();
    checkBind(sqlite3_bind_int64(m_stmt, param, value));
}

void CppSQLite3Statement::bind(int param, double value)
{
    check();
    checkBind(sqlite3_bind_double(m_stmt, param, value));
}

void CppSQLite3Statement::bind(int param, const unsigned char *blob, int length)
{
    check();
    // A null blob pointer binds NULL, whatever the length.
    checkBind(sqlite3_bind_blob(m_stmt, param, blob, length, SQLITE_TRANSIENT));
}

void CppSQLite3Statement::bindNull(int param)
{
    check();
    checkBind(sqlite3_bind_null(m_stmt, param));
}

int CppSQLite3Statement::execDML()
{
    check();
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // Copied before the reset, because later calls on the connection may replace the message.
        const std::string msg = sqlite3_errmsg(m_db);
        sqlite3_reset(m_stmt);
        throw CppSQLite3Exception(rc, msg);
    }
    const int changed = sqlite3_changes(m_db);
    // SQLite refuses new bindings on a stepped statement until it is reset.
    sqlite3_reset(m_stmt);
    return changed;
}

CppSQLite3Query CppSQLite3Statement::execQuery()
{
    check();
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const std::string msg = sqlite3_errmsg(m_db);
        sqlite3_reset(m_stmt);
        throw CppSQLite3Exception(rc, msg);
    }
    sqlite3_stmt *stmt = m_stmt;
    // Cleared so that this object's destructor does not finalize what the query now owns.
    m_stmt = nullptr;
    // The step above already fetched the first row. SQLITE_DONE at once means an empty result, so
    // the query starts at its end.
    return CppSQLite3Query(m_db, stmt, rc == SQLITE_DONE);
}

void CppSQLite3Statement::reset()
{
    check();
    // The result is ignored because it only repeats the error of the last step.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void CppSQLite3Statement::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}
