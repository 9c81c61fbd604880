#include "NotifySummaryList.h"

#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"
#include "NotifySummary.h"
#include "SummaryNotifyRow.h"

#include <QVector>

#include <algorithm>

NotifySummaryList::NotifySummaryList(QObject* parent) : QObject(parent) {}

NotifySummaryList::~NotifySummaryList()
{
    clearMemory();
}

void NotifySummaryList::clearMemory()
{
    qDeleteAll(m_notifies);
    m_notifies.clear();
}

int NotifySummaryList::updateUnreadCount()
{
    m_unreadCount = int(std::count_if(m_notifies.cbegin(), m_notifies.cend(),
                                      [](const NotifySummary* e) { return e->unreadStatus == 0; }));
    return m_unreadCount;
}

void NotifySummaryList::appendToList(NotifySummary* entry)
{
    if (!entry)
        return;
    entry->setParent(nullptr);
    m_notifies.append(entry);
    while (m_notifies.size() > MemoryLimit)
        delete m_notifies.takeFirst();
}

void NotifySummaryList::addNotify(NotifySummary* entry)
{
    if (!entry)
        return;
    // The new entry is the newest, so trimming never deletes it before it
    // is saved.
    appendToList(entry);
    saveNotifySummary(entry);
}

void NotifySummaryList::removeNotify(quint64 notifyId)
{
    for (int i = 0; i < m_notifies.size(); ++i) {
        if (m_notifies.at(i)->notifyId == notifyId) {
            deleteSummaryNotify(notifyId);
            delete m_notifies.takeAt(i);
            return;
        }
    }
}

void NotifySummaryList::removeAllNotify(quint64 accountId)
{
    clearMemory();
    deleteAllSummaryNotify(accountId);
}

void NotifySummaryList::loadFromDB(quint64 accountId)
{
    clearMemory();
    QVector<SummaryNotifyRow> rows;
    CppSQLite3Query query;
    querySummaryNotify(query, accountId, true);
    while (!query.eof()) {
        SummaryNotifyRow row;
        readSummaryNotifyRow(query, row);
        if (row.accountId == accountId)
            rows.append(row);
        LocalDBOperator::nextRow(query);
    }
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();

    // The table hands rows back in no set order; the memory list must hold
    // the newest entries, oldest first.
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryNotifyRow& a, const SummaryNotifyRow& b) {
        return a.notifyId < b.notifyId;
    });
    const int first = qMax(0, rows.size() - MemoryLimit);
    for (int i = first; i < rows.size(); ++i)
        appendToList(notifySummaryOf(rows.at(i)));
}

NotifySummary* notifySummaryOf(const SummaryNotifyRow& row)
{
    auto* entry = new NotifySummary;
    entry->notifyId = row.notifyId;
    entry->notifyType = quint16(row.notifyType);
    entry->notifyTitle = row.notifyTitle;
    entry->notifyContent = row.notifyContent;
    entry->portraitPath = row.portraitPath;
    entry->notifyTime = row.notifyTime;
    entry->needProcessFlag = row.needProcessFlag;
    entry->unreadStatus = row.unreadStatus;
    entry->processStatus = row.processStatus;
    return entry;
}

bool isNotifySummaryStored(quint64 accountId, quint64 notifyId)
{
    // A lookup by key: the table may hold a burst's worth of rows until the
    // next sign-in trims it.
    return storedSummaryNotifyIds(accountId, {notifyId}).contains(notifyId);
}
