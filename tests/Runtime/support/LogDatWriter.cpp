/*
 * Builds a log.dat from two lists of logs, packs it into log.rcc and registers that with Qt's
 * resource system. mount() drops its previous registration first and remembers the new path only
 * on success, so unmount() can be called at any time, also twice.
 */
#include "LogDatWriter.h"
#include "ResourcePacker.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QResource>
#include <QVariant>

namespace {
QByteArray block(const QList<LogDatWriter::Log> &logs, bool alarm)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    // Records follow each other without a count, so an empty list gives an empty block. Alarm logs
    // carry one extra bool, withTexts, between the unit text and mode.
    for (const LogDatWriter::Log &l : logs) {
        s << l.name << l.number << l.size << QStringLiteral("second");
        if (alarm)
            s << l.withTexts;
        s << l.mode << qint16(0) << l.percent << l.active << l.keep;
    }
    return out;
}
} // namespace

QByteArray LogDatWriter::logDat() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    // The order tells the blocks apart: data logs first, alarm logs second.
    s << QVariant(block(dataLogs, false)) << QVariant(block(alarmLogs, true));
    return out;
}

bool LogDatWriter::mount(const QString &dir, QString *error)
{
    unmount();
    const QString data = dir + QStringLiteral("/logres");
    QDir().mkpath(data);
    QFile f(data + QStringLiteral("/log.dat"));
    QFile qrc(data + QStringLiteral("/log.qrc"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("cannot write into ") + data;
        return false;
    }
    const QByteArray dat = logDat();
    f.write(dat);
    f.close();
    qrc.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n  <file>log.dat</file>\n"
              "</qresource>\n</RCC>\n");
    qrc.close();
    const QString rccFile = dir + QStringLiteral("/log.rcc");
    ResourcePacker packer;
    // The packer gets the bytes directly; the loose log.dat and log.qrc are not read back.
    packer.addFile(QStringLiteral("log.dat"), dat);
    if (!packer.write(rccFile, error))
        return false;
    if (!QResource::registerResource(rccFile))
        return false;
    mounted = rccFile;
    return true;
}

void LogDatWriter::unmount()
{
    if (!mounted.isEmpty())
        QResource::unregisterResource(mounted);
    mounted.clear();
}
