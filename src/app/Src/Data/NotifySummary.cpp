#include "NotifySummary.h"

#include "SummaryNotifyRow.h"

#include <QDateTime>

NotifySummary::NotifySummary(QObject* parent) : QObject(parent), notifyTime(currentTimeText()) {}

NotifySummary::~NotifySummary() = default;

QString NotifySummary::currentTimeText()
{
    // The local time costs a look at the time zone file; a burst of pushes
    // asks many times a second for the same text.
    static qint64 second = -1;
    static QString text;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (now != second) {
        second = now;
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return text;
}

void NotifySummary::setUnreadStatus(quint8 status)
{
    unreadStatus = status;
    updateSummaryUnreadStatus(notifyId, status);
}

void NotifySummary::setProcessStatus(quint8 status)
{
    processStatus = status;
    updateSummaryProcessStatus(notifyId, status);
}

void NotifySummary::setNotifyContent(const QString& content)
{
    notifyContent = content;
    updateSummaryNotifyContent(notifyId, content);
}

void saveNotifySummary(const NotifySummary* entry)
{
    if (!entry)
        return;
    SummaryNotifyRow row;
    row.notifyId = entry->notifyId;
    row.notifyType = entry->notifyType;
    row.notifyTitle = entry->notifyTitle;
    row.notifyContent = entry->notifyContent;
    row.notifyTime = entry->notifyTime;
    row.needProcessFlag = entry->needProcessFlag;
    row.unreadStatus = entry->unreadStatus;
    row.processStatus = entry->processStatus;
    row.portraitPath = entry->portraitPath;
    saveSummaryNotifyRow(row);
}
