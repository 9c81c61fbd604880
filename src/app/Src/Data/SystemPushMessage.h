#pragma once

#include <QObject>
#include <QString>

// A message from the service (0x2003).
class SystemPushMessage : public QObject
{
    Q_OBJECT
public:
    explicit SystemPushMessage(QObject* parent = nullptr);
    ~SystemPushMessage() override;

    // False when the payload is missing or too short; title and text then
    // stay empty.
    bool parse(const char* data, int length);

    QString title;
    quint64 messageId = 0;
    QString text;
};
