/*
 * Checks how tags become S7 messages and back, with no PLC or socket: CommVariable structs go in,
 * and the PDUs, 260-byte records, host values, read plans and chunks that come out are compared
 * with expected bytes or numbers. A write takes two steps: S7Value::toPlc turns little-endian host
 * bytes into PLC form, then S7Pdu::writeItem makes an address item and a data item that writeJob
 * joins. A read goes through readItem and readJob; parseAck, readItems and toHost cover the answer
 * side. One randomized test checks writes against a second decoder kept in this file. The tests
 * share no state, so their order does not matter.
 */
#include "BoxMessage.h"
#include "S7Pdu.h"
#include "S7ReadPlanner.h"
#include "S7Value.h"

#include <QRandomGenerator>
#include <QtTest>

// QTest keeps table columns by meta type, so a CommVariable can be a column, and be fetched again,
// only after this declaration.
Q_DECLARE_METATYPE(CommVariable)

namespace {

// Builds a tag from the fields these tests vary. A bit of -1 means the tag is no bit; the rows
// that do pass a bit also pass type 9. For the 0x1C to 0x1F areas the offset is an element number,
// not a byte position.
CommVariable var(int area, int offset, int length, int dataType = 2, int bit = -1, int db = 0)
{
    CommVariable v;
    v.area = area;
    v.byte_offset = offset;
    v.length = length;
    v.dataType = quint8(dataType);
    v.bit_offset = bit;
    v.dbNumber = db;
    return v;
}

// Spaces in the text only group the bytes for the reader and are dropped before decoding, so a
// literal can be split along the fields of the PDU.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray pair(quint8 b0, quint8 b1)
{
    QByteArray b;
    b.append(char(b0));
    b.append(char(b1));
    return b;
}

// Returns the 12-byte address item for reading a tag, or an empty array when readItem refuses the
// tag. Rows that expect a refusal therefore have an empty item.
QByteArray itemBytes(S7Pdu::Line line, const CommVariable &v)
{
    S7Pdu::Item it;
    if (!S7Pdu::readItem(line, v, &it))
        return QByteArray();
    return S7Pdu::encodeItem(it);
}


// What a write PDU asks a PLC to change, read by the public S7 rules alone:
// the address item's area, first byte and byte count, and the data item's
// byte count (transports 3: bits rounded up, 4 and 5: bits, 9 and others:
// bytes). Counters and timers are addressed by number, two bytes each
// (five and three on the 200 family's own areas).
struct WriteSpan
{
    // Stays -1 when the PDU is too short to decode. No generated tag has that area, so the
    // comparison then fails instead of matching by accident.
    int area = -1;
    int db = 0;
    int first = 0;
    int itemBytes = 0;
    int dataBytes = 0;
};

// Reads only the first item, at fixed positions: 10 header bytes, function and item count, the
// 12-byte address item from byte 12, then the data item from byte 24. It deliberately calls
// nothing in S7Pdu, since sharing code with the encoder would let both make the same mistake.
WriteSpan decodeWrite(const QByteArray &pdu)
{
    WriteSpan w;
    // 28 is 12 + 12 + 4: everything up to and including the data item's own header. Shorter input
    // would make the at() calls below go out of range.
    if (pdu.size() < 28)
        return w;
    const auto u8 = [&pdu](int i) { return int(quint8(pdu.at(i))); };
    const int transport = u8(15), count = u8(16) << 8 | u8(17);
    w.db = u8(18) << 8 | u8(19);
    w.area = u8(20);
    const int address = u8(21) << 16 | u8(22) << 8 | u8(23);
    // Zero means the address is in bits, as for plain memory. Otherwise it is the PLC size of one
    // element, and both address and count are in elements: 200 timer 3 with count 2 gives first
    // byte 15 and 10 bytes.
    const int element = transport == 0x1F ? 5 : transport == 0x1E ? 3 : (transport == 0x1C || transport == 0x1D) ? 2 : 0;
    if (element) {
        w.first = address * element;
        w.itemBytes = count * element;
    } else {
        // Byte addresses are sent as bit addresses, so 0x50 is 80 / 8 = byte 10.
        w.first = address / 8;
        w.itemBytes = count;
    }
    const int dataTransport = u8(25), length = u8(26) << 8 | u8(27);
    w.dataBytes = dataTransport == 3 ? (length + 7) / 8 : (dataTransport == 4 || dataTransport == 5) ? length / 8 : length;
    return w;
}

// The PLC bytes a tag covers: S7-300 timers 2 per 4 host bytes, S7-200
// timers 5 per 4 host bytes and counters 3 per 2, the rest its length.
void tagSpan(S7Pdu::Line line, const CommVariable &v, int *first, int *bytes)
{
    // A time word in a data block (type 24) shrinks from 4 host bytes to 2 just as one in the
    // timer area does, so the type counts as well as the area. The counter area is excluded
    // whatever its type says.
    const bool timer300 = line == S7Pdu::Line300 && (v.area == 0x1D || v.dataType == 24) && v.area != 0x1C;
    const int perElement = v.area == 0x1F && line == S7Pdu::Line200 ? 5
                           : v.area == 0x1E && line == S7Pdu::Line200 ? 3
                           : (line == S7Pdu::Line300 && (v.area == 0x1C || v.area == 0x1D)) ? 2 : 1;
    *first = v.byte_offset * perElement;
    // The divisions round up, so a 300 timer tag of length 2 still covers one whole word: (2 + 3)
    // / 4 * 2 = 2. Length 8 gives 2 * 2 = 4. The offset above is scaled separately, because a time
    // word in a data block sits at a plain byte offset.
    if (timer300)
        *bytes = (v.length + 3) / 4 * 2;
    else if (line == S7Pdu::Line200 && v.area == 0x1F)
        *bytes = (v.length + 3) / 4 * 5;
    else if (line == S7Pdu::Line200 && v.area == 0x1E)
        *bytes = (v.length + 1) / 2 * 3;
    else
        *bytes = v.length;
}

} // namespace

// QTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class TestS7Messages : public QObject
{
    Q_OBJECT
private slots:
    // An address item is 12 0a 10, the transport, a two-byte count, a two-byte block number, the
    // area and a three-byte address. The count is in elements for timers and counters and in bytes
    // otherwise; answerSize is in PLC bytes throughout.
    void readItems_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<CommVariable>("v");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("answerSize");
        const int l2 = S7Pdu::Line200, l3 = S7Pdu::Line300;
        // The tag has block number 0, yet the item names block 1: on the 200 line, area 0x84 is
        // addressed as block 1. The address 0x50 is byte 10 times 8.
        QTest::newRow("V memory byte 10, 4 bytes") << l2 << var(0x84, 10, 4, 5) << hex("120a1002 0004 0001 84 000050") << 4;
        QTest::newRow("numbered block") << l2 << var(0x85, 2, 3, 2, -1, 7) << hex("120a1002 0003 0007 85 000010") << 3;
        // Eight host bytes are two 4-byte timers, so the count is 2. The answer takes 5 bytes per
        // timer, hence 10.
        QTest::newRow("200 timers, two") << l2 << var(0x1F, 3, 8, 6) << hex("120a101f 0002 0000 1f 000003") << 10;
        QTest::newRow("200 counters, three") << l2 << var(0x1E, 5, 5, 3) << hex("120a101e 0003 0000 1e 000005") << 9;
        // Bit 5 does not show in the address: 0x18 is 3 * 8. The whole byte is read and the bit is
        // picked out later, when the value is converted for the host.
        QTest::newRow("bit read as bytes") << l2 << var(0x82, 3, 1, 9, 5) << hex("120a1002 0001 0000 82 000018") << 1;
        // Four bits from bit 6 are bits 6 to 9, which reach into the second byte, so two bytes
        // have to be read.
        QTest::newRow("bits over two bytes") << l2 << var(0x83, 0, 4, 9, 6) << hex("120a1002 0002 0000 83 000000") << 2;
        QTest::newRow("300 data block") << l3 << var(0x84, 4, 2, 3, -1, 12) << hex("120a1002 0002 000c 84 000020") << 2;
        QTest::newRow("300 counters, two") << l3 << var(0x1C, 2, 4, 25) << hex("120a101c 0002 0000 1c 000002") << 4;
        QTest::newRow("300 timer") << l3 << var(0x1D, 9, 2, 24) << hex("120a101d 0001 0000 1d 000009") << 2;
        // The last three rows are refused by readItem, but answerSize still returns the length: it
        // does not judge whether the tag can be read.
        QTest::newRow("200 has no 0x80") << l2 << var(0x80, 0, 2) << QByteArray() << 2;
        QTest::newRow("300 has no 0x1F") << l3 << var(0x1F, 0, 4) << QByteArray() << 4;
        QTest::newRow("zero length") << l2 << var(0x84, 0, 0) << QByteArray() << 0;
    }
    void readItems()
    {
        QFETCH(int, line);
        QFETCH(CommVariable, v);
        QFETCH(QByteArray, item);
        QFETCH(int, answerSize);
        QCOMPARE(itemBytes(S7Pdu::Line(line), v), item);
        QCOMPARE(S7Pdu::answerSize(S7Pdu::Line(line), v), answerSize);
    }

    // Pins the layout of a read request record: fixed 260 bytes, zero wherever nothing is set, PDU
    // length at byte 11 and the PDU itself from byte 12. The 24 is 10 header bytes, function and
    // item count, and one 12-byte item.
    void readRequestRecord()
    {
        S7Pdu::Item it;
        QVERIFY(S7Pdu::readItem(S7Pdu::Line200, var(0x84, 10, 4, 5), &it));
        const BoxMessage m = BoxMessage::request(7, 2, BoxMessage::KindRead, S7Pdu::readJob({it}));
        QByteArray golden(260, '\0');
        golden.replace(0, 4, hex("04010000"));
        // The 7 and the 2 handed to BoxMessage::request are expected at bytes 7 and 9.
        golden[7] = 7;
        golden[9] = 2;
        golden[10] = 1;
        golden[11] = 24;
        golden.replace(12, 24, hex("32010000 0000 000e 0000 0401 120a10020004000184000050"));
        QCOMPARE(m.bytes().toHex(), golden.toHex());
    }

    // The parameter length covers function, item count and all items: 2 + 2 * 12 = 26 = 0x1a. Byte
    // 100 becomes bit address 800 = 0x320.
    void twoItemReadJob()
    {
        S7Pdu::Item a, b;
        QVERIFY(S7Pdu::readItem(S7Pdu::Line200, var(0x84, 0, 4), &a));
        QVERIFY(S7Pdu::readItem(S7Pdu::Line200, var(0x84, 100, 4), &b));
        QCOMPARE(S7Pdu::readJob({a, b}).toHex(),
                 hex("32010000 0000 001a 0000 0402 120a10020004000184000000 120a10020004000184000320").toHex());
    }

    // Unlike a read, a bit write names the bit itself: transport 1 and address 3 * 8 + 5 = 29 =
    // 0x1d, so the other bits of the byte are left alone. The host byte 3 is sent as 1, and the
    // data item carries length 1 under transport 3, which counts bits.
    void bitWrite()
    {
        const CommVariable v = var(0x82, 3, 1, 9, 5);
        QByteArray plc;
        QVERIFY(S7Value::toPlc(S7Pdu::Line200, v, QByteArray(1, 3), &plc));
        S7Pdu::Item spec;
        S7Pdu::DataItem data;
        QVERIFY(S7Pdu::writeItem(S7Pdu::Line200, v, plc, &spec, &data));
        QCOMPARE(S7Pdu::writeJob({spec}, {data}).toHex(),
                 hex("32010000 0000 000e 0005 0501 120a10010001000082 00001d 0003000101").toHex());
    }

    // A value of odd length is followed by a fill byte unless it is the last.
    void multiVariableWrite()
    {
        // The one-byte value is placed in the middle on purpose: only there does its fill byte
        // show.
        const QList<CommVariable> vars {var(0x84, 0, 2, 3), var(0x84, 10, 1, 1), var(0x84, 20, 4, 5)};
        const QList<QByteArray> host {hex("3412"), hex("ab"), hex("04030201")};
        QList<S7Pdu::Item> specs;
        QList<S7Pdu::DataItem> data;
        for (int i = 0; i < vars.size(); ++i) {
            QByteArray plc;
            QVERIFY(S7Value::toPlc(S7Pdu::Line200, vars.at(i), host.at(i), &plc));
            S7Pdu::Item s;
            S7Pdu::DataItem d;
            QVERIFY(S7Pdu::writeItem(S7Pdu::Line200, vars.at(i), plc, &s, &d));
            specs.append(s);
            data.append(d);
        }
        // Parameter length 0x26 is 2 + 3 * 12 = 38. Data length 0x14 is 6 + 5 + 1 + 8 = 20 and
        // includes the fill byte, while the item's own length stays at 8 bits.
        QCOMPARE(S7Pdu::writeJob(specs, data).toHex(),
                 hex("32010000 0000 0026 0014 0503"
                     "120a10020002000184000000 120a10020001000184000050 120a100200040001840000a0"
                     "000400101234 000400 08ab00 00040020 01020304")
                     .toHex());
    }

    // The rows give host bytes in little-endian order and the expected address and data items. On
    // the 200 line, timers and counters go out as big-endian binary behind a leading zero; on the
    // 300 line they become BCD words.
    void elementWrites_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<CommVariable>("v");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("addressItem");
        QTest::addColumn<QByteArray>("dataItem");
        const int l2 = S7Pdu::Line200, l3 = S7Pdu::Line300;
        // Transport size 9 (octet string) counts bytes, 4 counts bits.
        QTest::newRow("200 timers") << l2 << var(0x1F, 3, 8, 6) << hex("e8030000 02000000")
                                    << hex("120a101f 0002 0000 1f 000003") << hex("0009000a 00000003e8 0000000002");
        QTest::newRow("200 timer") << l2 << var(0x1F, 7, 4, 6) << hex("c4090000")
                                   << hex("120a101f 0001 0000 1f 000007") << hex("00090005 00000009c4");
        // Host 2c 01 is 300 = 0x012c. With its leading byte the counter has 3 bytes, written as
        // 0x18 = 24 bits.
        QTest::newRow("200 counter") << l2 << var(0x1E, 5, 2, 3) << hex("2c01") << hex("120a101e 0001 0000 1e 000005")
                                     << hex("00040018 00012c");
        // 0x7b is 123 and 0x2d is 45; as BCD words they read 0123 and 0045.
        QTest::newRow("300 counters") << l3 << var(0x1C, 2, 4, 25) << hex("7b00 2d00")
                                      << hex("120a101c 0002 0000 1c 000002") << hex("00090004 0123 0045");
        // The tag length is 2, but the host value still has 4 bytes: a 300 timer is handed over as
        // 32-bit milliseconds. 1500 ms is 150 steps of 10 ms, so the word is 0150.
        QTest::newRow("300 timer 1500 ms") << l3 << var(0x1D, 0, 2, 24) << hex("dc050000")
                                           << hex("120a101d 0001 0000 1d 000000") << hex("00090002 0150");
        // "T 7" := 2500 ms: one timer word, T 8 untouched.
        QTest::newRow("300 timer of 4 host bytes") << l3 << var(0x1D, 7, 4, 24) << hex("c4090000")
                                                   << hex("120a101d 0001 0000 1d 000007") << hex("00090002 0250");
        QTest::newRow("300 two timers of 8 host bytes") << l3 << var(0x1D, 7, 8, 24) << hex("c4090000 dc050000")
                                                        << hex("120a101d 0002 0000 1d 000007") << hex("00090004 0250 0150");
        // In a data block the time keeps its BCD form, but the address is in bytes: transport 2,
        // count 2, bit address 80. Only 2 of the tag's 4 bytes are written.
        QTest::newRow("300 time word in a data block") << l3 << var(0x84, 10, 4, 24, -1, 5) << hex("c4090000")
                                                       << hex("120a1002 0002 0005 84 000050") << hex("00040010 0250");
        QTest::newRow("300 counter in a data block") << l3 << var(0x84, 10, 2, 25, -1, 5) << hex("7b00")
                                                     << hex("120a1002 0002 0005 84 000050") << hex("00040010 0123");
        QTest::newRow("plain dword") << l3 << var(0x84, 0, 4, 5, -1, 3) << hex("04030201")
                                     << hex("120a1002 0004 0003 84 000000") << hex("00040020 01020304");
    }
    void elementWrites()
    {
        QFETCH(int, line);
        QFETCH(CommVariable, v);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, addressItem);
        QFETCH(QByteArray, dataItem);
        QByteArray plc;
        QVERIFY(S7Value::toPlc(S7Pdu::Line(line), v, host, &plc));
        S7Pdu::Item s;
        S7Pdu::DataItem d;
        QVERIFY(S7Pdu::writeItem(S7Pdu::Line(line), v, plc, &s, &d));
        const QByteArray pdu = S7Pdu::writeJob({s}, {d});
        // With one item, the address item always starts at byte 12 and the data item at byte 24.
        // Bytes 8 and 9 hold the data length, which must match what really follows.
        QCOMPARE(pdu.mid(12, 12).toHex(), addressItem.toHex());
        QCOMPARE(pdu.mid(24).toHex(), dataItem.toHex());
        QCOMPARE(int(quint8(pdu.at(8)) << 8 | quint8(pdu.at(9))), dataItem.size());
    }

    // Over generated tags and values: a write changes exactly the PLC bytes
    // its tag covers, and its data item holds as many bytes as its address
    // item names.
    void writesCoverExactlyTheTag()
    {
        // The constant seed makes each run generate the same 4000 tags, so a failure can be
        // reproduced.
        QRandomGenerator rng(0x57A9);
        for (int i = 0; i < 4000; ++i) {
            const bool l300 = rng.bounded(2) == 1;
            const S7Pdu::Line line = l300 ? S7Pdu::Line300 : S7Pdu::Line200;
            CommVariable v;
            const int kind = int(rng.bounded(5));
            if (l300) {
                static const int areas[] = {0x1D, 0x1C, 0x84, 0x83, 0x84};
                // Area 0x84 stands in this list twice: kind 2 makes it a time word and kind 4 a
                // counter word, while 0x83 stays plain 16-bit data.
                v.area = areas[kind];
                v.dbNumber = v.area == 0x84 ? int(rng.bounded(1, 20)) : 0;
                v.dataType = quint8(v.area == 0x1D ? 24 : v.area == 0x1C ? 25 : kind == 2 ? 24 : kind == 4 ? 25 : 3);
            } else {
                static const int areas[] = {0x1F, 0x1E, 0x84, 0x83, 0x85};
                v.area = areas[kind];
                v.dbNumber = v.area == 0x85 ? int(rng.bounded(1, 20)) : 0;
                v.dataType = quint8(v.area == 0x1F ? 6 : 3);
            }
            v.byte_offset = int(rng.bounded(200));
            v.bit_offset = -1;
            const bool timer = (l300 && v.dataType == 24) || (!l300 && v.area == 0x1F);
            const bool counter = (l300 && v.dataType == 25) || (!l300 && v.area == 0x1E);
            const int elements = int(rng.bounded(1, 6));
            // A quarter of the 300 timers get length 2, which must be treated as one timer just
            // like length 4. The other timers have 1 to 5 elements of 4 host bytes.
            v.length = timer ? (l300 && rng.bounded(4) == 0 ? 2 : 4 * elements) : 2 * elements;
            QByteArray host;
            // The host buffer is rounded up to a multiple of 4, so a timer tag of length 2 still
            // gets the full 4-byte value that toPlc turns into one word.
            for (int k = 0; k < (v.length + 3) / 4 * 4; k += timer ? 4 : 2) {
                // Values stay within what the PLC form can hold: up to 9990000 ms for a 300 time
                // word, 999 for a 300 counter and 16 bits for the rest. Anything larger would make
                // toPlc fail, not the check made here.
                const quint32 x = timer ? (l300 ? rng.bounded(9990001) : rng.bounded(65536))
                                  : counter && l300 ? rng.bounded(1000) : rng.bounded(65536);
                for (int b = 0; b < (timer ? 4 : 2); ++b)
                    host.append(char((x >> (8 * b)) & 0xFF));
            }
            QByteArray plc;
            S7Pdu::Item address;
            S7Pdu::DataItem data;
            QVERIFY(S7Value::toPlc(line, v, host, &plc));
            QVERIFY(S7Pdu::writeItem(line, v, plc, &address, &data));
            const QByteArray pdu = S7Pdu::writeJob({address}, {data});
            const WriteSpan w = decodeWrite(pdu);
            int first = 0, bytes = 0;
            tagSpan(line, v, &first, &bytes);
            // Describes the generated tag, with its area in hex, so that a failure among the 4000
            // rounds can be traced to its input.
            const QByteArray why = QStringLiteral("line %1 area %2 type %3 offset %4 length %5")
                                       .arg(l300 ? 300 : 200)
                                       .arg(v.area, 0, 16)
                                       .arg(v.dataType)
                                       .arg(v.byte_offset)
                                       .arg(v.length)
                                       .toLatin1();
            // Compares the range the PDU names with the range worked out from the tag alone, then
            // checks both the declared and the actual number of data bytes. A single item has no
            // fill byte, so everything after byte 28 is value.
            QVERIFY2(w.area == v.area && w.first == first && w.itemBytes == bytes, why.constData());
            QVERIFY2(w.dataBytes == bytes && pdu.size() - 28 == bytes, why.constData());
        }
    }

    // Both records share the fixed 260-byte size and the first four bytes with a read request, but
    // carry no PDU; their fields are set one by one and all other bytes must be zero.
    void managementRecords()
    {
        const BoxMessage init = BoxMessage::initDriver(0x21, 187501, 1);
        QByteArray golden(260, '\0');
        golden.replace(0, 4, hex("04010000"));
        golden[5] = char(0xFF);
        golden[6] = char(0xAA);
        golden[8] = 6;
        golden.replace(16, 4, hex("0101037e"));
        golden[20] = 0x21;
        // 187501 is 0x0002DC6D, stored in little-endian order, unlike the big-endian numbers
        // within a PDU.
        golden.replace(24, 4, hex("6ddc0200"));
        golden[28] = char(0xFF);
        golden[29] = 1;
        QCOMPARE(init.bytes().toHex(), golden.toHex());

        const BoxMessage link = BoxMessage::createMpiLink(4);
        QByteArray g2(260, '\0');
        g2.replace(0, 4, hex("04010000"));
        // The 4 appears here and at byte 28, the two places where the init record has 0xFF.
        g2[5] = 4;
        g2[6] = char(0xAA);
        g2[28] = 4;
        QCOMPARE(link.bytes().toHex(), g2.toHex());
    }

    // An answer holds its PDU length at byte 15. The value comes from outside, so answerPdu must
    // cap it; otherwise code that walks the PDU would read past the record.
    void answerPduIsBounded()
    {
        QByteArray rec(260, '\0');
        rec[15] = char(0xFF); // claims more than the record holds
        const BoxMessage m(rec);
        QCOMPARE(m.answerPdu().size(), BoxMessage::MaxAnswerPdu);
    }

    // Separates two kinds of damage. A broken header or parameter length makes the whole answer
    // invalid, while a broken data item only ends the list, so the whole items before it are kept.
    void malformedAcks_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("items");
        QTest::newRow("too short") << hex("3203000000000002") << false << 0;
        QTest::newRow("parameter length past the end") << hex("32030000 0000 00f0 0008 0000 0401") << false << 0;
        QTest::newRow("parameter length 0") << hex("32030000 0000 0000 0000 0000 0401") << false << 0;
        QTest::newRow("item length past the end") << hex("32030000 0000 0002 0008 0000 0401 ff04 0400 0102") << true << 0;
        // Both items claim 0x10 = 16 bits, but the second has only one byte left. The first still
        // counts.
        QTest::newRow("second item cut") << hex("32030000 0000 0002 000c 0000 0402 ff04 0010 0102 ff04 0010 01") << true
                                         << 1;
        // The first value is one byte long and followed by a fill byte, which has to be skipped to
        // find the second item. That one has transport 9, so its length 2 is in bytes, not bits.
        QTest::newRow("two good items") << hex("32030000 0000 0002 000b 0000 0402 ff04 0008 01 00 ff09 0002 0203")
                                        << true << 2;
    }
    void malformedAcks()
    {
        QFETCH(QByteArray, pdu);
        QFETCH(bool, valid);
        QFETCH(int, items);
        const S7Pdu::Ack ack = S7Pdu::parseAck(pdu);
        QCOMPARE(ack.valid, valid);
        // Also runs for answers found invalid, where readItems must return an empty list instead
        // of failing.
        QCOMPARE(S7Pdu::readItems(pdu, ack, 2).size(), items);
    }

    // A time word is one digit for the base (0 to 3 for 10 ms, 100 ms, 1 s and 10 s) and three BCD
    // digits for the count. The encoder takes the finest base whose rounded count fits into 999.
    void timeEncoding_data()
    {
        QTest::addColumn<quint32>("ms");
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("1500 ms") << 1500u << hex("0150");
        QTest::newRow("9994 ms") << 9994u << hex("0999");
        // 9995 / 10 rounds to 1000, which no longer fits three digits. With base 1 it is 9995 /
        // 100, rounded to 100, so the word is 1100 and the time becomes 10 s. Rounding must come
        // before the range check.
        QTest::newRow("9995 ms rounds into the next base") << 9995u << hex("1100");
        QTest::newRow("123 s") << 123000u << hex("2123");
        QTest::newRow("9990 s") << 9990000u << hex("3999");
        // Even in steps of 10 s this rounds to 1000, and there is no coarser base left.
        QTest::newRow("too long") << 9995000u << QByteArray();
    }
    void timeEncoding()
    {
        QFETCH(quint32, ms);
        QFETCH(QByteArray, word);
        quint8 b0 = 0, b1 = 0;
        const bool ok = S7Value::encodeTime(ms, &b0, &b1);
        // A row without a word expects the encoder to refuse the time.
        QCOMPARE(ok, !word.isEmpty());
        if (ok) {
            QCOMPARE(pair(b0, b1).toHex(), word.toHex());
        }
    }

    void counterRange()
    {
        quint8 b0 = 0, b1 = 0;
        QVERIFY(S7Value::encodeCounter(999, &b0, &b1));
        QCOMPARE(pair(b0, b1), hex("0999"));
        // Three BCD digits end at 999. A larger count is refused, neither cut off nor clamped.
        QVERIFY(!S7Value::encodeCounter(1000, &b0, &b1));
        QVERIFY(!S7Value::encodeCounter(1001, &b0, &b1));
        quint16 n = 0;
        QVERIFY(S7Value::decodeCounter(0x01, 0x23, &n));
        QCOMPARE(n, quint16(123));
        // 0xA is no decimal digit, so the word is not valid BCD and decoding must report it.
        QVERIFY(!S7Value::decodeCounter(0x0A, 0x00, &n));
        quint32 ms = 0;
        // 0x2123 has base 2, one second, and count 123, giving 123000 ms.
        QVERIFY(S7Value::decodeTime(0x21, 0x23, &ms));
        QCOMPARE(ms, 123000u);
    }

    // Each row has the bytes as cached from the PLC, the host bytes they convert to, and the
    // result of toHost: 0 for success, 1 when the cache holds no valid value.
    void hostForms_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<CommVariable>("v");
        QTest::addColumn<QByteArray>("cache");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("result");
        const int l2 = S7Pdu::Line200, l3 = S7Pdu::Line300;
        // The leading byte of each 5-byte timer is not part of the value: the second has 01 there
        // and still reads as 2.
        QTest::newRow("200 timers") << l2 << var(0x1F, 0, 8, 6) << hex("00 000003e8 01 00000002") << hex("e8030000 02000000") << 0;
        QTest::newRow("200 counters") << l2 << var(0x1E, 0, 4, 3) << hex("00 012c 00 0005") << hex("2c01 0500") << 0;
        // The cached byte is 0x08, and bit 3 of it comes out as a host byte of 1.
        QTest::newRow("bit") << l2 << var(0x81, 0, 1, 9, 3) << hex("08") << hex("01") << 0;
        QTest::newRow("word") << l2 << var(0x84, 0, 4, 3) << hex("1234 5678") << hex("3412 7856") << 0;
        QTest::newRow("300 counters") << l3 << var(0x1C, 0, 4, 25) << hex("0123 0999") << hex("7b00 e703") << 0;
        // Two cached bytes grow to four host bytes: 0x2123 is 123000 ms = 0x0001E078.
        QTest::newRow("300 timer") << l3 << var(0x1D, 0, 2, 24) << hex("2123") << hex("78e00100") << 0;
        QTest::newRow("300 bad BCD") << l3 << var(0x1C, 0, 2, 25) << hex("00a0") << QByteArray() << 1;
    }
    void hostForms()
    {
        QFETCH(int, line);
        QFETCH(CommVariable, v);
        QFETCH(QByteArray, cache);
        QFETCH(QByteArray, host);
        QFETCH(int, result);
        v.value = cache;
        QByteArray buf(16, '\0');
        QCOMPARE(S7Value::toHost(S7Pdu::Line(line), v, buf.data(), buf.size()), result);
        if (result == 0) {
            QCOMPARE(buf.left(host.size()).toHex(), host.toHex());
            // And the write path mirrors the host value back into the cache.
            CommVariable w = v;
            // Starts from a zeroed cache, so every byte found afterwards was put there by
            // mirrorToCache and not left over from the row.
            w.value = QByteArray(cache.size(), '\0');
            if (S7Pdu::isBit(w))
                w.value = QByteArray(1, '\0');
            S7Value::mirrorToCache(S7Pdu::Line(line), w, host);
            QByteArray expected = cache;
            // The host value does not contain the leading byte of an element, so it cannot be
            // restored and stays zero: positions 0 and 5 for timers of 5 bytes, 0 and 3 below for
            // counters of 3 bytes.
            if (line == S7Pdu::Line200 && w.area == 0x1F) {
                expected[0] = 0;
                expected[5] = 0;
            }
            if (line == S7Pdu::Line200 && w.area == 0x1E) {
                expected[0] = 0;
                expected[3] = 0;
            }
            QCOMPARE(w.value.toHex(), expected.toHex());
        }
    }

    // A plan either merges the queued tags into one range or keeps them as separate items. In a
    // merged plan, start and length describe that range; otherwise both are -1. The count is the
    // number of tags taken from the queue in either case.
    void planning_data()
    {
        QTest::addColumn<QList<CommVariable>>("queue");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // Bytes 0 to 1 and 4 to 7 are read as one range of 8 bytes; the two bytes between them are
        // fetched along with them.
        QTest::newRow("gap 2 merges") << QList<CommVariable> {var(0x84, 0, 2), var(0x84, 4, 4)} << true << 2 << 0 << 8;
        QTest::newRow("gap 6 merges") << QList<CommVariable> {var(0x84, 0, 4), var(0x84, 10, 4)} << true << 2 << 0 << 14;
        QTest::newRow("gap 96 splits") << QList<CommVariable> {var(0x84, 0, 4), var(0x84, 100, 4)} << false << 2 << -1
                                       << -1;
        QTest::newRow("other areas") << QList<CommVariable> {var(0x84, 0, 2), var(0x81, 0, 2), var(0x83, 0, 2)} << false
                                     << 3 << -1 << -1;
        // Offsets count timers here and lengths count host bytes. Timers 0 and 2 make a range of
        // three timers, 3 * 4 = 12 bytes.
        QTest::newRow("200 timers in elements")
            << QList<CommVariable> {var(0x1F, 0, 4, 6), var(0x1F, 2, 4, 6)} << true << 2 << 0 << 12;
        // The bit is queued first although it lies at byte 2, so the range must start at the
        // lowest offset and not at the first tag.
        QTest::newRow("bit joins its byte range")
            << QList<CommVariable> {var(0x84, 2, 1, 9, 3), var(0x84, 0, 4)} << true << 2 << 0 << 4;
        // Alternating areas and gaps of 98 bytes within an area keep these tags from merging, so
        // only the item limit decides how many are taken.
        QList<CommVariable> twelve;
        for (int i = 0; i < 12; ++i)
            twelve.append(var(i % 2 ? 0x81 : 0x82, i * 50, 2));
        QTest::newRow("at most ten items") << twelve << false << 10 << -1 << -1;
    }
    void planning()
    {
        QFETCH(QList<CommVariable>, queue);
        QFETCH(bool, merged);
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(int, length);
        QList<CommVariable *> q;
        // The plan works on pointers into this local list, so the list must not grow or be copied
        // over while the plan is in use.
        for (CommVariable &v : queue)
            q.append(&v);
        const S7ReadPlanner::Plan p = S7ReadPlanner::plan(S7Pdu::Line200, q);
        QCOMPARE(p.merged, merged);
        QCOMPARE(p.vars.size(), count);
        QCOMPARE(p.range.byte_offset, start);
        QCOMPARE(p.range.length, length);
    }

    void isolatedIsNeverMerged()
    {
        CommVariable a = var(0x84, 0, 2), b = var(0x84, 2, 2);
        // The two tags are adjacent and would otherwise be an obvious merge. The flag keeps them
        // apart, yet both are still read in the same plan.
        b.isolated = 1;
        const S7ReadPlanner::Plan p = S7ReadPlanner::plan(S7Pdu::Line200, {&a, &b});
        QVERIFY(!p.merged);
        QCOMPARE(p.vars.size(), 2);
    }

    // Long tags are read in pieces. Lengths are in host bytes, but the limit applies to the PLC
    // bytes in the answer, so the elements of the 200 line get shorter host pieces.
    void chunks_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<CommVariable>("v");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QList<int>>("lengths");
        const int l2 = S7Pdu::Line200, l3 = S7Pdu::Line300;
        QTest::newRow("400 bytes of V memory") << l2 << var(0x84, 10, 400) << QList<int> {10, 186, 362}
                                               << QList<int> {176, 176, 48};
        // 140 host bytes are 35 timers, or 175 PLC bytes; one more would need 180, above the 176
        // of the row before. The offset advances by 35 timers, not by 140.
        QTest::newRow("300 bytes of timers") << l2 << var(0x1F, 7, 300, 6) << QList<int> {7, 42, 77}
                                             << QList<int> {140, 140, 20};
        // 116 host bytes are 58 counters and take 58 * 3 = 174 PLC bytes; 59 would take 177.
        QTest::newRow("200 counters") << l2 << var(0x1E, 0, 240, 3) << QList<int> {0, 58, 116}
                                      << QList<int> {116, 116, 8};
        QTest::newRow("300 counters split by bytes") << l3 << var(0x1C, 0, 200, 25) << QList<int> {0, 176}
                                                     << QList<int> {176, 24};
        QTest::newRow("bits never split") << l2 << var(0x84, 0, 2000, 9, 0) << QList<int>() << QList<int>();
    }
    void chunks()
    {
        QFETCH(int, line);
        QFETCH(CommVariable, v);
        QFETCH(QList<int>, offsets);
        QFETCH(QList<int>, lengths);
        v.id = 7;
        S7ReadPlanner::split(S7Pdu::Line(line), &v);
        // QCOMPARE leaves the test when the counts differ, so the loop below cannot index past the
        // expected lists.
        QCOMPARE(v.chunks.size(), offsets.size());
        for (int i = 0; i < v.chunks.size(); ++i) {
            QCOMPARE(v.chunks.at(i)->byte_offset, offsets.at(i));
            QCOMPARE(v.chunks.at(i)->length, lengths.at(i));
            // A chunk keeps its tag's id in the low 16 bits and its own number, starting at 1,
            // above them: the first chunk of tag 7 has id 65543.
            QCOMPARE(v.chunks.at(i)->id, 7 + (i + 1) * 65536);
            QCOMPARE(int(v.chunks.at(i)->quality), 225);
        }
        // The chunks are held as plain pointers, and the test that had them made must delete them.
        qDeleteAll(v.chunks);
    }
};

// Runs under QCoreApplication, so no display is needed. The moc file has to be included because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestS7Messages)
#include "tst_s7messages.moc"
