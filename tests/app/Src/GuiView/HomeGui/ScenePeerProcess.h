#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Runs orvo-scene-peer (ScenePeer.h): another account's client in its own
// process, with its own home folder. Its lines are collected as they come;
// the test waits on them with QTRY_*, which keeps this side's event loop
// turning for its own requests.
class ScenePeerProcess
{
public:
    ScenePeerProcess()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
    }
    ~ScenePeerProcess() { stop(); }

    // notifyIntervalMs: how often the peer takes pushes in; 0 keeps the client's own.
    bool start(const QString& host, quint16 port, const QString& account, const QString& password,
               int notifyIntervalMs = 0)
    {
        if (!m_home.isValid())
            return false;
        const QString home = m_home.path();
        QDir(home).mkpath(QStringLiteral(".run"));
        QFile::setPermissions(home + QStringLiteral("/.run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/.run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--host"), host, QStringLiteral("--port"), QString::number(port),
                         QStringLiteral("--account"), account, QStringLiteral("--password"), password};
        if (notifyIntervalMs > 0)
            args << QStringLiteral("--notify-interval") << QString::number(notifyIntervalMs);
        m_process.start(QStringLiteral(ORVO_SCENE_PEER_EXE), args);
        return m_process.waitForStarted(10000);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    void send(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(3000);
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString home() const { return m_home.path(); }
    const QStringList& lines() const { return m_lines; }
    // The last line starting with prefix (an empty text when none came).
    QString last(const QString& prefix) const
    {
        for (int i = m_lines.size() - 1; i >= 0; --i)
            if (m_lines.at(i).startsWith(prefix))
                return m_lines.at(i);
        return QString();
    }
    // Waits until the last line of the kind of `line` (its first word) is
    // `line`; false when the time is up or the peer has ended.
    bool waitForLast(const QString& line, int timeoutMs)
    {
        const QString kind = line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
        QDeadlineTimer deadline(timeoutMs);
        while (last(kind) != line) {
            if (deadline.hasExpired() || !isRunning())
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    // Lines starting with prefix, in order.
    QStringList all(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : m_lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    // The peer's log, for a failure message.
    QString log() const
    {
        QFile f(m_home.path() + QStringLiteral("/logs/logorvo.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QStringList m_lines;
};
