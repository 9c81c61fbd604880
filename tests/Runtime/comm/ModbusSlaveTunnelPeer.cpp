/*
 * Carries out 292-byte records arriving over TCP as Modbus transactions. Bytes collect in a "buf"
 * property on each socket until onData can cut off a whole record; perform then makes one blocking
 * libmodbus call and returns the same record with its data and result byte changed. One libmodbus
 * client serves every socket. It is opened when a record needs it, so setSlave must come first,
 * and a new address has no effect while a client is still open.
 */
#include "ModbusSlaveTunnelPeer.h"

#include <modbus.h>

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kRecord = 292;

// Low byte first: 34 12 gives 0x1234. The quint8 casts keep bytes from 0x80 up from being
// sign-extended into the high byte.
quint16 le16(const QByteArray &b, int at)
{
    return quint16(quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8));
}

} // namespace

ModbusSlaveTunnelPeer::ModbusSlaveTunnelPeer(QObject *parent) : QObject(parent) {}

ModbusSlaveTunnelPeer::~ModbusSlaveTunnelPeer()
{
    if (m_client) {
        modbus_close(static_cast<modbus_t *>(m_client));
        modbus_free(static_cast<modbus_t *>(m_client));
    }
}

bool ModbusSlaveTunnelPeer::listen(const QHostAddress &host, quint16 port)
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(host, port))
        return false;
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            s->setProperty("buf", QByteArray());
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

void ModbusSlaveTunnelPeer::setSlave(const QString &ip, int port)
{
    m_slaveIp = ip;
    m_slavePort = port;
}

void ModbusSlaveTunnelPeer::onData(QTcpSocket *s)
{
    QByteArray buf = s->property("buf").toByteArray() + s->readAll();
    // A read can end inside a record or hold several: 300 bytes give one record and leave 8 for
    // the next call.
    while (buf.size() >= kRecord) {
        const QByteArray rec = buf.left(kRecord);
        buf.remove(0, kRecord);
        m_lastRecord = rec;
        s->write(perform(rec));
        ++m_handled;
    }
    s->setProperty("buf", buf);
}

QByteArray ModbusSlaveTunnelPeer::perform(const QByteArray &in)
{
    QByteArray out = in;
    auto result = [&out](int r) {
        out[291] = char(r);
        return out;
    };
    if (!m_client) {
        m_client = modbus_new_tcp(m_slaveIp.toLatin1().constData(), m_slavePort);
        if (!m_client || modbus_connect(static_cast<modbus_t *>(m_client)) != 0)
            return result(1);
    }
    auto *ctx = static_cast<modbus_t *>(m_client);
    // Request layout: unit at 24, write flag at 26, data point number at 28 (host byte order),
    // count at 32, data from 34.
    modbus_set_slave(ctx, le16(in, 24));
    const bool write = in.at(26) != 0;
    qint32 number = 0;
    std::memcpy(&number, in.constData() + 28, 4);
    const int count = le16(in, 32);
    const auto *data = reinterpret_cast<const quint8 *>(in.constData() + 34);
    char *dst = out.data() + 34;

    int table = 0, address = 0;
    // The number picks both the table and the zero-based address. Five digits end at 49999,
    // address 9998; six digits go on from 410000, address 9999, up to 465536, address 65535.
    // Numbers in the gaps get result 2 without a request being sent.
    if (number >= 1 && number <= 9999) { table = 0; address = number - 1; }
    else if (number >= 10001 && number <= 19999) { table = 1; address = number - 10001; }
    else if (number >= 30001 && number <= 39999) { table = 3; address = number - 30001; }
    else if (number >= 310000 && number <= 365536) { table = 3; address = number - 300001; }
    else if (number >= 40001 && number <= 49999) { table = 4; address = number - 40001; }
    else if (number >= 410000 && number <= 465536) { table = 4; address = number - 400001; }
    else return result(2);

    int rc = -1;
    if (!write) {
        // The reply began as a copy of the request. Its data must be cleared, since the bit loop
        // below only sets bits.
        std::memset(dst, 0, 256);
        if (table <= 1) {
            uint8_t bits[2048];
            rc = table == 0 ? modbus_read_bits(ctx, address, count, bits)
                            : modbus_read_input_bits(ctx, address, count, bits);
            for (int i = 0; rc > 0 && i < count; ++i)
                if (bits[i])
                    dst[i / 8] = char(dst[i / 8] | (1 << (i % 8)));
        } else {
            uint16_t regs[128];
            rc = table == 4 ? modbus_read_registers(ctx, address, count, regs)
                            : modbus_read_input_registers(ctx, address, count, regs);
            for (int i = 0; rc > 0 && i < count; ++i) {
                dst[2 * i] = char(regs[i] & 0xFF);
                dst[2 * i + 1] = char(regs[i] >> 8);
            }
        }
    } else if (table == 0) {
        uint8_t bits[2048];
        for (int i = 0; i < count; ++i)
            bits[i] = (data[i / 8] >> (i % 8)) & 1;
        // A single item goes out as function 5 or 6, several as 15 or 16.
        rc = count == 1 ? modbus_write_bit(ctx, address, bits[0]) : modbus_write_bits(ctx, address, count, bits);
    } else if (table == 4) {
        uint16_t regs[128];
        for (int i = 0; i < count && i < 128; ++i)
            regs[i] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
        rc = count == 1 ? modbus_write_register(ctx, address, regs[0])
                        : modbus_write_registers(ctx, address, count, regs);
    } else {
        return result(2);
    }
    if (rc < 0) {
        // libmodbus reports an exception reply as MODBUS_ENOBASE plus its code, so illegal data
        // address is base + 2. The connection survives that; after other errors the client is
        // dropped and the next record connects anew.
        const bool refused = errno >= MODBUS_ENOBASE && errno < MODBUS_ENOBASE + 12;
        if (!refused) {
            modbus_close(ctx);
            modbus_free(ctx);
            m_client = nullptr;
        }
        return result(refused ? 2 : 1);
    }
    return result(0);
}
