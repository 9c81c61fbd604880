/*
 * Reads a database table into list items page by page, using the row id as a bookmark. load()
 * fixes the upper bound and reads the first page, then the view's canFetchMore() and fetchMore()
 * or a search for a number or name drive readRows(). The flag done ends the reading, and a failed
 * query sets it too.
 */
#include "PagedListModel.h"

#include <QSqlQuery>
#include <QVariant>

#include <limits>

PagedListModel::PagedListModel(QObject *parent) : QStandardItemModel(parent) {}

void PagedListModel::reset()
{
    clear();
    table.clear();
    condition.clear();
    lastRowId = 0;
    boundRowId = 0;
    byRowId = true;
    done = true;
}

bool PagedListModel::load(const QString &name, const QString &where)
{
    reset();
    table = name;
    // The condition is always put into the statement, so an empty one becomes the always-true 1.
    condition = where.isEmpty() ? QStringLiteral("1") : where;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select max(rowid) from %1").arg(table)) && q.next()) {
        boundRowId = q.value(0).toLongLong();
        // The bookmark is exclusive, so it starts at the smallest number to take in negative row
        // ids as well.
        lastRowId = std::numeric_limits<qint64>::min();
    } else {
        byRowId = false;
    }
    done = false;
    if (readRows(byRowId ? PageRows : -1))
        return true;
    reset();
    return false;
}

bool PagedListModel::readRows(int limit)
{
    if (done)
        return true;
    QSqlQuery q;
    q.setForwardOnly(true);
    bool ok = false;
    if (byRowId) {
        // Names and conditions cannot be bound and are pasted in as text. The parentheses keep an
        // "or" inside the condition from escaping the row id bounds.
        q.prepare(QStringLiteral("select rowid, Id, DisplayName from %1 where rowid > ? and rowid <= ? and (%2) "
                                 "order by rowid limit ?")
                      .arg(table, condition));
        q.addBindValue(lastRowId);
        q.addBindValue(boundRowId);
        q.addBindValue(limit);
        ok = q.exec();
    } else {
        // The constant 0 stands in for the row id, so Id and DisplayName stay in columns 1 and 2
        // for the loop below.
        ok = q.exec(QStringLiteral("select 0, Id, DisplayName from %1 where %2").arg(table, condition));
        limit = -1;
    }
    if (!ok) {
        // Keeps the view from asking for the same failing page again and again.
        done = true;
        return false;
    }
    QList<QStandardItem *> items;
    while (q.next()) {
        lastRowId = q.value(0).toLongLong();
        const QString name = q.value(2).toString();
        auto *item = new QStandardItem(itemText ? itemText(name) : name);
        item->setData(q.value(1).toInt(), Qt::UserRole);
        items << item;
    }
    // A short page is the last: 450 rows come as 200, 200 and 50. With exactly 400, a third, empty
    // read is needed to find the end.
    done = limit < 0 || items.size() < limit;
    // One insertion for the page, not one per row.
    if (!items.isEmpty())
        invisibleRootItem()->appendRows(items);
    return true;
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !done;
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        readRows(PageRows);
}

void PagedListModel::fetchAll()
{
    readRows(-1);
}

// Called only while done is false. Tables without row ids are read whole by load(), so the row id
// bounds used here are valid.
bool PagedListModel::unreadHas(const QString &column, const QVariant &value) const
{
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select 1 from %1 where rowid > ? and rowid <= ? and (%2) and %3 = ? limit 1")
                  .arg(table, condition, column));
    q.addBindValue(lastRowId);
    q.addBindValue(boundRowId);
    q.addBindValue(value);
    return q.exec() && q.next();
}

bool PagedListModel::fetchUntil(int role, const QVariant &value)
{
    const auto matches = [&](int row) {
        const QVariant v = item(row)->data(role);
        return role == Qt::UserRole ? v.toInt() == value.toInt() : v.toString() == value.toString();
    };
    // Looks first at the items already in the list, which include those the view added itself.
    for (int r = rowCount() - 1; r >= 0; --r) {
        if (matches(r))
            return true;
    }
    // Asked of the table first, so that a number or name it lacks reads no page.
    if (done || !unreadHas(role == Qt::UserRole ? QStringLiteral("Id") : QStringLiteral("DisplayName"), value))
        return false;
    while (!done) {
        const int before = rowCount();
        if (!readRows(PageRows))
            return false;
        // Checks only the rows just appended. The pages read on the way to a match stay in the
        // list.
        for (int r = before; r < rowCount(); ++r) {
            if (matches(r))
                return true;
        }
    }
    return false;
}

bool PagedListModel::fetchNumber(int number)
{
    return fetchUntil(Qt::UserRole, number);
}

bool PagedListModel::fetchName(const QString &name)
{
    return fetchUntil(Qt::DisplayRole, name);
}
