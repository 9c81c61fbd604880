#ifndef CPPSQLITE3DB_H
#define CPPSQLITE3DB_H

#include "CppSQLite3Query.h"
#include "CppSQLite3Statement.h"
#include "CppSQLite3Table.h"

struct sqlite3;

// One connection to a database file. Every failure throws a
// CppSQLite3Exception with the SQLite result code.
class CppSQLite3DB
{
public:
    CppSQLite3DB();
    ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB &) = delete;
    CppSQLite3DB &operator=(const CppSQLite3DB &) = delete;

    // Opens (and creates when missing) the file; UTF-8 name.
    void open(const char *fileName);
    // Throws while a statement or query on the connection is still running;
    // the connection then stays open.
    void close();
    bool isOpen() const { return m_db != nullptr; }

    void setBusyTimeout(int milliseconds);
    // Write-ahead log kept when the connection closes, without the
    // checkpoint and sync a close would otherwise run.
    void keepLogOnClose();
    int busyTimeout() const { return m_busyTimeoutMs; }

    bool tableExists(const char *table);
    int execDML(const char *sql);
    CppSQLite3Query execQuery(const char *sql);
    int execScalar(const char *sql, int nullValue = 0);
    CppSQLite3Table getTable(const char *sql);
    CppSQLite3Statement compileStatement(const char *sql);
    long long lastRowId() const;

    static const char *SQLiteVersion();

private:
    void checkDB() const;
    struct sqlite3_stmt *compile(const char *sql);

    sqlite3 *m_db;
    int m_busyTimeoutMs;
};

#endif
