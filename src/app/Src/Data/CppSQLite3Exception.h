#ifndef CPPSQLITE3EXCEPTION_H
#define CPPSQLITE3EXCEPTION_H

#include <exception>
#include <string>

// Failure of any SQLite call: the SQLite result code and its message.
class CppSQLite3Exception : public std::exception
{
public:
    CppSQLite3Exception(int errorCode, const std::string &message);

    int errorCode() const { return m_code; }
    const char *errorMessage() const { return m_message.c_str(); }
    const char *what() const noexcept override { return m_message.c_str(); }

    // Name of a primary SQLite result code, e.g. "SQLITE_BUSY".
    static const char *errorCodeAsString(int errorCode);

private:
    int m_code;
    std::string m_message;
};

// Result code used for misuse the wrapper itself detects (no connection,
// finalised query, column out of range).
enum { CPPSQLITE_ERROR = 1000 };

#endif
