#ifndef CPPSQLITE3QUERY_H
#define CPPSQLITE3QUERY_H

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// A running query: owns its prepared statement and sits on one row or at
// the end. Copying moves the statement (the source is left at its end).
class CppSQLite3Query
{
public:
    CppSQLite3Query();
    CppSQLite3Query(sqlite3 *db, sqlite3_stmt *stmt, bool eof);
    CppSQLite3Query(CppSQLite3Query &other);
    CppSQLite3Query(CppSQLite3Query &&other) noexcept;
    CppSQLite3Query &operator=(CppSQLite3Query &other);
    CppSQLite3Query &operator=(CppSQLite3Query &&other) noexcept;
    ~CppSQLite3Query();

    int numFields() const;
    const char *fieldName(int field) const;
    // Text of a column of the current row; nullptr for NULL.
    const char *fieldValue(int field) const;
    bool fieldIsNull(int field) const;
    long long getInt64Field(int field, long long nullValue = 0) const;
    int getIntField(int field, int nullValue = 0) const;
    double getFloatField(int field, double nullValue = 0.0) const;

    bool eof() const;
    void nextRow();
    void finalize();
    bool isValid() const { return m_stmt != nullptr; }

private:
    void take(CppSQLite3Query &other);
    void checkField(int field) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    bool m_eof;
    int m_cols;
};

#endif
