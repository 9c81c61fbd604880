#pragma once

#include <QObject>
#include <QString>

// The user was made manager of a group (role 2) or lost the role (3).
class GroupSetAdminNotify : public QObject
{
    Q_OBJECT
public:
    explicit GroupSetAdminNotify(QObject* parent = nullptr);
    ~GroupSetAdminNotify() override;

    // False when the payload is missing or too short; title and text then
    // stay empty.
    bool parse(const char* data, int length);

    quint64 groupId = 0;
    QString groupName;
    quint8 role = 0;
    QString title;
    QString text;
};
