#ifndef CPPSQLITE3STATEMENT_H
#define CPPSQLITE3STATEMENT_H

#include <string>

#include "CppSQLite3Query.h"

struct sqlite3;
struct sqlite3_stmt;

// A compiled statement with bound parameters (1-based, as in SQLite).
// Values are copied on binding, so the caller's buffers may go away.
class CppSQLite3Statement
{
public:
    CppSQLite3Statement();
    CppSQLite3Statement(sqlite3 *db, sqlite3_stmt *stmt);
    CppSQLite3Statement(CppSQLite3Statement &&other) noexcept;
    CppSQLite3Statement &operator=(CppSQLite3Statement &&other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement &) = delete;
    CppSQLite3Statement &operator=(const CppSQLite3Statement &) = delete;
    ~CppSQLite3Statement();

    int parameterCount() const;
    void bind(int param, const char *value);
    void bind(int param, const std::string &value);
    void bind(int param, const char *utf8, int length);
    void bind(int param, int value);
    void bind(int param, long long value);
    void bind(int param, double value);
    void bind(int param, const unsigned char *blob, int length);
    void bindNull(int param);
    // Text the caller keeps unchanged until the statement has run: bound
    // without a copy.
    void bindUnowned(int param, const char *utf8, int length);

    // Runs the statement to its end; rows changed.
    int execDML();
    // Runs the statement as a query; the query takes over the statement,
    // which is empty afterwards.
    CppSQLite3Query execQuery();
    // Makes the statement ready to run again; bindings are cleared.
    void reset();
    void finalize();
    bool isValid() const { return m_stmt != nullptr; }

private:
    void check() const;
    void checkBind(int rc) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
};

#endif
