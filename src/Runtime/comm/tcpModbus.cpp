#include "tcpModbus.h"

#include "RWSocket.h"
#include "ConnectFileGuard.h"
#include "SceneRelayDirectory.h"
#include "TcpModbusMSG.h"
#include "TcpModbusTunnelMessage.h"
#include "TunnelDestination.h"

#include <QDebug>
#include <QDir>
#include <QMetaType>
#include <QSettings>
#include <QTimer>

#include <cstring>

namespace {

// The box's result byte, indexed by its value modulo 10.
constexpr qint32 kTunnelStatus[10] = {0, 3, 4, 3, 3, 3, 3, 3, 3, 3};

constexpr int kMaxBits = 1920;
constexpr int kMaxReadRegisters = 125;
constexpr int kMaxWriteRegisters = 120;

void put16(quint8 *p, int v)
{
    p[0] = quint8((v >> 8) & 0xFF);
    p[1] = quint8(v & 0xFF);
}

} // namespace

tcpModbus::tcpModbus(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<QHostAddress>("QHostAddress");
    for (int i = 0; i < ConnectionCount; ++i) {
        MBUSDATA *rec = &m_records[i];
        auto *conn = new TcpModbusMSG(rec, this);
        m_connections[i] = conn;
        QTimer::singleShot(10, conn, &TcpModbusMSG::slot_run);
        connect(conn, &TcpModbusMSG::dataReady, this, &tcpModbus::slot_getDate);
        m_connectionOfRecord.insert(rec, conn);
        m_indexOfRecord.insert(rec, i);
    }
}

tcpModbus::~tcpModbus()
{
    for (int i = 0; i < ConnectionCount; ++i) {
        if (m_connections[i]) {
            m_connections[i]->disconnect(this);
            delete m_connections[i];
            m_connections[i] = nullptr;
        }
    }
    qDeleteAll(m_localTunnels);
    m_localTunnels.clear();
    qDeleteAll(m_remoteTunnels);
    m_remoteTunnels.clear();
}

QString tcpModbus::destinationKey(const QHostAddress &address, quint16 port, quint8 unit)
{
    return QStringLiteral("%1:%2:%3").arg(address.toString()).arg(port).arg(unit);
}

void tcpModbus::finish(TcpModbusRequest *request, qint32 status)
{
    request->status = status;
    request->done = 1;
    emit requestFinished(request);
}

int tcpModbus::functionFor(quint8 write, int number, quint16 count, int *pduAddress)
{
    if (write > 1)
        return 0;
    int fc = 0;
    int address = 0;
    if (number >= 1 && number <= 9999) {
        fc = write ? (count == 1 ? 5 : 15) : 1;
        address = number - 1;
    } else if (number >= 10001 && number <= 19999) {
        fc = write ? 0 : 2;
        address = number - 10001;
    } else if (number >= 30001 && number <= 39999) {
        fc = write ? 0 : 4;
        address = number - 30001;
    } else if (number >= 310000 && number <= 365536) {
        fc = write ? 0 : 4;
        address = number - 300001;
    } else if (number >= 40001 && number <= 49999) {
        fc = write ? (count == 1 ? 6 : 16) : 3;
        address = number - 40001;
    } else if (number >= 410000 && number <= 465536) {
        fc = write ? (count == 1 ? 6 : 16) : 3;
        address = number - 400001;
    }
    if (fc == 0 || count == 0 || count > kMaxBits)
        return 0;
    if ((fc == 3 || fc == 4) && count > kMaxReadRegisters)
        return 0;
    if (fc == 16 && count > kMaxWriteRegisters)
        return 0;
    if (address + int(count) > 65536)
        return 0;
    if (pduAddress)
        *pduAddress = address;
    return fc;
}

int tcpModbus::buildFrame(MBUSDATA *record, quint8 write, int number, quint16 count, quint8 unit,
                          const quint8 *data)
{
    int address = 0;
    const int fc = data ? functionFor(write, number, count, &address) : 0;
    if (fc == 0)
        return TcpModbusRequest::BadRequest;
    quint8 *f = record->frame;
    put16(f, record->transactionId);
    put16(f + 2, 0);
    f[6] = unit;
    f[7] = quint8(fc);
    put16(f + 8, address);
    int total = 12;
    switch (fc) {
    case 1: case 2: case 3: case 4:
        put16(f + 10, count);
        break;
    case 5:
        put16(f + 10, (data[0] & 1) ? 0xFF00 : 0x0000);
        break;
    case 6:
        put16(f + 10, data[0] | (data[1] << 8));
        break;
    case 15: {
        const int bytes = (count + 7) / 8;
        put16(f + 10, count);
        f[12] = quint8(bytes);
        std::memcpy(f + 13, data, size_t(bytes));
        if (count % 8)
            f[12 + bytes] &= quint8((1 << (count % 8)) - 1);
        total = 13 + bytes;
        break;
    }
    case 16: {
        const int bytes = 2 * count;
        put16(f + 10, count);
        f[12] = quint8(bytes);
        for (int i = 0; i < count; ++i) {
            f[13 + 2 * i] = data[2 * i + 1];
            f[14 + 2 * i] = data[2 * i];
        }
        total = 13 + bytes;
        break;
    }
    default:
        return TcpModbusRequest::BadRequest;
    }
    put16(f + 4, total - 6);
    record->frameLength = total;
    return 0;
}

