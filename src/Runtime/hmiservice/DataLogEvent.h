/*
 * Carries one logged value as an event, with its own copies of the date and time text.
 */
#pragma once

#include <QEvent>
#include <QString>
#include <QtGlobal>

#include <cstring>

// One data log record for the logging thread.
class DataLogEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1005);
    DataLogEvent(quint8 valid, int logId, int tagId, const char *dateText, const char *timeText,
                 const QString &tagName, const QString &valueText)
        : QEvent(EventType), valid(valid), logId(logId), tagId(tagId), tagName(tagName), valueText(valueText)
    {
        // Copies one byte less than the zeroed array holds, so the text stays terminated: dates
        // are cut at 14 bytes, times at 9. Null gives empty text.
        std::strncpy(date, dateText ? dateText : "", sizeof(date) - 1);
        std::strncpy(time, timeText ? timeText : "", sizeof(time) - 1);
    }
    quint8 valid;
    int logId;
    int tagId;
    char date[15] = {};
    char time[10] = {};
    QString tagName;
    QString valueText;
};
