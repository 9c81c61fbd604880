#pragma once

#include <QObject>
#include <QString>

// One entry of the notification tab. The setters also update the entry's
// row of "DT_SummaryNotify".
class NotifySummary : public QObject
{
    Q_OBJECT
public:
    explicit NotifySummary(QObject* parent = nullptr);
    ~NotifySummary() override;

    void setUnreadStatus(quint8 status);
    void setProcessStatus(quint8 status);
    void setNotifyContent(const QString& content);

    // "yyyy-MM-dd hh:mm:ss" of the current local time.
    static QString currentTimeText();

    quint64 notifyId = 0;
    quint16 notifyType = 0;
    QString notifyTitle;
    QString notifyContent;
    QString notifyTime;
    QString portraitPath;
    // 1 when the user is asked to agree or refuse.
    quint8 needProcessFlag = 0;
    // 0 unread, 1 read.
    quint8 unreadStatus = 0;
    // 1 once the user answered.
    quint8 processStatus = 0;
};

// Writes the entry's row for the summary table's account.
void saveNotifySummary(const NotifySummary* entry);
