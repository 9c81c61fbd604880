/*
 * Checks the byte layout that AssemblyData writes and how DispersalData reads text and raw bytes
 * back. The writer tests append fields to a fresh AssemblyData and compare its length and bytes,
 * up to the point where it is full. The reader tests take rows of field, bytes available, expected
 * text and bytes consumed, and run the text through both readString and stringLength. No state
 * passes from one test to the next.
 */
#include "AssemblyData.h"
#include "DispersalData.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Output of vectors/make_vectors.py.
static const unsigned char kWriterFields[36] = {0x7f, 0x34, 0x12, 0xef, 0xbe, 0xad, 0xde, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf8, 0x3f, 0x61, 0x62, 0x00, 0xe4, 0xb8, 0xad, 0xe6, 0x96, 0x87, 0x00, 0x01, 0x02, 0x03};

// A heap block of exactly n bytes, so sanitizers see any over-read.
std::unique_ptr<char[]> exact(const QByteArray& b)
{
    // An empty array still gets a one-byte block, so the pointer is valid although nothing is
    // copied into it.
    std::unique_ptr<char[]> p(new char[std::size_t(qMax(b.size(), 1))]);
    std::memcpy(p.get(), b.constData(), std::size_t(b.size()));
    return p;
}

// Expects length to be above the current fill. For 0xFFFB on an empty writer, fifteen chunks give
// 0xF000, a sixteenth would overshoot, and the last append adds the remaining 0xFFB bytes.
void fillTo(AssemblyData& w, int length)
{
    QByteArray chunk(0x1000, 'f');
    while (w.length() + chunk.size() < length)
        w.appendBytes(chunk);
    w.appendBytes(QByteArray(length - w.length(), 'f'));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after.
class TestPayloadData : public QObject
{
    Q_OBJECT
private slots:
    void freshWriter()
    {
        AssemblyData w;
        QCOMPARE(int(w.length()), 0);
        QVERIFY(w.data());
    }

    // Numbers go low byte first, so 0x1234 becomes 34 12. Texts are UTF-8 with a closing NUL,
    // while raw bytes get neither a length nor a terminator: 1+2+4+8+8+3+7+3 = 36 bytes.
    void goldenFields()
    {
        AssemblyData w;
        w.appendUInt8(quint8(0x7F));
        w.appendUInt16(quint16(0x1234));
        w.appendUInt32(quint32(0xDEADBEEF));
        w.appendUInt64(quint64(1));
        w.appendDouble(1.5);
        w.appendString(QStringLiteral("ab"));
        w.appendString(QString::fromUtf8("中文"));
        w.appendBytes("\x01\x02\x03", 3);
        QCOMPARE(QByteArray(w.data(), w.length()).toHex(),
                 QByteArray(reinterpret_cast<const char*>(kWriterFields), sizeof kWriterFields).toHex());
    }

    void signedOverloads()
    {
        AssemblyData w;
        w.appendUInt8(char(-1));
        w.appendUInt8(qint8(-2));
        w.appendUInt16(qint16(-1));
        w.appendUInt32(qint32(-1));
        w.appendUInt64(qint64(-1));
        // One byte each for -1 and -2, then 2+4+8 = 14 bytes of 0xff from the wider types.
        QCOMPARE(QByteArray(w.data(), w.length()), QByteArray("\xff\xfe") + QByteArray(14, char(0xff)));
    }

    void stringFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("two letters") << "ab" << 3;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("chinese") << QString::fromUtf8("中文") << 7;
        // The QString holds five characters, but writing ends at the embedded NUL: two letters and
        // one terminator.
        QTest::newRow("cut at NUL") << QString::fromLatin1("ab\0cd", 5) << 3;
    }

    void stringFields()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        AssemblyData w;
        w.appendString(text);
        QCOMPARE(int(w.length()), length);
        QCOMPARE(w.data()[length - 1], '\0');
    }

    // The writer holds at most 0xFFFE bytes. From 0xFFFB a four-byte value would reach 0xFFFF and
    // is dropped whole, yet smaller values after it still fit.
    void capacityBound()
    {
        AssemblyData w;
        fillTo(w, 0xFFFB);
        QCOMPARE(int(w.length()), 0xFFFB);
        w.appendUInt32(quint32(1));
        QCOMPARE(int(w.length()), 0xFFFB);
        w.appendUInt16(quint16(0xBEEF));
        QCOMPARE(int(w.length()), 0xFFFD);
        // The low byte of 0xBEEF sits right where the dropped value would have begun, so the
        // refusal left no gap.
        QCOMPARE(quint8(w.data()[0xFFFB]), quint8(0xEF));
        w.appendUInt8(quint8(1));
        QCOMPARE(int(w.length()), 0xFFFE);
        // Full: nothing more fits, not even one byte or an empty text.
        w.appendUInt8(quint8(1));
        w.appendString(QString());
        w.appendBytes(QByteArray(1, 'x'));
        QCOMPARE(int(w.length()), 0xFFFE);
    }

    void oversizeInputsDropped()
    {
        AssemblyData w;
        w.appendBytes(QByteArray(0x10000, 'x'));
        QCOMPARE(int(w.length()), 0);
        w.appendBytes(nullptr, 4);
        w.appendBytes("abc", -1);
        QCOMPARE(int(w.length()), 0);
        // A text too long for the rest goes in whole or not at all.
        fillTo(w, 0xFFF0);
        // Twenty letters and the NUL need 21 bytes, but only 14 remain below 0xFFFE.
        w.appendString(QString(20, 'y'));
        QCOMPARE(int(w.length()), 0xFFF0);
    }

    void readString_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("available");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("consumed");
        QTest::newRow("abc") << QByteArray("abc\0rest", 8) << 8 << "abc" << 4;
        QTest::newRow("leading NUL") << QByteArray("\0abc", 4) << 4 << "" << 1;
        QTest::newRow("utf8") << QByteArray("中文\0", 7) << 7 << QString::fromUtf8("中文") << 7;
        QTest::newRow("no NUL in buffer") << QByteArray("abcd") << 4 << "abcd" << 4;
        QTest::newRow("nothing") << QByteArray() << 0 << "" << 0;
        QTest::newRow("no NUL in 1024") << QByteArray(2000, 'z') << 2000 << QString(1024, 'z') << 1024;
        QTest::newRow("NUL at 1024th byte") << QByteArray(1023, 'z') + QByteArray(1, '\0') << 1024
                                            << QString(1023, 'z') << 1024;
    }

    void readString()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, available);
        QFETCH(QString, text);
        QFETCH(int, consumed);
        auto buf = exact(field);
        // The old content shows that readString overwrites its output even when it consumes
        // nothing.
        QString out = "stale";
        QCOMPARE(DispersalData::readString(out, buf.get(), available), consumed);
        QCOMPARE(out, text);

        char dest[DispersalData::MaxStringField];
        QCOMPARE(DispersalData::stringLength(dest, buf.get(), available), consumed);
        // The copy ends in NUL within the consumed count. For "abcd" without a NUL the fourth byte
        // is therefore the terminator, although readString returns all four letters.
        if (consumed > 0)
            QCOMPARE(dest[consumed - 1], '\0');

        // The unbounded forms stop at 1024 bytes.
        if (field.size() >= DispersalData::MaxStringField || field.contains('\0')) {
            // Without a length only a NUL or the 1024-byte limit ends the read, so a short field
            // with neither, such as "abcd", would be read past its block.
            QCOMPARE(DispersalData::readString(out, buf.get()), consumed);
            QCOMPARE(DispersalData::stringLength(dest, buf.get()), consumed);
        }
    }

    void absentPointers()
    {
        QString s;
        char dest[DispersalData::MaxStringField];
        QCOMPARE(DispersalData::readString(s, nullptr), 0);
        QCOMPARE(DispersalData::stringLength(nullptr, "a"), 0);
        QCOMPARE(DispersalData::stringLength(dest, nullptr), 0);
        QCOMPARE(DispersalData::readBytes(dest, "abc", 0), 0);
        QCOMPARE(DispersalData::readBytes(nullptr, "abc", 3), 0);
        QCOMPARE(DispersalData::readBytes(dest, nullptr, 3), 0);
        QCOMPARE(DispersalData::readBytes(dest, "abc", 3), 3);
        QCOMPARE(QByteArray(dest, 3), QByteArray("abc"));
    }
};

QTEST_GUILESS_MAIN(TestPayloadData)
#include "tst_PayloadData.moc"
