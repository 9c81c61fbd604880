#include "LogHandler.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdlib>

namespace {

constexpr int kRewindThreshold = 999999;

QFile* logFile = nullptr;
QTextStream* logStream = nullptr;
QMutex logMutex;
int g_logMessageCount = 0;
int g_rewindThreshold = kRewindThreshold;

} // namespace

bool openLogFile(const QString& path)
{
    auto* file = new QFile(path);
    // Append mode would pin every write to the end of the file (O_APPEND),
    // which defeats the rewind; open read-write and start at the end.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Text) || !file->seek(file->size())) {
        delete file;
        return false;
    }
    auto* stream = new QTextStream(file);
    stream->setCodec("UTF-8");
    QMutexLocker lock(&logMutex);
    delete logStream;
    delete logFile;
    logFile = file;
    logStream = stream;
    g_logMessageCount = 0;
    return true;
}

int logMessageCount()
{
    QMutexLocker lock(&logMutex);
    return g_logMessageCount;
}

void setLogRewindThresholdForTests(int threshold)
{
    QMutexLocker lock(&logMutex);
    g_rewindThreshold = threshold > 0 ? threshold : kRewindThreshold;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QDateTime now = QDateTime::currentDateTime();
    QMutexLocker lock(&logMutex);
    ++g_logMessageCount;
    if (!logStream)
        return;

    const QString file = context.file ? QString::fromLocal8Bit(context.file) : QString();
    const QString function = context.function ? QString::fromLocal8Bit(context.function) : QString();
    const QString line = QString::number(context.line);
    const QString shortStamp = now.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const QString textStamp = now.toString(Qt::TextDate);

    QTextStream& out = *logStream;
    switch (type) {
    case QtDebugMsg:
        out << shortStamp << " Debug: " << message << '\n';
        break;
    case QtInfoMsg:
        out << shortStamp << " Info: " << message << '\n';
        break;
    case QtWarningMsg:
        out << textStamp << QStringLiteral("Warning: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    case QtCriticalMsg:
        out << textStamp << QStringLiteral("Critical: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        break;
    case QtFatalMsg:
        out << textStamp << QStringLiteral("Fatal: %1 (%2:%3, %4)\n").arg(message, file, line, function);
        out.flush();
        logFile->flush();
        std::abort();
    }

    out.flush();
    logFile->flush();
    if (g_logMessageCount > g_rewindThreshold) {
        out.seek(0);
        g_logMessageCount = 0;
    }
}
