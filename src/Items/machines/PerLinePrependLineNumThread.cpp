#include "PerLinePrependLineNumThread.h"

#include "WholeFileWriter.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>

PerLinePrependLineNumThread::PerLinePrependLineNumThread(QObject *parent) : QThread(parent) {}

QString PerLinePrependLineNumThread::copyPathOf(const QString &path)
{
    return QStringLiteral("%1.tmp").arg(path);
}

void PerLinePrependLineNumThread::startPrepend(const QString &path)
{
    m_pending = true;
    m_filePath = path;
    start(QThread::InheritPriority);
}

void PerLinePrependLineNumThread::run()
{
    if (!m_pending)
        return;
    const QString copyPath = copyPathOf(m_filePath);
    QFile::remove(copyPath);

    QStringList lines;
    QFile source(m_filePath);
    if (source.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(source.readAll());
        lines = text.split(QLatin1Char('\n'));
        // A last line break ends the last line; it does not start another.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
    }

    QByteArray out;
    for (int i = 0; i < lines.size(); ++i)
        out += QStringLiteral("N%1 %2\n").arg(i + 1).arg(lines.at(i)).toUtf8();
    // Only a whole copy is there to be sent: a short one would reach the
    // machine as a shorter program.
    WholeFileWriter::write(copyPath, out);
    m_pending = false;
}
