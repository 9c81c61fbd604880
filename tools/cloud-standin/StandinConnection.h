#pragma once

#include <QByteArray>
#include <QObject>

class QTcpSocket;
class StandinSession;

// One accepted TCP connection: cuts the byte stream into frames.
class StandinConnection : public QObject
{
    Q_OBJECT
public:
    StandinConnection(QTcpSocket *socket, QObject *parent = nullptr);
    ~StandinConnection() override;

    StandinSession *session() const { return m_session; }
    void setSession(StandinSession *s) { m_session = s; }

    void write(const QByteArray &frame);
    void abort();
    QString peerText() const;

signals:
    void frameReceived(const QByteArray &frame);
    void closed();

private slots:
    void onReadyRead();

private:
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    StandinSession *m_session = nullptr;
};
