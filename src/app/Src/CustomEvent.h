#pragma once

#include <QEvent>
#include <QString>

// Event carrying a code and a text between objects of the start-up module.
class CustomEvent : public QEvent
{
public:
    CustomEvent(int code, const QString& data);
    ~CustomEvent() override;

    static QEvent::Type eventType();

    int code() const { return m_code; }
    const QString& data() const { return m_data; }

private:
    qint32 m_code;
    QString m_data;
};
