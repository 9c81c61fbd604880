/*
 * Steps through the rows of a statement it owns and reads columns of the current one. A query
 * arrives with its first step already taken, so callers test eof(), read fields, then call
 * nextRow(). Ownership passes between objects through take(), leaving exactly one of them to
 * finalize the statement.
 */
#include "CppSQLite3Query.h"
#include "CppSQLite3Exception.h"

#include <sqlite3.h>

CppSQLite3Query::CppSQLite3Query()
    : m_db(nullptr), m_stmt(nullptr), m_eof(true), m_cols(0)
{
}

CppSQLite3Query::CppSQLite3Query(sqlite3 *db, sqlite3_stmt *stmt, bool eof)
    : m_db(db), m_stmt(stmt), m_eof(eof), m_cols(stmt ? sqlite3_column_count(stmt) : 0)
{
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query &other)
    : m_db(nullptr), m_stmt(nullptr), m_eof(true), m_cols(0)
{
    take(other);
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query &&other) noexcept
    : m_db(nullptr), m_stmt(nullptr), m_eof(true), m_cols(0)
{
    take(other);
}

CppSQLite3Query &CppSQLite3Query::operator=(CppSQLite3Query &other)
{
    if (this != &other) {
        // take() overwrites the handle without freeing it, so the old statement has to be
        // finalized first or it would leak and keep the connection from closing.
        finalize();
        take(other);
    }
    return *this;
}

CppSQLite3Query &CppSQLite3Query::operator=(CppSQLite3Query &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        take(other);
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void CppSQLite3Query::take(CppSQLite3Query &other)
{
    m_db = other.m_db;
    m_stmt = other.m_stmt;
    m_eof = other.m_eof;
    m_cols = other.m_cols;
    // Clearing the source prevents a double finalize. It then reads as an ended query with no
    // columns.
    other.m_stmt = nullptr;
    other.m_eof = true;
    other.m_cols = 0;
}

void CppSQLite3Query::checkField(int field) const
{
    if (!m_stmt)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "query has no statement");
    if (field < 0 || field >= m_cols)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "invalid field index requested");
}

int CppSQLite3Query::numFields() const
{
    return m_cols;
}

const char *CppSQLite3Query::fieldName(int field) const
{
    checkField(field);
    return sqlite3_column_name(m_stmt, field);
}

const char *CppSQLite3Query::fieldValue(int field) const
{
    checkField(field);
    if (m_eof)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "query is at its end");
    // The pointer belongs to SQLite and lasts only until the next step, finalize or type
    // conversion of this column, so callers copy what they keep.
    return reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, field));
}

bool CppSQLite3Query::fieldIsNull(int field) const
{
    checkField(field);
    // Past the last row every valid column counts as NULL, so the numeric getters return their
    // nullValue there, whereas fieldValue() throws.
    return m_eof || sqlite3_column_type(m_stmt, field) == SQLITE_NULL;
}

long long CppSQLite3Query::getInt64Field(int field, long long nullValue) const
{
    if (fieldIsNull(field))
        return nullValue;
    return sqlite3_column_int64(m_stmt, field);
}

int CppSQLite3Query::getIntField(int field, int nullValue) const
{
    if (fieldIsNull(field))
        return nullValue;
    // SQLite keeps only the low 32 bits here: 4294967297 reads as 1. Larger values need
    // getInt64Field().
    return sqlite3_column_int(m_stmt, field);
}

double CppSQLite3Query::getFloatField(int field, double nullValue) const
{
    if (fieldIsNull(field))
        return nullValue;
    return sqlite3_column_double(m_stmt, field);
}

bool CppSQLite3Query::eof() const
{
    return m_eof;
}

void CppSQLite3Query::nextRow()
{
    if (!m_stmt)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "query has no statement");
    // Stepping a finished statement again would restart it from the first row.
    if (m_eof)
        return;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return;
    // Set before the throw, so after a failed step the query also counts as ended and is not
    // stepped again.
    m_eof = true;
    if (rc != SQLITE_DONE) {
        const std::string msg = m_db ? sqlite3_errmsg(m_db) : "step failed";
        throw CppSQLite3Exception(rc, msg);
    }
}

void CppSQLite3Query::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_eof = true;
    m_cols = 0;
}
