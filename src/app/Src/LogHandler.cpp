#include "LogHandler.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QFile> logFile;
QString logPath;
qint64 logSize = 0;
QMutex logMutex;
int g_logMessageCount = 0;
qint64 g_fileBytes = kLogFileBytes;
int g_oldFiles = kLogOldFiles;
// The stamp of the last second a line was written in: formatting a date
// costs more than writing the line.
qint64 stampSecond = -1;
QString stampText;

QString oldFile(int number)
{
    return logPath + QLatin1Char('.') + QString::number(number);
}

// Bytes after the file's last line end are an entry a crash cut short.
bool dropCutEntry(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadWrite))
        return false;
    qint64 end = file.size();
    const qint64 chunk = 4096;
    while (end > 0) {
        const qint64 start = qMax<qint64>(0, end - chunk);
        if (!file.seek(start))
            return false;
        const QByteArray bytes = file.read(end - start);
        const int newline = bytes.lastIndexOf('\n');
        if (newline >= 0) {
            end = start + newline + 1;
            break;
        }
        end = start;
    }
    return end == file.size() || file.resize(end);
}

std::unique_ptr<QFile> openAppending(const QString& path)
{
    std::unique_ptr<QFile> file(new QFile(path));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return nullptr;
    return file;
}

// The current file becomes ".1", each old one moves up a number, the one
// past the kept number is dropped. Killed at any step, the files left are
// still in order of age by their numbers.
void rotate()
{
    logFile.reset();
    QFile::remove(oldFile(g_oldFiles));
    for (int i = g_oldFiles - 1; i >= 1; --i) {
        if (QFile::exists(oldFile(i)))
            QFile::rename(oldFile(i), oldFile(i + 1));
    }
    QFile::rename(logPath, oldFile(1));
    logFile = openAppending(logPath);
    logSize = 0;
}

void write(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!logFile) {
        // A new file that could not be made at the last turn: tried again.
        logFile = openAppending(logPath);
        logSize = logFile ? logFile->size() : 0;
    }
    if (logSize > 0 && logSize + bytes.size() > g_fileBytes)
        rotate();
    if (!logFile)
        return;
    // One write, so the entry is whole unless the process dies inside it.
    if (logFile->write(bytes) == bytes.size())
        logSize += bytes.size();
}

} // namespace

bool openLogFile(const QString& path)
{
    if (!dropCutEntry(path))
        return false;
    std::unique_ptr<QFile> file = openAppending(path);
    if (!file)
        return false;
    QMutexLocker lock(&logMutex);
    logFile = std::move(file);
    logPath = path;
    logSize = logFile->size();
    g_logMessageCount = 0;
    return true;
}

int logMessageCount()
{
    QMutexLocker lock(&logMutex);
    return g_logMessageCount;
}

void setLogRotationForTests(qint64 fileBytes, int oldFiles)
{
    QMutexLocker lock(&logMutex);
    g_fileBytes = fileBytes > 0 ? fileBytes : kLogFileBytes;
    g_oldFiles = oldFiles > 0 ? oldFiles : kLogOldFiles;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QMutexLocker lock(&logMutex);
    ++g_logMessageCount;
    if (logPath.isEmpty())
        return;

    // One form for every level, so the lines sort and read alike.
    if (now != stampSecond) {
        stampSecond = now;
        stampText = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    }
    const char* level = " Debug: ";
    switch (type) {
    case QtDebugMsg: break;
    case QtInfoMsg: level = " Info: "; break;
    case QtWarningMsg: level = " Warning: "; break;
    case QtCriticalMsg: level = " Critical: "; break;
    case QtFatalMsg: level = " Fatal: "; break;
    }
    // Where it was said, for warnings and worse only, and only when the
    // build records it: a Release build passes no file, and "(:0, )" says
    // nothing to a reader.
    QString where = QStringLiteral("\n");
    if (type != QtDebugMsg && type != QtInfoMsg && context.file && *context.file)
        where = QStringLiteral(" (%1:%2, %3)\n")
                    .arg(context.file ? QString::fromLocal8Bit(context.file) : QString(),
                         QString::number(context.line),
                         context.function ? QString::fromLocal8Bit(context.function) : QString());
    write(stampText + QLatin1String(level) + message + where);
    if (type == QtFatalMsg)
        std::abort();
}