int tcpModbus::lookupRoute(const QHostAddress &address, quint16 port)
{
    const int known = m_routeOfAddress.value(address, 0);
    if (known != 0)
        return known;
    int route = RouteDirect;
    const SceneRelayDirectory::View scene = SceneRelayDirectory::instance().scene();
    const QString path =
        scene.running ? ConnectFileGuard::sceneFile(scene.sceneName) : QString();
    if (!path.isEmpty()) {
        QSettings ini(path, QSettings::IniFormat);
        const QString key = QStringLiteral("%1:%2").arg(address.toString()).arg(port);
        if (ini.contains(key)) {
            m_deviceOfAddress.insert(address, ini.value(key).toLongLong());
            route = RouteRemoteTunnel;
        } else if (ini.contains(key + QStringLiteral("new IP"))) {
            m_replacementOfAddress.insert(address, ini.value(key + QStringLiteral("new IP")).toString());
            route = RouteLocalTunnel;
        }
    }
    m_routeOfAddress.insert(address, route);
    return route;
}

QString tcpModbus::routeText(const QHostAddress &address, quint16 port)
{
    switch (lookupRoute(address, port)) {
    case RouteLocalTunnel:
        return QStringLiteral("gateway module ") + m_replacementOfAddress.value(address);
    case RouteRemoteTunnel:
        return QStringLiteral("cloud device %1").arg(m_deviceOfAddress.value(address, 0));
    default:
        return QStringLiteral("direct to %1:%2").arg(address.toString()).arg(port);
    }
}

int tcpModbus::findRecord(const QString &destination) const
{
    for (int i = 0; i < ConnectionCount; ++i) {
        if (m_sides[i].assigned && m_sides[i].destination == destination)
            return i;
    }
    return -1;
}

int tcpModbus::recordOf(const TcpModbusRequest *request) const
{
    return findRecord(destinationKey(request->address, request->port, request->unit));
}

void tcpModbus::sendRequest(TcpModbusRequest *request)
{
    if (!request)
        return;
    request->done = 0;
    if (!request->data || functionFor(request->write, request->number, request->count, nullptr) == 0) {
        finish(request, TcpModbusRequest::BadRequest);
        return;
    }
    const int route = lookupRoute(request->address, request->port);
    if (route != RouteDirect) {
        sendTunnel(route, request);
        return;
    }
    const QString key = destinationKey(request->address, request->port, request->unit);
    int i = findRecord(key);
    if (i < 0) {
        for (int j = 0; j < ConnectionCount; ++j) {
            if (m_records[j].state == MBUSDATA::Closed && !m_sides[j].current && m_sides[j].waiting.isEmpty()) {
                i = j;
                break;
            }
        }
        if (i < 0) {
            finish(request, TcpModbusRequest::NotSent);
            return;
        }
        m_records[i].state = MBUSDATA::NeedsConnection;
        m_sides[i].assigned = true;
        m_sides[i].destination = key;
    }
    RecordSide &side = m_sides[i];
    if (side.current) {
        // One request per connection at a time; this one goes next.
        if (side.current != request && !side.waiting.contains(request))
            side.waiting.append(request);
        return;
    }
    dispatchDirect(i, request);
}

void tcpModbus::dispatchDirect(int index, TcpModbusRequest *request)
{
    MBUSDATA *rec = &m_records[index];
    RecordSide &side = m_sides[index];
    TcpModbusMSG *conn = m_connections[index];
    side.current = request;
    switch (rec->state) {
    case MBUSDATA::Closed:
    case MBUSDATA::NeedsConnection:
        // The connection's report completes this request.
        conn->connectToAddr(request->address, request->port);
        break;
    case MBUSDATA::Idle:
        ++rec->transactionId;
        if (buildFrame(rec, request->write, request->number, request->count, request->unit, request->data) != 0) {
            completeDirect(index, TcpModbusRequest::BadRequest);
            return;
        }
        std::memcpy(side.sent, rec->frame, sizeof(side.sent));
        rec->state = MBUSDATA::InFlight;
        conn->writeMSG();
        break;
    default:
        // Connecting or busy: the pending report completes it.
        break;
    }
}

