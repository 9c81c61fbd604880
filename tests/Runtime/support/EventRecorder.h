#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// Keeps a copy of every runtime event posted to it.
class EventRecorder : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        int type = 0;
        int a = 0;       // key, number, tag id, log id
        int b = 0;       // state, limit state, value, tag id, count
        QVariant value;  // carried value
        QString text;    // message or value text
    };

    explicit EventRecorder(QObject *parent = nullptr);
    QList<Entry> entries;
    QList<Entry> ofType(int type) const;
    // Lets the event queue deliver what was posted.
    static void flush();
    void clear() { entries.clear(); }

protected:
    void customEvent(QEvent *event) override;
};
