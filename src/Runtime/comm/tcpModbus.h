#pragma once

#include "MBUSDATA.h"
#include "TcpModbusRequest.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class RWSocket;
class TcpModbusMSG;

// Transport of the Modbus TCP driver service. Each destination address is
// reached on one of three routes chosen once from the scene's
// "connect.ini": 1 direct TCP (32 client connections), 2 the remote-box
// tunnel to a replacement box address, 3 the tunnel to a cloud device.
// Lives in the service's thread; nothing here is locked.
class tcpModbus : public QObject
{
    Q_OBJECT
public:
    static constexpr int ConnectionCount = 32;
    enum Route { RouteDirect = 1, RouteLocalTunnel = 2, RouteRemoteTunnel = 3 };

    explicit tcpModbus(QObject *parent = nullptr);
    ~tcpModbus() override;

    // Hands one request over; the result arrives in its done and status.
    void sendRequest(TcpModbusRequest *request);
    int lookupRoute(const QHostAddress &address, quint16 port);
    // The route of an address and its peer in words, for the log:
    // "direct to 127.0.0.1:502", "gateway module 00-..:10.0.0.2:3636",
    // "cloud device 72057594038059009".
    QString routeText(const QHostAddress &address, quint16 port);
    // 0 when the frame is in the record, 4 when the request cannot be expressed.
    int buildFrame(MBUSDATA *record, quint8 write, int number, quint16 count, quint8 unit, const quint8 *data);

    // Function code and PDU address of a number, 0 when it has none.
    static int functionFor(quint8 write, int number, quint16 count, int *pduAddress);

    // Views for diagnostics and tests.
    MBUSDATA *record(int i) { return &m_records[i]; }
    TcpModbusMSG *connection(int i) const { return m_connections[i]; }
    int recordOf(const TcpModbusRequest *request) const;

signals:
    // A request's done and status are set; sent once per finished request.
    void requestFinished(TcpModbusRequest *request);

public slots:
    void slot_getDate(MBUSDATA *record);
    void slot_getLocalData();
    void slot_getRemoteData();

private:
    struct RecordSide
    {
        bool assigned = false;
        QString destination; // address, port and unit
        TcpModbusRequest *current = nullptr;
        QList<TcpModbusRequest *> waiting;
        quint8 sent[12] = {};
    };
    struct TunnelPending
    {
        TcpModbusRequest *current = nullptr;
        QList<TcpModbusRequest *> waiting;
        QHostAddress address;
    };

    static QString destinationKey(const QHostAddress &address, quint16 port, quint8 unit);
    int findRecord(const QString &destination) const;
    void dispatchDirect(int index, TcpModbusRequest *request);
    void completeDirect(int index, qint32 status);
    qint32 checkReply(const MBUSDATA *record, const RecordSide &side, TcpModbusRequest *request) const;
    void sendTunnel(int route, TcpModbusRequest *request);
    void dispatchTunnel(int route, const QString &key, TcpModbusRequest *request);
    void completeTunnel(int route, const QString &key, qint32 status);
    void takeTunnelReplies(int route, RWSocket *tunnel);
    void finish(TcpModbusRequest *request, qint32 status);

    TcpModbusMSG *m_connections[ConnectionCount] = {};
    MBUSDATA m_records[ConnectionCount];
    RecordSide m_sides[ConnectionCount];
    QHash<MBUSDATA *, TcpModbusMSG *> m_connectionOfRecord;
    QHash<MBUSDATA *, int> m_indexOfRecord;

    QHash<QHostAddress, int> m_routeOfAddress;
    QHash<QHostAddress, QString> m_replacementOfAddress;
    QHash<QString, RWSocket *> m_localTunnels;
    QHash<QString, TunnelPending> m_localRequests;
    QHash<QHostAddress, qint64> m_deviceOfAddress;
    QHash<qint64, RWSocket *> m_remoteTunnels;
    QHash<QString, TunnelPending> m_remoteRequests;
};