void tcpModbus::completeDirect(int index, qint32 status)
{
    RecordSide &side = m_sides[index];
    TcpModbusRequest *request = side.current;
    side.current = nullptr;
    // The next waiting request goes out before this one is reported: a
    // receiver that sends again from its report queues behind it, and no
    // connection's requests jump the others'.
    if (!side.waiting.isEmpty())
        dispatchDirect(index, side.waiting.takeFirst());
    if (request)
        finish(request, status);
}

qint32 tcpModbus::checkReply(const MBUSDATA *record, const RecordSide &side, TcpModbusRequest *request) const
{
    const quint8 *f = record->frame;
    const int n = record->frameLength;
    const quint8 *s = side.sent;
    if (n < 9 || n > MBUSDATA::MaxAdu)
        return TcpModbusRequest::Failed;
    if (f[0] != s[0] || f[1] != s[1] || f[2] != 0 || f[3] != 0)
        return TcpModbusRequest::Failed;
    if (((f[4] << 8) | f[5]) != n - 6 || f[6] != s[6])
        return TcpModbusRequest::Failed;
    const quint8 fc = s[7];
    if (f[7] == (fc | 0x80))
        return n == 9 ? TcpModbusRequest::Exception : TcpModbusRequest::Failed;
    if (f[7] != fc)
        return TcpModbusRequest::Failed;
    const int quantity = (s[10] << 8) | s[11];
    switch (fc) {
    case 1: case 2: {
        const int bytes = (quantity + 7) / 8;
        if (f[8] != bytes || n != 9 + bytes)
            return TcpModbusRequest::Failed;
        std::memcpy(request->data, f + 9, size_t(bytes));
        return TcpModbusRequest::Success;
    }
    case 3: case 4: {
        const int bytes = 2 * quantity;
        if (f[8] != bytes || n != 9 + bytes)
            return TcpModbusRequest::Failed;
        // Register values are kept low byte first.
        for (int i = 0; i < quantity; ++i) {
            request->data[2 * i] = f[10 + 2 * i];
            request->data[2 * i + 1] = f[9 + 2 * i];
        }
        return TcpModbusRequest::Success;
    }
    case 5: case 6: case 15: case 16:
        if (n != 12 || std::memcmp(f + 8, s + 8, 4) != 0)
            return TcpModbusRequest::Failed;
        return TcpModbusRequest::Success;
    default:
        return TcpModbusRequest::Failed;
    }
}

void tcpModbus::slot_getDate(MBUSDATA *record)
{
    const int i = m_indexOfRecord.value(record, -1);
    if (i < 0)
        return;
    RecordSide &side = m_sides[i];
    if (record->eventFlag) {
        record->eventFlag = 0;
        if (side.current)
            completeDirect(i, TcpModbusRequest::Failed);
        return;
    }
    if (!side.current)
        return; // nobody waits for it
    if (record->state == MBUSDATA::InFlight)
        record->state = MBUSDATA::Idle;
    completeDirect(i, checkReply(record, side, side.current));
}

void tcpModbus::sendTunnel(int route, TcpModbusRequest *request)
{
    QHash<QString, TunnelPending> &table = route == RouteLocalTunnel ? m_localRequests : m_remoteRequests;
    const QString key = destinationKey(request->address, request->port, request->unit);
    TunnelPending &p = table[key];
    p.address = request->address;
    if (p.current) {
        if (p.current != request && !p.waiting.contains(request))
            p.waiting.append(request);
        return;
    }
    dispatchTunnel(route, key, request);
}

