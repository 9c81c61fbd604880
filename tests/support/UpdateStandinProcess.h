#pragma once

#include <QProcess>
#include <QString>

// Runs tools/update-standin/update_standin.py, the stand-in update endpoint,
// on a loopback address and a free port for one test, serving a folder.
// Control lines are answered with one line each ("ok ..." or "err ..."); the
// list is at the top of the script.
class UpdateStandinProcess
{
public:
    UpdateStandinProcess() = default;
    ~UpdateStandinProcess();

    UpdateStandinProcess(const UpdateStandinProcess &) = delete;
    UpdateStandinProcess &operator=(const UpdateStandinProcess &) = delete;

    // Starts serving rootDir on host (a 127.0.0.x address) and waits until it
    // listens.
    bool start(const QString &host, const QString &rootDir, int timeoutMs = 30000);
    void stop();

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // "http://host:port" followed by path (which starts with "/").
    QString url(const QString &path) const;
    QString errorString() const { return m_error; }

    QString command(const QString &line, int timeoutMs = 10000);
    bool commandOk(const QString &line, QString *rest = nullptr, int timeoutMs = 10000);
    // Counters of the stand-in for one URL path; -1 when it does not answer.
    int requests(const QString &path);
    qint64 bytesSent(const QString &path);
    // Range headers of the requests for path in order, "-" for none.
    QStringList ranges(const QString &path);

    static QString scriptPath();
    static QString pythonPath();

private:
    QString readLine(int timeoutMs);

    QProcess m_process;
    QString m_host;
    quint16 m_port = 0;
    QString m_error;
};
