#include "CloudStandinProcess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

CloudStandinProcess::CloudStandinProcess()
{
    // Diagnostics of the server go straight to the test's own stderr.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In a sanitizer tree the suites take a full stack on every allocation,
    // which their leak suppressions need; the stand-in, serving thousands of
    // rows, runs several times slower that way, so it can have its own options.
    const QByteArray ownAsanOptions = qgetenv("ORVO_STANDIN_ASAN_OPTIONS");
    if (!ownAsanOptions.isEmpty()) {
        // The environment set here replaces the inherited one as a whole, so it starts as a copy
        // of it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QString::fromLocal8Bit(ownAsanOptions));
        m_process.setProcessEnvironment(env);
    }
}

CloudStandinProcess::~CloudStandinProcess()
{
    // Runs before the members are destroyed, so the server has been stopped before its temporary
    // folders are removed.
    stop();
}

QString CloudStandinProcess::executablePath()
{
    const QByteArray fromEnv = qgetenv("ORVO_CLOUD_STANDIN");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QStringLiteral(ORVO_CLOUD_STANDIN_EXE);
}

int CloudStandinProcess::scaledTimeout(int ms)
{
    const int factor = qEnvironmentVariableIntValue("ORVO_TEST_TIMEOUT_FACTOR");
    // An unset or non-numeric variable reads as 0 and leaves the time as it is. With a factor of
    // 3, 5000 becomes 15000; with 0 or 1 it stays 5000.
    return factor > 1 ? ms * factor : ms;
}

bool CloudStandinProcess::start(const QString &dataDir, const QStringList &extraArgs, int timeoutMs)
{
    stop();
    // Has to follow stop(), which may set the flag for the previous server.
    m_stoppedCleanly = false;
    m_plain = dataDir.isEmpty() && extraArgs.isEmpty();
    m_dataDir = dataDir.isEmpty() ? m_tempDir.path() : dataDir;
    if (m_dataDir.isEmpty()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // Port 0 lets the system choose a free port; the real one is known once the server's first
    // line has been read.
    QStringList args{QStringLiteral("--host"), m_host, QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--data"), m_dataDir};
    args += extraArgs;
    m_process.start(executablePath(), args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = m_process.errorString();
        return false;
    }
    const QString line = readLine(timeoutMs);
    static const QRegularExpression listening(
        QStringLiteral("^orvo-cloud-standin listening on (\\S+):(\\d+)$"));
    return takeAddress(line, listening, QStringLiteral("server did not start listening"));
}

bool CloudStandinProcess::takeAddress(const QString &answer, const QRegularExpression &form, const QString &silence)
{
    const QRegularExpressionMatch m = form.match(answer);
    if (!m.hasMatch()) {
        // An empty answer means that no line came, so the caller's text is used; otherwise the
        // server's own words become the error.
        m_error = answer.isEmpty() ? silence : answer;
        stop();
        return false;
    }
    m_host = m.captured(1);
    m_port = quint16(m.captured(2).toUInt());
    return true;
}

bool CloudStandinProcess::startFresh(int timeoutMs)
{
    if (!renewable())
        return start(QString(), QStringList(), timeoutMs);
    // Stays local until the server has confirmed the move. If it does not, takeAddress() stops the
    // server first and the unused folder is removed on return.
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString answer = command(QStringLiteral("fresh ") + dir->path(), timeoutMs);
    static const QRegularExpression renewed(QStringLiteral("^ok (\\S+):(\\d+)$"));
    if (!takeAddress(answer, renewed, QStringLiteral("server did not renew itself")))
        return false;
    // Read before the move below, after which dir is null.
    m_dataDir = dir->path();
    // The server has left the previous folder: it can go now.
    m_freshDir = std::move(dir);
    return true;
}

void CloudStandinProcess::stop()
{
    // A server that has already ended keeps the verdict recorded earlier, for example by
    // closeControl().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (m_process.waitForFinished(3000)) {
        // Needs a normal exit as well as code 0, so a server that dies from the signal instead of
        // handling it does not count as clean.
        m_stoppedCleanly = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        return;
    }
    m_stoppedCleanly = false;
    m_process.kill();
    m_process.waitForFinished(3000);
}

void CloudStandinProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_stoppedCleanly = false;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool CloudStandinProcess::closeControl(int timeoutMs)
{
    if (!isRunning())
        return false;
    // The server sees the end of its input. If it does not finish in time it is left running and
    // the result is false; true means that it ended, and stoppedCleanly() tells how.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(timeoutMs))
        return false;
    m_stoppedCleanly = m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    return true;
}

bool CloudStandinProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString CloudStandinProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(scaledTimeout(timeoutMs));
    // Buffered lines are looked for first, so a last line is still delivered after the process has
    // ended.
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QString();
        // At least one millisecond, as the remaining time can reach 0 between the check and this
        // call.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QString CloudStandinProcess::command(const QString &line, int timeoutMs)
{
    if (!isRunning())
        return QString();
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(timeoutMs);
    return readLine(timeoutMs);
}

bool CloudStandinProcess::commandOk(const QString &line, QString *rest, int timeoutMs)
{
    const QString answer = command(line, timeoutMs);
    // The space in the prefix keeps a word that merely begins with "ok" from passing.
    if (answer != QLatin1String("ok") && !answer.startsWith(QLatin1String("ok ")))
        return false;
    // "ok 12" gives "12" and a bare "ok" gives an empty string; after a refusal *rest is left
    // untouched.
    if (rest)
        *rest = answer.mid(3);
    return true;
}

bool CloudStandinProcess::commandsOk(const QStringList &lines, QString *failed, int timeoutMs)
{
    if (!isRunning())
        return false;
    QByteArray all;
    for (const QString &line : lines)
        all += line.toUtf8() + '\n';
    m_process.write(all);
    bool ok = true;
    for (const QString &line : lines) {
        const QString answer = readLine(timeoutMs);
        if (answer.isEmpty()) {
            // Timed out: the rest will not come either.
            if (failed && ok)
                *failed = line + QStringLiteral(": no answer");
            return false;
        }
        // Only the first refusal is noted, but reading goes on: answers left unread would be taken
        // for those of the next command.
        if (ok && answer != QLatin1String("ok") && !answer.startsWith(QLatin1String("ok "))) {
            ok = false;
            if (failed)
                *failed = line + QStringLiteral(": ") + answer;
        }
    }
    return ok;
}
