#include "S7Pdu.h"

namespace {

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

quint16 get16(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

QByteArray jobHeader(quint16 paramLength, quint16 dataLength)
{
    QByteArray h;
    h.append(char(0x32));
    h.append(char(1));
    put16(h, 0);
    put16(h, 0);
    put16(h, paramLength);
    put16(h, dataLength);
    return h;
}

} // namespace

bool S7Pdu::knownArea(Line line, int area)
{
    if (line == Line200) {
        switch (area) {
        case 0x03: case 0x05: case 0x81: case 0x82: case 0x83: case 0x84: case 0x85: case 0x1E: case 0x1F:
            return true;
        default:
            return false;
        }
    }
    switch (area) {
    case 0x03: case 0x05: case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: case 0x1C: case 0x1D:
        return true;
    default:
        return false;
    }
}

void S7Pdu::elementSizes(Line line, int area, int *lengthPerElement, int *answerPerElement)
{
    int l = 1, a = 1;
    if (line == Line200 && area == 0x1F) {
        l = 4;
        a = 5;
    } else if (line == Line200 && area == 0x1E) {
        l = 2;
        a = 3;
    } else if (line == Line300 && (area == 0x1C || area == 0x1D)) {
        // Addressed by counter or timer number, one word each.
        l = 2;
        a = 2;
    }
    *lengthPerElement = l;
    *answerPerElement = a;
}

int S7Pdu::answerSize(Line line, const CommVariable &v)
{
    if (isBit(v))
        return (qMax(0, v.bit_offset) + v.length + 7) / 8;
    if (line == Line200 && isTimer200(v.area))
        return (v.length + 3) / 4 * 5;
    if (line == Line200 && isCounter200(v.area))
        return (v.length + 1) / 2 * 3;
    return v.length;
}

bool S7Pdu::readItem(Line line, const CommVariable &v, Item *out)
{
    if (v.length <= 0 || !knownArea(line, v.area) || v.byte_offset < 0)
        return false;
    Item it;
    it.area = quint8(v.area);
    const bool bit = isBit(v);
    const int bytes = bit ? answerSize(line, v) : v.length;
    if (line == Line200) {
        switch (v.area) {
        case 0x1E:
            it.transport = 0x1E;
            it.count = quint16((v.length + 1) / 2);
            it.address = quint32(v.byte_offset);
            break;
        case 0x1F:
            it.transport = 0x1F;
            it.count = quint16((v.length + 3) / 4);
            it.address = quint32(v.byte_offset);
            break;
        default:
            it.transport = 2;
            it.count = quint16(bytes);
            it.db = v.area == 0x84 ? 1 : (v.area == 0x85 ? quint16(v.dbNumber) : 0);
            it.address = quint32(v.byte_offset) * 8;
            break;
        }
    } else {
        switch (v.area) {
        case 0x1C:
        case 0x1D:
            it.transport = quint8(v.area);
            it.count = quint16((bytes + 1) / 2);
            it.address = quint32(v.byte_offset);
            break;
        default:
            it.transport = 2;
            it.count = quint16(bytes);
            it.db = v.area == 0x84 ? quint16(v.dbNumber) : 0;
            it.address = quint32(v.byte_offset) * 8;
            break;
        }
    }
    if (it.address > 0xFFFFFF)
        return false;
    *out = it;
    return true;
}

bool S7Pdu::writeItem(Line line, const CommVariable &v, const QByteArray &value, Item *spec, DataItem *data)
{
    if (isBit(v)) {
        if (v.length <= 0 || !knownArea(line, v.area) || v.byte_offset < 0 || value.isEmpty())
            return false;
        Item it;
        if (!readItem(line, v, &it))
            return false;
        it.transport = 1;
        it.count = 1;
        it.address = quint32(v.byte_offset) * 8 + quint32(qMax(0, v.bit_offset));
        if (it.address > 0xFFFFFF)
            return false;
        *spec = it;
        data->transport = 3;
        data->length = 1;
        data->value = QByteArray(1, char(value.at(0) & 1));
        return true;
    }
    Item it;
    if (!readItem(line, v, &it) || value.isEmpty())
        return false;
    DataItem d;
    d.value = value;
    if (line == Line300 && isTimer300(v) && !isCounter300(v)) {
        // A write changes exactly the PLC words its tag covers: the tag
        // holds 4 host bytes per timer, the PLC 2, so counting host bytes as
        // words would write zero into the following timer.
        const int words = timers300(v);
        d.value = value.left(2 * words);
        if (d.value.size() < 2 * words)
            return false;
        if (v.area == 0x1D) {
            it.count = quint16(words);
            d.transport = 9;
            d.length = quint16(2 * words);
        } else {
            it.count = quint16(2 * words);
            d.transport = 4;
            d.length = quint16(2 * words * 8);
        }
    } else if (line == Line200 && v.area == 0x1F) {
        // Octet strings (transport 9) are counted in bytes: five per timer.
        d.transport = 9;
        d.length = quint16(it.count * 5);
    } else if (line == Line200 && v.area == 0x1E) {
        d.transport = 4;
        d.length = quint16(it.count * 24);
    } else if (line == Line300 && (v.area == 0x1C || v.area == 0x1D)) {
        d.transport = 9;
        d.length = quint16(value.size());
    } else {
        d.transport = 4;
        d.length = quint16(value.size() * 8);
    }
    *spec = it;
    *data = d;
    return true;
}

QByteArray S7Pdu::encodeItem(const Item &item)
{
    QByteArray b;
    b.append(char(0x12));
    b.append(char(0x0A));
    b.append(char(0x10));
    b.append(char(item.transport));
    put16(b, item.count);
    put16(b, item.db);
    b.append(char(item.area));
    b.append(char((item.address >> 16) & 0xFF));
    b.append(char((item.address >> 8) & 0xFF));
    b.append(char(item.address & 0xFF));
    return b;
}

QByteArray S7Pdu::readJob(const QList<Item> &items)
{
    QByteArray b = jobHeader(quint16(2 + 12 * items.size()), 0);
    b.append(char(FunctionRead));
    b.append(char(items.size()));
    for (const Item &it : items)
        b.append(encodeItem(it));
    return b;
}

QByteArray S7Pdu::writeJob(const QList<Item> &items, const QList<DataItem> &data)
{
    QByteArray d;
    for (int i = 0; i < data.size(); ++i) {
        const DataItem &di = data.at(i);
        d.append(char(0));
        d.append(char(di.transport));
        put16(d, di.length);
        d.append(di.value);
        if ((di.value.size() & 1) && i + 1 < data.size())
            d.append(char(0));
    }
    QByteArray b = jobHeader(quint16(2 + 12 * items.size()), quint16(d.size()));
    b.append(char(FunctionWrite));
    b.append(char(items.size()));
    for (const Item &it : items)
        b.append(encodeItem(it));
    b.append(d);
    return b;
}

S7Pdu::Ack S7Pdu::parseAck(const QByteArray &pdu)
{
    Ack a;
    if (pdu.size() < 14)
        return a;
    a.paramLength = get16(pdu, 6);
    a.errorClass = quint8(pdu.at(10));
    a.errorCode = quint8(pdu.at(11));
    a.function = quint8(pdu.at(12));
    a.varNum = quint8(pdu.at(13));
    a.dataOffset = HeaderSize + a.paramLength;
    // The parameter part must hold function and count and fit what came.
    a.valid = a.paramLength >= 2 && a.dataOffset <= pdu.size();
    return a;
}

QList<S7Pdu::ReadItem> S7Pdu::readItems(const QByteArray &pdu, const Ack &ack, int count)
{
    QList<ReadItem> out;
    if (!ack.valid)
        return out;
    int at = ack.dataOffset;
    for (int i = 0; i < count; ++i) {
        if (at + 4 > pdu.size())
            break;
        ReadItem it;
        it.returnCode = quint8(pdu.at(at));
        it.transport = quint8(pdu.at(at + 1));
        const int len = get16(pdu, at + 2);
        if (it.returnCode != ReturnOk) {
            out.append(it);
            at += 4;
            continue;
        }
        // Bit-counted transports (bit, byte/word, integer) and byte-counted ones.
        const int bytes = it.transport == 3 ? (len + 7) / 8 : (it.transport == 4 || it.transport == 5) ? (len >> 3) : len;
        if (at + 4 + bytes > pdu.size())
            break;
        it.bytes = pdu.mid(at + 4, bytes);
        out.append(it);
        at += 4 + bytes + (bytes & 1);
    }
    return out;
}

QByteArray S7Pdu::writeReturnCodes(const QByteArray &pdu, const Ack &ack, int count)
{
    if (!ack.valid)
        return QByteArray();
    return pdu.mid(ack.dataOffset, count);
}
