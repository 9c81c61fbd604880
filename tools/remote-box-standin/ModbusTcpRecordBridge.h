#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>

class QTcpSocket;
class QTimer;
class RemoteBoxServer;

// The box's PLC side for the Modbus TCP tunnel records (type 12, 292
// bytes): each record becomes a Modbus TCP request to the one PLC this box
// stands before, whatever destination the record names, and the PLC's
// answer becomes the reply record (result 0 good, 1 no answer or an
// exception, 2 a request Modbus cannot express). A box with a PLC address
// of its own shows which route a client took: the PLC behind the box is
// never the one at the scene's address.
class ModbusTcpRecordBridge : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(const QByteArray &)>;

    explicit ModbusTcpRecordBridge(const QHostAddress &plc, quint16 port, QObject *parent = nullptr);

    void attachTo(RemoteBoxServer &box);
    void submit(const QByteArray &record, Answer answer);

    // The Modbus TCP request of a record (MBAP header and PDU); empty when
    // the record's number or count has no Modbus form.
    static QByteArray requestFrame(const QByteArray &record, quint16 transaction);

private:
    struct Job
    {
        QByteArray record;
        Answer answer;
    };
    void startNext();
    void onReadyRead();
    void finish(quint8 result, const QByteArray &pdu = QByteArray());

    QHostAddress m_plc;
    quint16 m_port;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    QList<Job> m_jobs;
    bool m_busy = false;
    quint16 m_transaction = 0;
    QByteArray m_answer;
};
