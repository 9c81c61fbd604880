#include "LogDatWriter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QResource>
#include <QVariant>

#ifndef ORVO_RCC_EXECUTABLE
#define ORVO_RCC_EXECUTABLE "rcc"
#endif

namespace {
QByteArray block(const QList<LogDatWriter::Log> &logs, bool alarm)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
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
    f.write(logDat());
    f.close();
    qrc.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n  <file>log.dat</file>\n"
              "</qresource>\n</RCC>\n");
    qrc.close();
    const QString rccFile = dir + QStringLiteral("/log.rcc");
    // Most cases of a suite mount the same logs: rcc runs once per distinct
    // log.dat and the rest take its output.
    static QHash<QByteArray, QByteArray> rccOutputs;
    const QByteArray dat = logDat();
    if (rccOutputs.contains(dat)) {
        QFile out(rccFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(rccOutputs.value(dat)) < 0) {
            if (error)
                *error = QStringLiteral("cannot write ") + rccFile;
            return false;
        }
    } else {
        QProcess rcc;
        rcc.setWorkingDirectory(data);
        rcc.start(QStringLiteral(ORVO_RCC_EXECUTABLE),
                  {QStringLiteral("-binary"), QStringLiteral("log.qrc"), QStringLiteral("-o"), rccFile});
        if (!rcc.waitForFinished(30000) || rcc.exitCode() != 0) {
            if (error)
                *error = QStringLiteral("rcc: ") + QString::fromLocal8Bit(rcc.readAllStandardError());
            return false;
        }
        QFile out(rccFile);
        if (out.open(QIODevice::ReadOnly))
            rccOutputs.insert(dat, out.readAll());
    }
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
