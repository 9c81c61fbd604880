#pragma once

#include "LogFileRecord.h"

#include <QBitArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The number of a data log's rows that a view's time range lets through,
// kept up to date as the writer adds rows: once counted, a refresh reads
// only the slots written since, so it costs the same in a log of a million
// rows as in one of a hundred.
//
// The writer lays rows into the slots of a log in turn, from the one after
// `CurrPos`, and stamps them with a clock that only moves on. So the slots
// written since the last count follow the old `CurrPos`; a log that went
// round whole meanwhile shows in the slot after the new `CurrPos` holding a
// row no older than the newest of the last count, and is counted again.
class LogPageCount
{
public:
    // Rows of `table` in use (by `info`), not blank, and within start and
    // end (either may be empty); -1 when the file cannot be read. `version`
    // changes with every write to the file (empty: unknown, count afresh).
    int count(const QSqlDatabase &db, const QString &table, const QString &start, const QString &end,
              const LogFileRecord &info, const QString &version);
    void reset();
    // Whether the last count read the whole log, for the benchmark.
    bool lastCountWasWhole() const { return wasWhole; }

private:
    int countWhole(const QSqlDatabase &db, const LogFileRecord &info);
    bool recount(const QSqlDatabase &db, int first, int last, const LogFileRecord &info);
    QString stampOf(const QSqlDatabase &db, int slot) const;
    QString rangeSql() const;

    QStringList key;
    QString version;
    LogFileRecord state;
    // Which slots count, from 1 up to the rows in use.
    QBitArray counted;
    int rows = -1;
    // The time of the newest row at the last count.
    QString newestStamp;
    bool wasWhole = false;
};
