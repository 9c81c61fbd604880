#include "UpdateStandinProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

UpdateStandinProcess::~UpdateStandinProcess()
{
    stop();
}

QString UpdateStandinProcess::scriptPath()
{
    return QStringLiteral(ORVO_UPDATE_STANDIN_SCRIPT);
}

QString UpdateStandinProcess::pythonPath()
{
    return QStringLiteral(ORVO_PYTHON3);
}

bool UpdateStandinProcess::start(const QString &host, const QString &rootDir, int timeoutMs)
{
    stop();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(pythonPath(), {scriptPath(), QStringLiteral("--host"), host, QStringLiteral("--port"),
                                   QStringLiteral("0"), QStringLiteral("--root"), rootDir});
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    const QString line = readLine(timeoutMs);
    static const QRegularExpression listening(QStringLiteral("^update-standin listening on (\\S+):(\\d+)$"));
    const QRegularExpressionMatch m = listening.match(line);
    if (!m.hasMatch()) {
        m_error = line.isEmpty() ? QStringLiteral("stand-in did not start listening") : line;
        stop();
        return false;
    }
    m_host = m.captured(1);
    m_port = quint16(m.captured(2).toUInt());
    return true;
}

void UpdateStandinProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(5000))
        return;
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString UpdateStandinProcess::url(const QString &path) const
{
    return QStringLiteral("http://%1:%2%3").arg(m_host).arg(m_port).arg(path);
}

QString UpdateStandinProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QString();
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QString UpdateStandinProcess::command(const QString &line, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return QString();
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(timeoutMs);
    return readLine(timeoutMs);
}

bool UpdateStandinProcess::commandOk(const QString &line, QString *rest, int timeoutMs)
{
    const QString answer = command(line, timeoutMs);
    if (answer != QLatin1String("ok") && !answer.startsWith(QLatin1String("ok ")))
        return false;
    if (rest)
        *rest = answer.mid(3);
    return true;
}

int UpdateStandinProcess::requests(const QString &path)
{
    QString rest;
    return commandOk(QStringLiteral("requests ") + path, &rest) ? rest.toInt() : -1;
}

qint64 UpdateStandinProcess::bytesSent(const QString &path)
{
    QString rest;
    return commandOk(QStringLiteral("sent ") + path, &rest) ? rest.toLongLong() : -1;
}

QStringList UpdateStandinProcess::ranges(const QString &path)
{
    QString rest;
    if (!commandOk(QStringLiteral("ranges ") + path, &rest) || rest.isEmpty())
        return QStringList();
    return rest.split(QLatin1Char('|'));
}
