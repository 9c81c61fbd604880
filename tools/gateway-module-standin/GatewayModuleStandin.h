#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;
class RemoteBoxServer;

// A gateway module as its settings client sees it: an nvram of named
// settings (sets staged until a commit), version and station status texts,
// a network scan sent back as a text file in chunks, command lines logged,
// access password changes checked, "reboot" dropping the connection. Over
// UDP it answers the gateway search (FF D0) and the PLC information request
// (FF EA). With a PLC behind it, the remote-box tunnel on the search port
// reaches that PLC.
class GatewayModuleStandin : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QHostAddress host = QHostAddress::LocalHost;
        quint16 tcpPort = 36350;
        quint16 searchPort = 3636;
        quint16 plcPort = 65535;
        QString name = QStringLiteral("GX7105");
        QByteArray mac = QByteArray::fromHex("001122334455");
        // Device number of the PLC information answer (its bytes 71 to 74).
        quint32 value = 1;
        // The Modbus TCP PLC behind the module: the tunnel records on the
        // search port are answered by it. None when the port is 0.
        QHostAddress plc;
        quint16 plcTcpPort = 0;
        // Modbus RTU lines (serial devices) behind the module's ports 0
        // and 1, for the serial drivers' tunnel records.
        QString rtuLine[2];
    };

    explicit GatewayModuleStandin(const Options& options, QObject* parent = nullptr);
    ~GatewayModuleStandin() override;

    bool isListening() const;
    quint16 tcpPort() const;
    // One control line; the answer line ("ok ..." or "err ...").
    QString control(const QString& line);

    QString value(const QString& key) const { return m_nvram.value(key); }
    QStringList shellLog() const { return m_shellLog; }
    static QStringList settingKeys();
    // Factory settings, empty logs, no connections.
    void reset();

signals:
    void answered(const QString& line);

private:
    void setFactorySettings();
    void onConnection();
    void onReadyRead(QTcpSocket* socket);
    void handle(QTcpSocket* socket, quint16 type, const QByteArray& payload);
    void reply(QTcpSocket* socket, quint16 type, quint16 status, const QByteArray& payload);
    void writeOut(QTcpSocket* socket, const QByteArray& bytes);
    void sendScan(QTcpSocket* socket);
    void onSearchDatagram();
    void onPlcDatagram();

    Options m_options;
    QTcpServer* m_server = nullptr;
    QUdpSocket* m_search = nullptr;
    QUdpSocket* m_plc = nullptr;
    // The tunnel to the PLC behind the module, on the search socket.
    RemoteBoxServer* m_box = nullptr;
    QMap<QString, QString> m_nvram;
    QMap<QString, QString> m_staged;
    QString m_version = QStringLiteral("V1.0.3");
    QString m_status = QStringLiteral("Connected SSID: lab net");
    QByteArray m_scanText;
    QStringList m_shellLog;
    // Every request as a short text, in order.
    QStringList m_received;
    QMap<QTcpSocket*, QByteArray> m_inbox;
    // Pieces still to be written per connection when splitting.
    QMap<QTcpSocket*, QList<QByteArray>> m_outbox;
    QTimer* m_pacer = nullptr;
    int m_split = 0;
    bool m_silent = false;
    int m_connections = 0;
    // Search answers also go out from this address first (a module outside
    // the asker's subnet).
    QHostAddress m_answerFrom;
};
