#include "S7PlcSimulator.h"

namespace {

constexpr int kMaxBlock = 65536;

quint16 get16(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

bool byteArea(int area)
{
    return area == 0x03 || area == 0x05 || (area >= 0x80 && area <= 0x85);
}

} // namespace

int S7PlcSimulator::elementSize(int area)
{
    switch (area) {
    case 0x1F: return 5;
    case 0x1E: return 3;
    case 0x1C: case 0x1D: return 2;
    default: return 1;
    }
}

QByteArray &S7PlcSimulator::block(int area, int db)
{
    return m_blocks[qMakePair(area, db)];
}

QByteArray S7PlcSimulator::memory(int area, int db) const
{
    return m_blocks.value(qMakePair(area, db));
}

void S7PlcSimulator::setMemory(int area, int db, int offset, const QByteArray &bytes)
{
    QByteArray &b = block(area, db);
    if (offset < 0 || offset + bytes.size() > kMaxBlock)
        return;
    if (b.size() < offset + bytes.size())
        b.append(QByteArray(offset + bytes.size() - b.size(), '\0'));
    b.replace(offset, bytes.size(), bytes);
}

QByteArray S7PlcSimulator::readItem(quint8 transport, quint16 count, quint16 db, quint8 area, quint32 address)
{
    QByteArray item;
    const bool known = byteArea(area) || elementSize(area) > 1;
    if (!known || int(area) == m_refusedArea) {
        item.append(char(0x0A));
        item.append(char(0));
        put16(item, 0);
        return item;
    }
    int offset, size;
    if (elementSize(area) > 1 && transport == area) {
        offset = int(address) * elementSize(area);
        size = count * elementSize(area);
    } else {
        offset = int(address >> 3);
        size = count;
    }
    QByteArray &b = block(area, byteArea(area) ? db : 0);
    if (offset + size > kMaxBlock) {
        item.append(char(0x05));
        item.append(char(0));
        put16(item, 0);
        return item;
    }
    if (b.size() < offset + size)
        b.append(QByteArray(offset + size - b.size(), '\0'));
    const QByteArray data = b.mid(offset, size);
    item.append(char(0xFF));
    if (elementSize(area) > 1) {
        item.append(char(9));
        put16(item, quint16(size));
    } else {
        item.append(char(4));
        put16(item, quint16(size * 8));
    }
    item.append(data);
    return item;
}

quint8 S7PlcSimulator::writeItem(quint8 transport, quint16 count, quint16 db, quint8 area, quint32 address,
                                 const QByteArray &value)
{
    const bool known = byteArea(area) || elementSize(area) > 1;
    if (!known || int(area) == m_refusedArea)
        return 0x0A;
    QByteArray &b = block(area, byteArea(area) ? db : 0);
    if (transport == 1) {
        const int byte = int(address >> 3), bit = int(address & 7);
        if (byte >= kMaxBlock || value.isEmpty())
            return 0x05;
        if (b.size() <= byte)
            b.append(QByteArray(byte + 1 - b.size(), '\0'));
        if (value.at(0) & 1)
            b[byte] = char(quint8(b.at(byte)) | (1 << bit));
        else
            b[byte] = char(quint8(b.at(byte)) & ~(1 << bit));
        return 0xFF;
    }
    int offset, size;
    if (elementSize(area) > 1 && transport == area) {
        offset = int(address) * elementSize(area);
        size = count * elementSize(area);
    } else {
        offset = int(address >> 3);
        size = count;
    }
    // A data item of another length than the address item names is
    // inconsistent; a PLC writes none of it.
    if (value.size() != size || offset + size > kMaxBlock)
        return 0x07;
    setMemory(area, byteArea(area) ? db : 0, offset, value.left(size));
    return 0xFF;
}

QByteArray S7PlcSimulator::answer(const QByteArray &job)
{
    if (job.size() < 12 || quint8(job.at(0)) != 0x32 || job.at(1) != 1)
        return QByteArray();
    ++m_jobs;
    const quint16 paramLength = get16(job, 6);
    const quint16 dataLength = get16(job, 8);
    if (10 + paramLength + dataLength > job.size() || paramLength < 2)
        return QByteArray();
    const quint8 function = quint8(job.at(10));
    const int count = quint8(job.at(11));
    if (12 + 12 * count > 10 + paramLength)
        return QByteArray();

    QByteArray data;
    if (m_errorClass == 0 && m_errorCode == 0) {
        int at = 10 + paramLength;
        for (int i = 0; i < count; ++i) {
            const int s = 12 + 12 * i;
            const quint8 transport = quint8(job.at(s + 3));
            const quint16 n = get16(job, s + 4);
            const quint16 db = get16(job, s + 6);
            const quint8 area = quint8(job.at(s + 8));
            const quint32 address =
                (quint32(quint8(job.at(s + 9))) << 16) | (quint32(quint8(job.at(s + 10))) << 8) | quint8(job.at(s + 11));
            if (function == 4) {
                const QByteArray item = readItem(transport, n, db, area, address);
                data.append(item);
                if (i + 1 < count && ((item.size() - 4) & 1))
                    data.append(char(0));
            } else if (function == 5) {
                if (at + 4 > job.size()) {
                    data.append(char(0x05));
                    continue;
                }
                const quint8 dataTransport = quint8(job.at(at + 1));
                const quint16 len = get16(job, at + 2);
                // Bit (3) and byte/word (4, 5) transports count bits, octet
                // strings (9) and the rest bytes.
                int bytes = len;
                if (dataTransport == 3)
                    bytes = (len + 7) / 8;
                else if (dataTransport == 4 || dataTransport == 5)
                    bytes = len / 8;
                const QByteArray value = job.mid(at + 4, bytes);
                data.append(char(writeItem(transport, n, db, area, address, value)));
                at += 4 + bytes + (bytes & 1);
            }
        }
    }
    QByteArray out;
    out.append(char(0x32));
    out.append(char(3));
    put16(out, 0);
    out.append(job.mid(4, 2));
    put16(out, 2);
    put16(out, quint16(data.size()));
    out.append(char(m_errorClass));
    out.append(char(m_errorCode));
    out.append(char(function));
    out.append(char(m_errorClass || m_errorCode ? 0 : count));
    out.append(data);
    return out;
}
