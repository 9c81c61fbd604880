#include "LogPageCount.h"

#include "StatementDeadline.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <utility>

namespace {
// A refresh that would read more than this share of the log reads it whole.
constexpr int WholeShare = 2;

int countBits(const QBitArray &bits, int first, int last)
{
    int n = 0;
    for (int i = first; i <= last; ++i)
        n += bits.testBit(i) ? 1 : 0;
    return n;
}
} // namespace

void LogPageCount::reset()
{
    key.clear();
    version.clear();
    state = LogFileRecord();
    counted.clear();
    rows = -1;
    newestStamp.clear();
}

QString LogPageCount::rangeSql() const
{
    QString range;
    if (!key.value(1).isEmpty())
        range += QStringLiteral(" and DateTime >= ?");
    if (!key.value(2).isEmpty())
        range += QStringLiteral(" and DateTime <= ?");
    return range;
}

QString LogPageCount::stampOf(const QSqlDatabase &db, int slot) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select DateTime from ") + key.value(0) + QStringLiteral(" where RowCount = ?"));
    q.addBindValue(slot);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return QString();
}

int LogPageCount::count(const QSqlDatabase &db, const QString &table, const QString &start, const QString &end,
                        const LogFileRecord &info, const QString &fileVersion)
{
    wasWhole = false;
    const QStringList wanted{table, start, end};
    if (fileVersion.isEmpty() || wanted != key || rows < 0) {
        key = wanted;
        const int n = countWhole(db, info);
        version = n < 0 ? QString() : fileVersion;
        return n;
    }
    const bool sameState = info.LineCount == state.LineCount && info.MaxCount == state.MaxCount
                           && info.CurrPos == state.CurrPos;
    if (fileVersion == version && sameState)
        return rows;
    const int max = info.MaxCount;
    const auto whole = [&]() {
        const int n = countWhole(db, info);
        version = n < 0 ? QString() : fileVersion;
        return n;
    };
    // A log cleared, resized or with counters out of its bounds is counted
    // afresh.
    if (max != state.MaxCount || max <= 0 || info.LineCount < state.LineCount || info.CurrPos < 0
        || info.CurrPos > max || state.CurrPos < 0 || state.CurrPos > max)
        return whole();

    // The slots written since, in turn after the old position, those taken
    // into use, and the newest of the last count, which another connection
    // may have rewritten in place.
    QVector<std::pair<int, int>> spans;
    const int from = state.CurrPos;
    const int to = info.CurrPos;
    if (to > from) {
        spans.append({from + 1, to});
    } else if (to < from) {
        spans.append({from + 1, max});
        if (to >= 1)
            spans.append({1, to});
    }
    if (info.LineCount > state.LineCount)
        spans.append({state.LineCount + 1, info.LineCount});
    if (from >= 1)
        spans.append({from, from});
    std::sort(spans.begin(), spans.end());
    QVector<std::pair<int, int>> merged;
    for (const auto &s : qAsConst(spans)) {
        if (!merged.isEmpty() && s.first <= merged.last().second + 1)
            merged.last().second = qMax(merged.last().second, s.second);
        else
            merged.append(s);
    }
    spans = merged;
    qint64 written = 0;
    for (const auto &s : qAsConst(spans))
        written += qint64(s.second) - s.first + 1;
    if (written > qint64(max) / WholeShare + 1)
        return whole();
    // A log that went round whole since: the slot after the new position
    // then holds a row no older than the newest of the last count.
    if (info.LineCount >= max) {
        const int next = to >= max ? 1 : to + 1;
        bool nextWritten = false;
        for (const auto &s : qAsConst(spans))
            nextWritten = nextWritten || (next >= s.first && next <= s.second);
        if (!nextWritten) {
            const QString stamp = stampOf(db, next);
            if (!stamp.isEmpty() && (newestStamp.isEmpty() || stamp >= newestStamp))
                return whole();
        }
    }
    for (const auto &s : qAsConst(spans)) {
        if (!recount(db, s.first, s.second, info)) {
            reset();
            return -1;
        }
    }
    state = info;
    version = fileVersion;
    newestStamp = to >= 1 ? stampOf(db, to) : QString();
    return rows;
}