void tcpModbus::dispatchTunnel(int route, const QString &key, TcpModbusRequest *request)
{
    QHash<QString, TunnelPending> &table = route == RouteLocalTunnel ? m_localRequests : m_remoteRequests;
    request->status = 0;
    request->done = 0;
    table[key].current = request;

    TcpModbusTunnelMessage m;
    m.kind = 1;
    m.address = request->address.toString();
    m.port = request->port;
    m.unit = request->unit;
    m.write = request->write;
    m.number = request->number;
    m.count = request->count;
    if (request->write)
        std::memcpy(m.data, request->data, TcpModbusTunnelMessage::DataSize);

    RWSocket *tunnel = nullptr;
    if (route == RouteLocalTunnel) {
        const QString text = m_replacementOfAddress.value(request->address);
        if (text.isEmpty()) {
            qDebug() << "tcpmodbus err destIp";
            completeTunnel(route, key, TcpModbusRequest::NotSent);
            return;
        }
        tunnel = m_localTunnels.value(text, nullptr);
        if (!tunnel) {
            TunnelDestination d;
            d.setAddress(m.address);
            d.port = request->port;
            tunnel = new RWSocket(12, &d);
            connect(tunnel, &RWSocket::readyRead, this, &tcpModbus::slot_getLocalData, Qt::QueuedConnection);
            tunnel->setLinkTimeout(1);
            m_localTunnels.insert(text, tunnel);
            tunnel->openLink();
        }
    } else {
        const qint64 device = m_deviceOfAddress.value(request->address, 0);
        if (device == 0) {
            completeTunnel(route, key, TcpModbusRequest::NotSent);
            return;
        }
        tunnel = m_remoteTunnels.value(device, nullptr);
        if (!tunnel) {
            TunnelDestination d;
            d.setAddress(m.address);
            d.port = request->port;
            tunnel = new RWSocket(12, &d);
            connect(tunnel, &RWSocket::readyRead, this, &tcpModbus::slot_getRemoteData, Qt::QueuedConnection);
            tunnel->setLinkTimeout(2);
            m_remoteTunnels.insert(device, tunnel);
            tunnel->openLink();
        }
    }
    char buf[TcpModbusTunnelMessage::Size];
    m.toBytes(buf);
    if (tunnel->writeDev(buf, TcpModbusTunnelMessage::Size) < 1)
        completeTunnel(route, key, TcpModbusRequest::NotSent);
}

void tcpModbus::completeTunnel(int route, const QString &key, qint32 status)
{
    QHash<QString, TunnelPending> &table = route == RouteLocalTunnel ? m_localRequests : m_remoteRequests;
    auto it = table.find(key);
    if (it == table.end())
        return;
    TcpModbusRequest *request = it->current;
    it->current = nullptr;
    TcpModbusRequest *next = it->waiting.isEmpty() ? nullptr : it->waiting.takeFirst();
    // As for a direct connection: the next one is sent before this one is
    // reported, so a request sent from the report waits behind it (and the
    // table, which that send may grow, is not used after the report).
    if (next)
        dispatchTunnel(route, key, next);
    if (request)
        finish(request, status);
}

void tcpModbus::slot_getLocalData()
{
    if (auto *t = qobject_cast<RWSocket *>(sender()))
        takeTunnelReplies(RouteLocalTunnel, t);
}

void tcpModbus::slot_getRemoteData()
{
    if (auto *t = qobject_cast<RWSocket *>(sender()))
        takeTunnelReplies(RouteRemoteTunnel, t);
}

void tcpModbus::takeTunnelReplies(int route, RWSocket *tunnel)
{
    QHash<QString, TunnelPending> &table = route == RouteLocalTunnel ? m_localRequests : m_remoteRequests;
    char buf[TcpModbusTunnelMessage::Size];
    while (tunnel->takeMessage(buf) >= 1) {
        const TcpModbusTunnelMessage m = TcpModbusTunnelMessage::fromBytes(buf);
        qint32 status = kTunnelStatus[m.result % 10];
        if (!m.address.isEmpty()) {
            const QString key = destinationKey(QHostAddress(m.address), m.port, quint8(m.unit));
            auto it = table.find(key);
            if (it == table.end() || !it->current)
                continue; // answers nothing that is out
            TcpModbusRequest *request = it->current;
            if (m.write != request->write || m.number != request->number) {
                status = TcpModbusRequest::Failed;
            } else if (status == TcpModbusRequest::Success && !request->write) {
                if (m.count != request->count) {
                    status = TcpModbusRequest::Failed;
                } else {
                    request->count = m.count;
                    std::memcpy(request->data, m.data, TcpModbusTunnelMessage::DataSize);
                }
            }
            completeTunnel(route, key, status);
            continue;
        }
        // A link report: every request out on this tunnel ends with it.
        const QString text = route == RouteLocalTunnel ? m_localTunnels.key(tunnel) : QString();
        const qint64 device = route == RouteRemoteTunnel ? m_remoteTunnels.key(tunnel, 0) : 0;
        QStringList ended;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (!it->current)
                continue;
            const bool mine = route == RouteLocalTunnel ? m_replacementOfAddress.value(it->address) == text
                                                        : m_deviceOfAddress.value(it->address, 0) == device;
            if (mine)
                ended.append(it.key());
        }
        for (const QString &key : qAsConst(ended))
            completeTunnel(route, key, status);
        break;
    }
}
