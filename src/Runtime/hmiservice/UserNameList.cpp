/*
 * Fills the name list page by page, each page starting after the last user number read. load() has
 * to run first, since it sets the end marker and the starting number that readPage() works from.
 */
#include "UserNameList.h"

#include "UserTables.h"

#include <limits>

UserNameList::UserNameList(QObject *parent) : QStandardItemModel(parent) {}

void UserNameList::load()
{
    clear();
    lastUser = lastUserId();
    lastRead = std::numeric_limits<int>::min();
    done = false;
    readPage();
}

void UserNameList::readPage()
{
    if (done)
        return;
    const QList<QPair<int, QString>> page = userNamesAfter(lastRead, PageRows);
    // A full page cannot tell whether more follow, so exactly 200 names cost one further read that
    // may come back empty.
    done = page.size() < PageRows;
    QList<QStandardItem *> items;
    for (const auto &user : page) {
        lastRead = user.first;
        if (user.first == lastUser) {
            done = true;
            break;
        }
        auto *item = new QStandardItem(user.second);
        item->setData(user.first, Qt::UserRole);
        items << item;
    }
    // One insertion for the page, not one per row.
    if (!items.isEmpty())
        invisibleRootItem()->appendRows(items);
}

bool UserNameList::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !done;
}

void UserNameList::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        readPage();
}

int UserNameList::fetchUser(int id)
{
    // Each page is looked through once, as it comes.
    for (int from = 0;;) {
        for (int r = from; r < rowCount(); ++r) {
            if (item(r)->data(Qt::UserRole).toInt() == id)
                return r;
        }
        // Numbers ascend, so once lastRead has reached `id` a later page cannot hold it.
        if (done || lastRead >= id)
            return -1;
        from = rowCount();
        readPage();
    }
}
