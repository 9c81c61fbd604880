#pragma once

#include <QList>
#include <QObject>

class NotifySummary;
struct SummaryNotifyRow;

// The account's notification entries, oldest first, capped in memory; every
// entry is mirrored in "DT_SummaryNotify".
class NotifySummaryList : public QObject
{
    Q_OBJECT
public:
    static constexpr int MemoryLimit = 200;

    explicit NotifySummaryList(QObject* parent = nullptr);
    ~NotifySummaryList() override;

    QList<NotifySummary*>& getNotifyList() { return m_notifies; }
    // Entries whose unread status is 0; stored and returned.
    int updateUnreadCount();

    // Takes ownership; stores the entry's row.
    void addNotify(NotifySummary* entry);
    // Takes ownership; memory only. The oldest entries beyond the limit are
    // deleted (their rows stay).
    void appendToList(NotifySummary* entry);
    void removeNotify(quint64 notifyId);
    void removeAllNotify(quint64 accountId);
    // Prunes the account's rows and rebuilds the memory list from them,
    // keeping the entries with the highest notify ids.
    void loadFromDB(quint64 accountId);

    int unreadCount() const { return m_unreadCount; }

private:
    void clearMemory();

    int m_unreadCount = 0;
    QList<NotifySummary*> m_notifies;
};

// A new entry (no parent) with the row's fields.
NotifySummary* notifySummaryOf(const SummaryNotifyRow& row);

// True when the account's summary rows include the notify id.
bool isNotifySummaryStored(quint64 accountId, quint64 notifyId);
