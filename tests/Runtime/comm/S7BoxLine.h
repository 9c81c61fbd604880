#pragma once

#include "S7PlcSimulator.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QTcpServer;
class QTcpSocket;

// What stands behind the stand-in remote box on an S7 line: it takes the
// 260-byte records the box passes on (attached as the box's TCP line),
// answers the init and MPI-link records and carries the S7 PDUs to a PLC:
// the simulator, or a real S7 server reached over ISO-on-TCP.
class S7BoxLine : public QObject
{
    Q_OBJECT
public:
    using RecordResponder = std::function<QByteArray(const QByteArray &request)>;

    explicit S7BoxLine(QObject *parent = nullptr);
    ~S7BoxLine() override;

    bool listen(const QHostAddress &host);
    QHostAddress address() const;
    quint16 port() const;
    S7PlcSimulator &plc() { return m_plc; }

    // Saddr of the answer to the init record (0xFF accepted, 0xFE refused).
    void setInitAnswer(quint8 saddr) { m_initSaddr = saddr; }
    // Err of the answer to the MPI link record (0 accepted).
    void setLinkErr(quint8 err) { m_linkErr = err; }
    // Whether MPI link records are answered at all.
    void setAnswerLinks(bool on) { m_answerLinks = on; }
    // Err the box reports for read and write records (0 none).
    void setDataErr(quint8 err) { m_dataErr = err; }
    // Replaces the answer to read and write records (a 260-byte record).
    void setResponder(const RecordResponder &r) { m_responder = r; }
    // Keep answers to read and write records back until release().
    void hold() { m_holding = true; }
    void release();
    int held() const { return m_held.size(); }
    // Carry the PDUs to a real S7 server instead of the simulator.
    bool connectIso(const QHostAddress &host, quint16 port);

    QList<QByteArray> records() const { return m_records; }
    QList<QByteArray> recordsOfKind(int kind) const;
    QList<QByteArray> initRecords() const;
    QList<QByteArray> linkRecords() const;

    static QByteArray answerRecord(quint8 saddr, quint8 err, const QByteArray &pdu, quint32 msgType = 1);

private:
    void onConnection();
    void onData();
    QByteArray handle(const QByteArray &rec);
    QByteArray isoExchange(const QByteArray &pdu);

    QTcpServer *m_server = nullptr;
    QTcpSocket *m_peer = nullptr;
    QTcpSocket *m_iso = nullptr;
    QByteArray m_buffer;
    S7PlcSimulator m_plc;
    QList<QByteArray> m_records;
    quint8 m_initSaddr = 0xFF;
    quint8 m_linkErr = 0;
    quint8 m_dataErr = 0;
    bool m_answerLinks = true;
    RecordResponder m_responder;
    bool m_holding = false;
    QList<QByteArray> m_held;
};
