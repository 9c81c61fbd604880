#include "ModbusTcpRecordBridge.h"

#include "RemoteBoxServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Offsets of the 292-byte record, integers little-endian.
constexpr int RecordSize = 292;
constexpr int PortAt = 22;
constexpr int UnitAt = 24;
constexpr int WriteAt = 26;
constexpr int NumberAt = 28;
constexpr int CountAt = 32;
constexpr int DataAt = 34;
constexpr int DataSize = 256;
constexpr int ResultAt = 291;
constexpr int AnswerTimeoutMs = 1000;

quint32 le(const QByteArray &r, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(r.at(at + i));
    return v;
}

void putBe16(QByteArray &f, quint16 v)
{
    f.append(char(v >> 8));
    f.append(char(v & 0xFF));
}

quint16 be16(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

// Modbus numbering as the tunnel's records carry it: 1.. coils, 10001..
// discrete inputs, 30001.. input registers, 40001.. holding registers, and
// the six-digit forms 3xxxxx/4xxxxx.
bool areaOf(qint32 number, int *area, int *address)
{
    struct Range { qint32 first, last, base; int area; };
    static const Range ranges[] = {{1, 9999, 1, 0},           {10001, 19999, 10001, 1}, {30001, 39999, 30001, 3},
                                   {310000, 365536, 300001, 3}, {40001, 49999, 40001, 4}, {410000, 465536, 400001, 4}};
    for (const Range &r : ranges) {
        if (number >= r.first && number <= r.last) {
            *area = r.area;
            *address = number - r.base;
            return true;
        }
    }
    return false;
}

} // namespace

ModbusTcpRecordBridge::ModbusTcpRecordBridge(const QHostAddress &plc, quint16 port, QObject *parent)
    : QObject(parent), m_plc(plc), m_port(port)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A PLC that does not answer is asked on a fresh connection next time.
        if (m_socket)
            m_socket->abort();
        finish(1);
    });
}

void ModbusTcpRecordBridge::attachTo(RemoteBoxServer &box)
{
    QPointer<ModbusTcpRecordBridge> self(this);
    box.setRecordHandler(RemoteBoxServer::TcpRecordKey,
                         [self](const QByteArray &record, std::function<void(const QByteArray &)> answer) {
                             if (self)
                                 self->submit(record, answer);
                         });
}

QByteArray ModbusTcpRecordBridge::requestFrame(const QByteArray &record, quint16 transaction)
{
    if (record.size() < RecordSize)
        return QByteArray();
    const bool write = record.at(WriteAt) != 0;
    const qint32 number = qint32(le(record, NumberAt, 4));
    const int count = int(le(record, CountAt, 2));
    int area = 0, address = 0;
    if (!areaOf(number, &area, &address) || count <= 0)
        return QByteArray();
    QByteArray pdu;
    if (!write) {
        static const quint8 readFunction[] = {1, 2, 0, 4, 3};
        if (count > (area <= 1 ? 2000 : 125))
            return QByteArray();
        pdu.append(char(readFunction[area]));
        putBe16(pdu, quint16(address));
        putBe16(pdu, quint16(count));
    } else if (area == 0) {
        if (count == 1) {
            pdu.append(char(5));
            putBe16(pdu, quint16(address));
            putBe16(pdu, (quint8(record.at(DataAt)) & 1) ? 0xFF00 : 0x0000);
        } else {
            const int bytes = (count + 7) / 8;
            if (bytes > DataSize)
                return QByteArray();
            pdu.append(char(15));
            putBe16(pdu, quint16(address));
            putBe16(pdu, quint16(count));
            pdu.append(char(bytes));
            pdu.append(record.mid(DataAt, bytes));
        }
    } else if (area == 4) {
        if (count > 123)
            return QByteArray();
        // Register values lie low byte first in the record.
        if (count == 1) {
            pdu.append(char(6));
            putBe16(pdu, quint16(address));
            putBe16(pdu, quint16(le(record, DataAt, 2)));
        } else {
            pdu.append(char(16));
            putBe16(pdu, quint16(address));
            putBe16(pdu, quint16(count));
            pdu.append(char(2 * count));
            for (int i = 0; i < count; ++i)
                putBe16(pdu, quint16(le(record, DataAt + 2 * i, 2)));
        }
    } else {
        return QByteArray();
    }
    QByteArray frame;
    putBe16(frame, transaction);
    putBe16(frame, 0);
    putBe16(frame, quint16(pdu.size() + 1));
    frame.append(char(le(record, UnitAt, 2) & 0xFF));
    return frame + pdu;
}

void ModbusTcpRecordBridge::submit(const QByteArray &record, Answer answer)
{
    m_jobs.append(Job {record.leftJustified(RecordSize, '\0', true), std::move(answer)});
    startNext();
}

void ModbusTcpRecordBridge::startNext()
{
    if (m_busy || m_jobs.isEmpty())
        return;
    const QByteArray frame = requestFrame(m_jobs.first().record, ++m_transaction);
    if (frame.isEmpty()) {
        m_busy = true;
        finish(2);
        return;
    }
    if (!m_socket) {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &ModbusTcpRecordBridge::onReadyRead);
    }
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        m_socket->connectToHost(m_plc, m_port);
    m_busy = true;
    m_answer.clear();
    // Written once the connection stands; Qt keeps it until then.
    m_socket->write(frame);
    m_timer->start(AnswerTimeoutMs);
}

void ModbusTcpRecordBridge::onReadyRead()
{
    m_answer.append(m_socket->readAll());
    if (!m_busy || m_answer.size() < 7)
        return;
    const int total = 6 + be16(m_answer, 4);
    if (m_answer.size() < total)
        return;
    const QByteArray adu = m_answer.left(total);
    m_answer.remove(0, total);
    if (be16(adu, 0) != m_transaction)
        return;
    m_timer->stop();
    const QByteArray pdu = adu.mid(7);
    finish(pdu.isEmpty() || (quint8(pdu.at(0)) & 0x80) ? 1 : 0, pdu);
}

void ModbusTcpRecordBridge::finish(quint8 result, const QByteArray &pdu)
{
    if (!m_busy || m_jobs.isEmpty())
        return;
    m_busy = false;
    m_timer->stop();
    Job job = m_jobs.takeFirst();
    QByteArray reply = job.record;
    reply[ResultAt] = char(result);
    const quint8 function = pdu.isEmpty() ? 0 : quint8(pdu.at(0));
    if (result == 0 && function >= 1 && function <= 4 && pdu.size() >= 2) {
        const QByteArray values = pdu.mid(2, quint8(pdu.at(1)));
        reply.replace(DataAt, DataSize, QByteArray(DataSize, '\0'));
        if (function <= 2) {
            reply.replace(DataAt, qMin(values.size(), DataSize), values.left(DataSize));
        } else {
            // Registers go back low byte first, as the record carries them.
            for (int i = 0; i + 1 < values.size() && i + 1 < DataSize; i += 2) {
                reply[DataAt + i] = values.at(i + 1);
                reply[DataAt + i + 1] = values.at(i);
            }
        }
    }
    job.answer(reply);
    startNext();
}
