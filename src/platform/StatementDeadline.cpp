#include "StatementDeadline.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <QVector>

#include <chrono>
#include <cstring>
#include <sqlite3.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The steps between two looks at the clock: a few microseconds of work.
constexpr int StepsPerLook = 1000;

struct Running
{
    sqlite3_stmt *stmt;
    Clock::time_point started;
    // The statement's count of steps done when its clock started: SQLite
    // adds to it as each step returns, so it differs in the next step.
    int steps;
};

struct Watch
{
    Clock::duration bound;
    StatementDeadline::Measure measure = StatementDeadline::WholeStatement;
    // The statements begun and not yet ended or reset, oldest first.
    QVector<Running> running;
    // When the current wait for another connection's lock began.
    Clock::time_point busySince;
};

QMutex &watchesMutex()
{
    static QMutex m;
    return m;
}

// One watch per connection, freed when SQLite closes the connection.
QHash<sqlite3 *, Watch *> &watches()
{
    static QHash<sqlite3 *, Watch *> w;
    return w;
}

void forget(Watch *w, sqlite3_stmt *stmt)
{
    for (int i = w->running.size() - 1; i >= 0; --i) {
        if (w->running.at(i).stmt == stmt) {
            w->running.remove(i);
            return;
        }
    }
}

int traced(unsigned kind, void *context, void *p, void *x)
{
    Watch *w = static_cast<Watch *>(context);
    switch (kind) {
    case SQLITE_TRACE_STMT: {
        // A trigger's program reports itself as a comment: it is part of
        // the statement already running.
        const char *text = static_cast<const char *>(x);
        if (text && std::strncmp(text, "--", 2) == 0)
            break;
        auto *stmt = static_cast<sqlite3_stmt *>(p);
        forget(w, stmt);
        w->running.append(Running{stmt, Clock::now(), sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0)});
        break;
    }
    case SQLITE_TRACE_PROFILE:
        forget(w, static_cast<sqlite3_stmt *>(p));
        break;
    case SQLITE_TRACE_CLOSE: {
        // Told also when the close then fails for a statement still open:
        // the connection goes on unwatched, and calls nothing freed.
        auto *handle = static_cast<sqlite3 *>(p);
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        sqlite3_busy_handler(handle, nullptr, nullptr);
        QMutexLocker lock(&watchesMutex());
        watches().remove(handle);
        delete w;
        break;
    }
    default:
        break;
    }
    return 0;
}

int looked(void *context)
{
    Watch *w = static_cast<Watch *>(context);
    // Nothing begun: SQLite reading the schema for a statement it prepares.
    if (w->running.isEmpty())
        return 0;
    const Clock::time_point now = Clock::now();
    Running &r = w->running.last();
    if (w->measure == StatementDeadline::EachRow) {
        // A new step: what the reader did since the last row is not counted.
        const int steps = sqlite3_stmt_status(r.stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
        if (steps != r.steps) {
            r.steps = steps;
            r.started = now;
            return 0;
        }
    }
    return now - r.started > w->bound ? 1 : 0;
}

// A lock another connection holds is waited for as long as a statement
// may run, not the driver's five seconds: then the statement fails busy.
int waited(void *context, int count)
{
    Watch *w = static_cast<Watch *>(context);
    const Clock::time_point now = Clock::now();
    if (count == 0)
        w->busySince = now;
    const Clock::duration left = w->bound - (now - w->busySince);
    if (left <= Clock::duration::zero())
        return 0;
    std::this_thread::sleep_for(qMin<Clock::duration>(left, std::chrono::milliseconds(count < 4 ? 1 << count : 10)));
    return 1;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

bool StatementDeadline::install(const QSqlDatabase &db, int boundMs, Measure measure)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return false;
    const Clock::duration bound = std::chrono::milliseconds(qMax(1, boundMs));
    Watch *w = nullptr;
    {
        QMutexLocker lock(&watchesMutex());
        Watch *&slot = watches()[handle];
        if (!slot)
            slot = new Watch;
        slot->bound = bound;
        slot->measure = measure;
        w = slot;
    }
    if (sqlite3_trace_v2(handle, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE | SQLITE_TRACE_CLOSE, traced, w)
        != SQLITE_OK)
        return false;
    sqlite3_progress_handler(handle, StepsPerLook, looked, w);
    sqlite3_busy_handler(handle, waited, w);
    return true;
}

StatementDeadline::Measure StatementDeadline::setMeasure(const QSqlDatabase &db, Measure measure)
{
    sqlite3 *handle = handleOf(db);
    QMutexLocker lock(&watchesMutex());
    Watch *w = handle ? watches().value(handle) : nullptr;
    if (!w)
        return WholeStatement;
    const Measure before = w->measure;
    w->measure = measure;
    return before;
}

bool StatementDeadline::stopped(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    const QString code = error.nativeErrorCode();
    return code == QString::number(SQLITE_INTERRUPT) || code == QString::number(SQLITE_BUSY);
}
