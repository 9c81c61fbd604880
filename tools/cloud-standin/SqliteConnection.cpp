#include "SqliteConnection.h"

#include <sqlite3.h>

namespace {
// As long as Qt's driver waits for a lock another process holds.
const int BusyTimeoutMs = 5000;
}

SqliteConnection::~SqliteConnection()
{
    close();
}

bool SqliteConnection::open(const QString &path, QString *error)
{
    close();
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        *error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    return true;
}

void SqliteConnection::close()
{
    for (sqlite3_stmt *statement : qAsConst(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::noteError()
{
    m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open");
}

sqlite3_stmt *SqliteConnection::prepared(const QString &sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return *it;
    if (!m_db) {
        noteError();
        return nullptr;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql.utf16(), sql.size() * int(sizeof(QChar)), &statement, nullptr) != SQLITE_OK
        || !statement) {
        noteError();
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.insert(sql, statement);
    return statement;
}

bool SqliteConnection::bind(sqlite3_stmt *statement, const QVariantList &args)
{
    if (args.size() != sqlite3_bind_parameter_count(statement)) {
        m_lastError = QStringLiteral("parameter count mismatch");
        return false;
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &value = args.at(i);
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else {
            switch (value.userType()) {
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(statement, i + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(statement, i + 1, value.toInt());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(statement, i + 1, value.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
                break;
            default: {
                // Text, and whatever else as its text, as the driver did.
                const QString text = value.toString();
                rc = sqlite3_bind_text16(statement, i + 1, text.utf16(), text.size() * int(sizeof(QChar)),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            noteError();
            return false;
        }
    }
    return true;
}

bool SqliteConnection::exec(const QString &sql, const QVariantList &args)
{
    sqlite3_stmt *statement = prepared(sql);
    if (!statement)
        return false;
    bool ok = bind(statement, args);
    if (ok) {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        ok = rc == SQLITE_DONE;
        if (!ok)
            noteError();
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

QList<QVariantList> SqliteConnection::rows(const QString &sql, const QVariantList &args)
{
    QList<QVariantList> out;
    sqlite3_stmt *statement = prepared(sql);
    if (!statement)
        return out;
    if (bind(statement, args)) {
        const int columns = sqlite3_column_count(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    row.append(qint64(sqlite3_column_int64(statement, i)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(statement, i));
                    break;
                case SQLITE_BLOB:
                    row.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)),
                                          sqlite3_column_bytes(statement, i)));
                    break;
                case SQLITE_NULL:
                    row.append(QVariant(QVariant::String));
                    break;
                default:
                    row.append(QString(static_cast<const QChar *>(sqlite3_column_text16(statement, i)),
                                       sqlite3_column_bytes16(statement, i) / int(sizeof(QChar))));
                    break;
                }
            }
            out.append(row);
        }
        if (rc != SQLITE_DONE)
            noteError();
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return out;
}
