#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Runs the stand-in cloud service on 127.0.0.1 and a free port for one test
// and stops it again on destruction. Control commands are answered with one
// line each ("ok ..." or "err ..."); the list is in
// tools/cloud-standin/ControlChannel.h. The environment variable
// ORVO_CLOUD_STANDIN overrides the path of the program.
class CloudStandinProcess
{
public:
    CloudStandinProcess();
    ~CloudStandinProcess();

    CloudStandinProcess(const CloudStandinProcess &) = delete;
    CloudStandinProcess &operator=(const CloudStandinProcess &) = delete;

    // Starts the server with its data in dataDir (a private temporary folder
    // when empty) and waits for it to listen. extraArgs go to the command line
    // (say "--ack-key", "...").
    bool start(const QString &dataDir = QString(), const QStringList &extraArgs = QStringList(),
               int timeoutMs = 10000);
    // Leaves a server as start() with no arguments would: a running one that
    // start() made so is renewed in place over a new private folder (no new
    // process, so a suite that wants a new server per case pays no start-up
    // for it); otherwise the server is started anew.
    bool startFresh(int timeoutMs = 10000);
    // True when startFresh() would renew the running server in place.
    bool renewable() const { return isRunning() && m_plain; }
    // Stops the server (SIGTERM, then kill after a grace period).
    void stop();
    // Ends the server at once (SIGKILL), as a crash would; start() with the
    // same data folder and "--port", port() brings it back.
    void kill();
    bool isRunning() const;
    // After stop(): true when the server ended by itself with exit code 0.
    bool stoppedCleanly() const { return m_stoppedCleanly; }
    // Closes the control channel; the server then ends by itself.
    bool closeControl(int timeoutMs = 5000);

    // The loopback address to listen on from the next start() (127.0.0.1
    // unless set), for tests that keep their peers apart by address.
    void setHost(const QString &host) { m_host = host; }
    QString host() const { return m_host; }
    QHostAddress address() const { return QHostAddress(m_host); }
    quint16 port() const { return m_port; }
    QString dataDir() const { return m_dataDir; }
    QString errorString() const { return m_error; }

    // Sends one control line and returns the answer line; empty on time-out.
    QString command(const QString &line, int timeoutMs = 5000);
    // True when the answer starts with "ok"; the rest (without "ok ") in *rest.
    bool commandOk(const QString &line, QString *rest = nullptr, int timeoutMs = 5000);
    // Sends all lines at once and reads their answers in order, so a long
    // set-up waits for one round trip rather than one per line. True when
    // every answer starts with "ok"; the first other answer in *failed.
    bool commandsOk(const QStringList &lines, QString *failed = nullptr, int timeoutMs = 5000);

    static QString executablePath();
    // A wait for the stand-in's doing, scaled by ORVO_TEST_TIMEOUT_FACTOR
    // (set by the sanitizer trees, whose stand-ins run slower).
    static int scaledTimeout(int ms);

private:
    // Takes host and port from the server's answer; stops it when the answer
    // is not one.
    bool takeAddress(const QString &answer, const QRegularExpression &form, const QString &silence);
    QString readLine(int timeoutMs);

    QProcess m_process;
    QTemporaryDir m_tempDir;
    std::unique_ptr<QTemporaryDir> m_freshDir;
    // Started with no folder or options of the test's own.
    bool m_plain = false;
    QString m_dataDir;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = 0;
    QString m_error;
    bool m_stoppedCleanly = false;
};
