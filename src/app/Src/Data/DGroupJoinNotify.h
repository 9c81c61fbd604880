#pragma once

#include <QObject>
#include <QString>

// Group join, invitation and ownership-transfer requests (0x1A04, 0x1A07,
// 0x1A23) and the answers to the user's own ones (0x1A05, 0x1A08, 0x1A24).
class DGroupJoinNotify : public QObject
{
    Q_OBJECT
public:
    explicit DGroupJoinNotify(QObject* parent = nullptr);
    ~DGroupJoinNotify() override;

    // Reads a kind payload with the result byte of its frame. False when the
    // payload is missing or ends before a field its type needs; title and
    // text are then empty.
    bool parse(const char* data, quint16 type, quint8 result, int length);

    quint64 notifyId = 0;
    quint16 notifyType = 0;
    // Ids of the frame that carried a request; the answer goes back to them.
    quint64 srcId = 0;
    quint64 destId = 0;
    quint8 approval = 0;
    quint64 groupId = 0;
    QString groupName;
    quint64 userId = 0;
    QString userName;
    QString title;
    QString text;
};
