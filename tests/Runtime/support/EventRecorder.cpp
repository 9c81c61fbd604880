/*
 * Turns runtime events delivered to a QObject into plain entries that a test can read after the
 * event is gone. Posted events wait in Qt's queue until flush() or an event loop runs;
 * customEvent() then copies the fields that matter for the event's type, and ofType() filters the
 * result. Entries keep the order of delivery.
 */
#include "EventRecorder.h"

#include "AlarmEvent.h"
#include "AlarmLogEvent.h"
#include "ArrayTagValueChangeEvent.h"
#include "DataLogEvent.h"
#include "OutOfLimitEvent.h"
#include "SystemAlarmEvent.h"
#include "TagValueChangeEvent.h"

#include <QCoreApplication>

EventRecorder::EventRecorder(QObject *parent) : QObject(parent) {}

QList<EventRecorder::Entry> EventRecorder::ofType(int type) const
{
    QList<Entry> r;
    for (const Entry &e : entries)
        if (e.type == type)
            r.append(e);
    return r;
}

void EventRecorder::flush()
{
    QCoreApplication::sendPostedEvents();
}

void EventRecorder::customEvent(QEvent *event)
{
    // The fields are copied because Qt deletes a posted event once it has been delivered. What a
    // and b hold depends on the type: for 1004 a is the tag id, for 1005 a is the log id and the
    // tag id moves to b.
    Entry e;
    e.type = int(event->type());
    switch (e.type) {
    case 1001: {
        auto *ev = static_cast<AlarmEvent *>(event);
        e.a = ev->key;
        e.b = ev->state;
        break;
    }
    case 1002: {
        auto *ev = static_cast<SystemAlarmEvent *>(event);
        e.a = ev->number;
        e.text = ev->text;
        break;
    }
    case 1003: {
        auto *ev = static_cast<OutOfLimitEvent *>(event);
        e.a = ev->tagId;
        e.b = ev->limitState;
        e.value = ev->value;
        break;
    }
    case 1004: {
        auto *ev = static_cast<TagValueChangeEvent *>(event);
        e.a = ev->tagId;
        e.b = ev->value;
        break;
    }
    case 1005: {
        auto *ev = static_cast<DataLogEvent *>(event);
        e.a = ev->logId;
        e.b = ev->tagId;
        e.text = ev->valueText;
        e.value = QString::fromLatin1(ev->date) + QLatin1Char(' ') + QString::fromLatin1(ev->time);
        break;
    }
    case 1006: {
        auto *ev = static_cast<AlarmLogEvent *>(event);
        e.a = ev->payload.number;
        e.b = ev->payload.status;
        break;
    }
    case 1007: {
        auto *ev = static_cast<ArrayTagValueChangeEvent *>(event);
        e.a = ev->tagId;
        e.b = ev->count;
        break;
    }
    // Other types leave before the append, so they add no entry.
    default:
        return;
    }
    entries.append(e);
}
