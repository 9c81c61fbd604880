#include "SystemPushMessage.h"

#include "NotifyPayloadReader.h"

SystemPushMessage::SystemPushMessage(QObject* parent) : QObject(parent) {}

SystemPushMessage::~SystemPushMessage() = default;

bool SystemPushMessage::parse(const char* data, int length)
{
    if (!data)
        return false;
    NotifyPayloadReader r(data, length);
    QString message;
    r.u64(messageId);
    r.text(message);
    if (!r.ok())
        return false;
    title = tr("System Message");
    text = message;
    return true;
}
