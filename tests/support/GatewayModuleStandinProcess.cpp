#include "GatewayModuleStandinProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QUrl>

GatewayModuleStandinProcess::GatewayModuleStandinProcess()
{
    // Errors go straight to the test's own error stream, so readLine() sees standard output only.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

GatewayModuleStandinProcess::~GatewayModuleStandinProcess()
{
    stop();
}

QString GatewayModuleStandinProcess::executablePath()
{
    const QByteArray fromEnv = qgetenv("ORVO_GATEWAY_MODULE_STANDIN");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QStringLiteral(ORVO_GATEWAY_MODULE_STANDIN_EXE);
}

bool GatewayModuleStandinProcess::start(const QString& host, quint16 tcpPort, const QStringList& extraArgs,
                                        int timeoutMs)
{
    stop();
    QStringList args{QStringLiteral("--host"), host, QStringLiteral("--port"), QString::number(tcpPort)};
    args += extraArgs;
    m_process.start(executablePath(), args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    const QString line = readLine(timeoutMs);
    static const QRegularExpression listening(
        QStringLiteral("^orvo-gateway-module-standin listening on (\\S+):(\\d+)$"));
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

void GatewayModuleStandinProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // End of input comes first, leaving 3 seconds for an unforced exit before the kill.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool GatewayModuleStandinProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString GatewayModuleStandinProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Buffered lines are looked for first, so one written just before the process ended is still
    // returned.
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QString();
        // At least 1 ms, since QProcess takes -1 as no limit.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    const QString line = QString::fromUtf8(m_process.readLine());
    m_output += line;
    return line.trimmed();
}

QString GatewayModuleStandinProcess::command(const QString& line, int timeoutMs)
{
    if (!isRunning())
        return QString();
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(timeoutMs);
    return readLine(timeoutMs);
}

QString GatewayModuleStandinProcess::ok(const QString& line, int timeoutMs)
{
    const QString answer = command(line, timeoutMs);
    // Empty but not null, which sets a bare "ok" apart from a failed command.
    if (answer == QLatin1String("ok"))
        return QStringLiteral("");
    if (answer.startsWith(QLatin1String("ok ")))
        return answer.mid(3);
    return QString();
}

QStringList GatewayModuleStandinProcess::shellLog()
{
    QStringList lines;
    const QString rest = ok(QStringLiteral("shelllog"));
    // Splitting comes before decoding, so "ls%20-l id" gives "ls -l" and "id".
    for (const QString& part : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        lines << QUrl::fromPercentEncoding(part.toLatin1());
    return lines;
}