int LogPageCount::countWhole(const QSqlDatabase &db, const LogFileRecord &info)
{
    wasWhole = true;
    const QStringList wanted = key;
    reset();
    key = wanted;
    // The bits reach only as far as the table's rows do, whatever the
    // counters say.
    QSqlQuery last(db);
    if (!last.exec(QStringLiteral("select max(RowCount) from ") + key.value(0)) || !last.next()) {
        reset();
        return -1;
    }
    const int inUse = qMax(0, qMin(info.LineCount, last.value(0).toInt()));
    last.finish();
    counted = QBitArray(inUse + 1);
    const QString range = rangeSql();
    const auto bind = [&](QSqlQuery &q) {
        q.addBindValue(inUse + 1);
        if (!key.value(1).isEmpty())
            q.addBindValue(key.value(1));
        if (!key.value(2).isEmpty())
            q.addBindValue(key.value(2));
    };
    // The rows in use come from the time index and the blank ones from an
    // index of their own: no row of the table itself is read. A log of a
    // million rows takes longer than one statement may; each step is bounded
    // instead, and as the row number is the table's key, a loop that reads
    // more rows than numbers are in use reads no table (a view of the file
    // that never ends) and stops.
    StatementDeadline::RowByRow rowByRow(db);
    QSqlQuery all(db);
    all.setForwardOnly(true);
    all.prepare(QStringLiteral("select RowCount from ") + key.value(0) + QStringLiteral(" where +RowCount < ?")
                + range);
    bind(all);
    if (!all.exec()) {
        reset();
        return -1;
    }
    int n = 0;
    int read = 0;
    while (all.next()) {
        if (++read > inUse) {
            reset();
            return -1;
        }
        const int r = all.value(0).toInt();
        if (r >= 1 && r <= inUse && !counted.testBit(r)) {
            counted.setBit(r);
            ++n;
        }
    }
    if (StatementDeadline::stopped(all.lastError())) {
        reset();
        return -1;
    }
    all.finish();
    QSqlQuery blanks(db);
    blanks.setForwardOnly(true);
    blanks.prepare(QStringLiteral("select RowCount from ") + key.value(0)
                   + QStringLiteral(" where +RowCount < ? and (TagName IS NULL OR TagName = '######')") + range);
    bind(blanks);
    if (!blanks.exec()) {
        reset();
        return -1;
    }
    read = 0;
    while (blanks.next()) {
        if (++read > inUse) {
            reset();
            return -1;
        }
        const int r = blanks.value(0).toInt();
        if (r >= 1 && r <= inUse && counted.testBit(r)) {
            counted.clearBit(r);
            --n;
        }
    }
    if (StatementDeadline::stopped(blanks.lastError())) {
        reset();
        return -1;
    }
    blanks.finish();
    rows = n;
    state = info;
    newestStamp = info.CurrPos >= 1 ? stampOf(db, info.CurrPos) : QString();
    return rows;
}

bool LogPageCount::recount(const QSqlDatabase &db, int first, int last, const LogFileRecord &info)
{
    QSqlQuery top(db);
    if (!top.exec(QStringLiteral("select max(RowCount) from ") + key.value(0)) || !top.next())
        return false;
    const int inUse = qMax(0, qMin(info.LineCount, top.value(0).toInt()));
    top.finish();
    if (inUse + 1 > counted.size())
        counted.resize(inUse + 1);
    first = qMax(first, 1);
    last = qMin(last, inUse);
    if (first > last)
        return true;
    rows -= countBits(counted, first, last);
    counted.fill(false, first, last + 1);
    // As in the whole count: each step bounded, and no more rows read than
    // the span has numbers.
    StatementDeadline::RowByRow rowByRow(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select RowCount from ") + key.value(0)
              + QStringLiteral(" where RowCount between ? and ? and TagName != '######'") + rangeSql());
    q.addBindValue(first);
    q.addBindValue(last);
    if (!key.value(1).isEmpty())
        q.addBindValue(key.value(1));
    if (!key.value(2).isEmpty())
        q.addBindValue(key.value(2));
    if (!q.exec())
        return false;
    int read = 0;
    while (q.next()) {
        if (++read > last - first + 1)
            return false;
        const int r = q.value(0).toInt();
        if (r >= first && r <= last && !counted.testBit(r)) {
            counted.setBit(r);
            ++rows;
        }
    }
    return !StatementDeadline::stopped(q.lastError());
}
