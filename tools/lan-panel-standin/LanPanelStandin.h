#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUdpSocket>

// A panel's receiving end of the LAN scene transfer, written from the wire
// format alone: answers searches with its version text ("1.01", none, or
// "M1.01"), speaks the matching frame prefix and writes the files it gets
// into one folder. Faults on request: drop a datagram, or answer one file
// frame with a chosen status.
class LanPanelStandin : public QObject
{
    Q_OBJECT
public:
    enum class Version { Short, None, Long };

    LanPanelStandin(const QHostAddress& address, quint16 port, Version version, const QString& folder,
                    QObject* parent = nullptr);

    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    quint16 port() const { return m_socket.localPort(); }

    // The n-th datagram from now (1 = the next) is ignored.
    void dropDatagram(int n);
    // The n-th file frame from now gets a file reply with this status.
    void answerWithStatus(int n, quint8 status);
    // Reads "drop N" and "status N S" lines.
    bool control(const QString& line);

    // Every datagram taken (not dropped), in order of arrival.
    QList<QByteArray> frames;
    QString projectName;
    int transferEnds = 0;
    int dropped = 0;

signals:
    void frameReceived(const QByteArray& frame);
    void transferEnded();

private:
    void onReadyRead();
    void handle(const QByteArray& d, const QHostAddress& from, quint16 port);
    void reply(const QByteArray& request, const QByteArray& body, const QHostAddress& to, quint16 port);

    QUdpSocket m_socket;
    Version m_version;
    QString m_folder;
    int m_prefix;
    QFile m_file;
    qint64 m_lastPacket = -1;
    int m_dropIn = 0;
    int m_statusIn = 0;
    quint8 m_status = 0;
};
