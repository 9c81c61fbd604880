#include "ModbusRtuBridge.h"

#include "RemoteBoxServer.h"

#include <QPointer>
#include <QSerialPort>
#include <QTimer>

namespace {

// Offsets of the 270-byte record.
constexpr int RecordSize = 270;
constexpr int StationAt = 4;
constexpr int DirectionAt = 5;
constexpr int AreaAt = 6;
constexpr int StartAt = 8;
constexpr int CountAt = 10;
constexpr int DataAt = 12;
constexpr int DataSize = 256;
constexpr int StatusAt = 268;

quint16 le16(const QByteArray &r, int at)
{
    return quint16(quint8(r.at(at)) | (quint8(r.at(at + 1)) << 8));
}

void putBe16(QByteArray &f, quint16 v)
{
    f.append(char(v >> 8));
    f.append(char(v & 0xFF));
}

} // namespace

ModbusRtuBridge::ModbusRtuBridge(Flavour flavour, QObject *parent) : QObject(parent), m_flavour(flavour)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finish(1); });
}

ModbusRtuBridge::~ModbusRtuBridge()
{
    if (m_port)
        m_port->close();
}

bool ModbusRtuBridge::open(const QString &device, qint32 baud)
{
    delete m_port;
    m_port = new QSerialPort(device, this);
    m_port->setBaudRate(baud);
    if (!m_port->open(QIODevice::ReadWrite)) {
        delete m_port;
        m_port = nullptr;
        return false;
    }
    connect(m_port, &QSerialPort::readyRead, this, &ModbusRtuBridge::onReadyRead);
    return true;
}

void ModbusRtuBridge::attachTo(RemoteBoxServer &box, int portBit)
{
    QPointer<ModbusRtuBridge> self(this);
    box.setRecordHandler(portBit, [self](const QByteArray &record, std::function<void(const QByteArray &)> answer) {
        if (self)
            self->submit(record, answer);
    });
}

quint16 ModbusRtuBridge::crc16(const char *data, int size)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray ModbusRtuBridge::requestFrame(const QByteArray &record, int *answerLength) const
{
    if (record.size() < RecordSize)
        return QByteArray();
    const quint8 station = quint8(record.at(StationAt));
    const bool write = record.at(DirectionAt) == 1;
    const int area = quint8(record.at(AreaAt));
    const quint16 start = le16(record, StartAt);
    quint16 count = le16(record, CountAt);
    if (count == 0)
        return QByteArray();

    enum Kind { None, Coils, Inputs, Holding, InputRegs } kind = None;
    int regsPerUnit = 1;
    if (m_flavour == Modbus) {
        switch (area) {
        case 0: kind = Coils; break;
        case 1: kind = write ? None : Inputs; break;
        case 3: kind = write ? None : InputRegs; break;
        case 4: kind = Holding; break;
        default: break;
        }
    } else {
        if (area == 1)
            kind = write ? None : Inputs;
        else if (area >= 0 && area <= 5)
            kind = Coils;
        else if (area >= 6 && area <= 9)
            kind = Holding;
        // 32-bit counters: two registers each, high word first.
        if (area == 8)
            regsPerUnit = 2;
    }
    if (kind == None)
        return QByteArray();
    const bool bits = kind == Coils || kind == Inputs;
    if (bits && count > 2000)
        return QByteArray();
    const quint16 qty = quint16(count * regsPerUnit);
    if (!bits && qty > 125)
        return QByteArray();

    QByteArray f;
    f.append(char(station));
    int answer = 8;
    if (!write) {
        f.append(char(kind == Coils ? 0x01 : kind == Inputs ? 0x02 : kind == Holding ? 0x03 : 0x04));
        putBe16(f, start);
        putBe16(f, qty);
        answer = bits ? 5 + (qty + 7) / 8 : 5 + 2 * qty;
    } else if (bits) {
        const int n = (qty + 7) / 8;
        if (n > DataSize)
            return QByteArray();
        if (qty == 1) {
            f.append(char(0x05));
            putBe16(f, start);
            putBe16(f, (quint8(record.at(DataAt)) & 1) ? 0xFF00 : 0x0000);
        } else {
            f.append(char(0x0F));
            putBe16(f, start);
            putBe16(f, qty);
            f.append(char(n));
            f.append(record.mid(DataAt, n));
        }
    } else {
        if (qty * 2 > DataSize || qty > 123)
            return QByteArray();
        if (qty == 1) {
            f.append(char(0x06));
            putBe16(f, start);
            f.append(record.mid(DataAt, 2));
        } else {
            f.append(char(0x10));
            putBe16(f, start);
            putBe16(f, qty);
            f.append(char(qty * 2));
            f.append(record.mid(DataAt, qty * 2));
        }
    }
    const quint16 crc = crc16(f.constData(), f.size());
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    if (answerLength)
        *answerLength = answer;
    return f;
}

void ModbusRtuBridge::submit(const QByteArray &record, Answer answer)
{
    m_jobs.append(Job{record.left(RecordSize), std::move(answer)});
    startNext();
}

void ModbusRtuBridge::startNext()
{
    while (!m_busy && !m_jobs.isEmpty()) {
        Job &job = m_jobs.first();
        m_frame = requestFrame(job.record, &m_expected);
        if (m_frame.isEmpty() || !m_port) {
            m_busy = true;
            finish(2);
            continue;
        }
        m_busy = true;
        m_answer.clear();
        m_port->clear(QSerialPort::Input);
        m_port->write(m_frame);
        m_timer->start(m_timeoutMs);
    }
}

void ModbusRtuBridge::onReadyRead()
{
    const QByteArray in = m_port->readAll();
    if (!m_busy)
        return; // a late answer to a request already given up
    m_answer.append(in);
    if (m_answer.size() >= 5 && (quint8(m_answer.at(1)) & 0x80))
        finish(2);
    else if (m_answer.size() >= m_expected)
        finish(0);
}

void ModbusRtuBridge::finish(quint8 status)
{
    if (!m_busy || m_jobs.isEmpty())
        return;
    m_timer->stop();
    Job job = m_jobs.takeFirst();
    m_busy = false;
    QByteArray reply = job.record;
    reply.resize(RecordSize);
    if (status == 0) {
        const QByteArray a = m_answer.left(m_expected);
        const quint16 crc = crc16(a.constData(), a.size() - 2);
        const bool crcOk = quint8(a.at(a.size() - 2)) == (crc & 0xFF) && quint8(a.at(a.size() - 1)) == (crc >> 8);
        if (!crcOk || a.at(0) != m_frame.at(0) || a.at(1) != m_frame.at(1)) {
            status = 2;
        } else if (job.record.at(DirectionAt) == 0) {
            const int n = quint8(a.at(2));
            if (n + 5 != a.size() || n > DataSize)
                status = 2;
            else
                reply.replace(DataAt, n, a.mid(3, n));
        }
    }
    reply[StatusAt] = char(status);
    if (job.answer)
        job.answer(reply);
    startNext();
}
