#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A group dissolved (0x1A01) or the user removed from it (0x1A09).
class DGroupDeleteNotify : public QObject
{
    Q_OBJECT
public:
    explicit DGroupDeleteNotify(QObject* parent = nullptr);
    ~DGroupDeleteNotify() override;

    // Reads a kind payload of length bytes. False when the payload is
    // missing or ends before a field its type needs; title and text are
    // then empty so the notification is not listed.
    bool parse(const char* data, quint16 type, int length);

    quint64 groupId = 0;
    QString groupName;
    quint64 adminId = 0;
    QString adminName;
    QList<quint64> stopAlarmSceneIds;
    QString title;
    QString text;
};
