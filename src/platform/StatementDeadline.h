#pragma once

#include <QSqlDatabase>

class QSqlError;

// A scene's database is a file the scene controls, not the program: any
// table the program reads may be a view there, and a view (a recursive one,
// a join of itself) can run for ever. Invariant: on a watched connection no
// statement (or, counted row by row, no step) runs longer than its bound;
// one that would is stopped: it fails with SQLite's "interrupted", and the
// connection stays usable. A lock another connection holds is waited for
// no longer than the bound either; the statement then fails "busy".
// Where one statement is stepped while another is unfinished, the later
// one's clock is the one that runs.
class StatementDeadline
{
public:
    enum Measure {
        // From the statement's first step to its end or reset: rows read
        // one by one in a loop count too.
        WholeStatement,
        // From the start of each step to the row it gives, for a reader
        // that turns the event loop between rows.
        EachRow
    };

    // A page of the largest log the writer makes is read in a few
    // milliseconds; a stopped statement plus the rest of a click's handling
    // stays inside the window's 250 ms stall budget.
    static constexpr int BoundMs = 200;

    // Watches an open SQLite connection of the library this program links;
    // false when it is none. Installing again changes the bound and
    // the measure.
    static bool install(const QSqlDatabase &db, int boundMs = BoundMs, Measure measure = WholeStatement);
    // Whether an error is that of a statement stopped at its bound, or
    // given up waiting as long for a lock.
    static bool stopped(const QSqlError &error);

    // Changes the measure of a watched connection, its bound kept; the
    // measure it had, WholeStatement for one not watched (which stays so).
    static Measure setMeasure(const QSqlDatabase &db, Measure measure);

    // While it lives, a watched connection counts each step alone, for a
    // loop that bounds the number of rows it reads itself or turns the
    // event loop between them; then it counts as it did before.
    class RowByRow
    {
    public:
        explicit RowByRow(const QSqlDatabase &db) : m_db(db), m_before(setMeasure(db, EachRow)) {}
        ~RowByRow() { setMeasure(m_db, m_before); }
        RowByRow(const RowByRow &) = delete;
        RowByRow &operator=(const RowByRow &) = delete;

    private:
        QSqlDatabase m_db;
        Measure m_before;
    };
};
