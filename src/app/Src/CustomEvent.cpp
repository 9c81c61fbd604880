#include "CustomEvent.h"

CustomEvent::CustomEvent(int code, const QString& data)
    : QEvent(eventType()), m_code(code), m_data(data)
{
}

CustomEvent::~CustomEvent() = default;

QEvent::Type CustomEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
