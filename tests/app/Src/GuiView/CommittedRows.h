#pragma once

#include <QByteArray>
#include <QSet>

#include <sqlite3.h>

// A cache file's notification entries of one account as another program
// reads them: what is committed only.
class CommittedRows
{
public:
    CommittedRows(const QByteArray& file, quint64 account) : m_account(account)
    {
        sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~CommittedRows()
    {
        sqlite3_finalize(m_has);
        sqlite3_close(m_db);
    }
    CommittedRows(const CommittedRows&) = delete;
    CommittedRows& operator=(const CommittedRows&) = delete;

    bool has(quint64 id)
    {
        if (!m_has
            && sqlite3_prepare_v2(m_db, "select 1 from DT_SummaryNotify where accountID = ? and notifyID = ?", -1,
                                  &m_has, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_int64(m_has, 1, sqlite3_int64(m_account));
        sqlite3_bind_int64(m_has, 2, sqlite3_int64(id));
        const bool found = sqlite3_step(m_has) == SQLITE_ROW;
        // A statement left at a row keeps its read lock, and the client's
        // next write would wait for it.
        sqlite3_reset(m_has);
        return found;
    }
    QSet<quint64> ids()
    {
        QSet<quint64> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "select notifyID from DT_SummaryNotify where accountID = ?", -1, &st, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, sqlite3_int64(m_account));
            while (sqlite3_step(st) == SQLITE_ROW)
                out.insert(quint64(sqlite3_column_int64(st, 0)));
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    quint64 m_account;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_has = nullptr;
};
