#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the gateway module stand-in on one loopback address for a test and
// stops it on destruction. Control lines are answered with one line each
// ("ok ..." or "err ..."); the list is in tools/gateway-module-standin/main.cpp.
class GatewayModuleStandinProcess
{
public:
    GatewayModuleStandinProcess();
    ~GatewayModuleStandinProcess();
    GatewayModuleStandinProcess(const GatewayModuleStandinProcess&) = delete;
    GatewayModuleStandinProcess& operator=(const GatewayModuleStandinProcess&) = delete;

    // Starts on host; tcpPort 0 picks a free port. extraArgs go to the
    // command line ("--name", "...").
    bool start(const QString& host, quint16 tcpPort = 0, const QStringList& extraArgs = QStringList(),
               int timeoutMs = 10000);
    void stop();
    bool isRunning() const;

    QString host() const { return m_host; }
    QHostAddress address() const { return QHostAddress(m_host); }
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

    QString command(const QString& line, int timeoutMs = 5000);
    // The answer's text after "ok", or a null text when it was not ok.
    QString ok(const QString& line, int timeoutMs = 5000);
    // The command lines the module ran, in order.
    QStringList shellLog();
    QString processOutput() const { return m_output; }

    static QString executablePath();

private:
    QString readLine(int timeoutMs);

    QProcess m_process;
    QString m_host;
    quint16 m_port = 0;
    QString m_error;
    QString m_output;
};
