#pragma once

#include <QList>
#include <QString>

// Writes a project resource holding only ":/log.dat" and mounts it.
class LogDatWriter
{
public:
    struct Log
    {
        QString name;
        qint32 number = 1;
        qint32 size = 10;
        qint16 mode = 2;
        qint16 percent = 0;
        bool active = true;
        bool keep = true;
        bool withTexts = true;
    };
    QList<Log> dataLogs;
    QList<Log> alarmLogs;

    QByteArray logDat() const;
    // Packs "<dir>/log.rcc" and registers it at ":/".
    bool mount(const QString &dir, QString *error = nullptr);
    void unmount();

private:
    QString mounted;
};
