#include "PlcIdentification.h"

#include <QtTest>

// Identification replies of LAN PLCs and their model texts, over a made-up
// naming table.
class TstPlcIdentification : public QObject
{
    Q_OBJECT

    static PlcNamingTable fixture()
    {
        PlcNamingTable t;
        t.knownLinePrefixes = QStringList{"KL-100", "KL-200", "KL-300"};
        t.specialOrderNumber = QStringLiteral("KL-1007");
        t.defaultModelA = QStringLiteral("ORVO-PLC-AAAAA");
        t.defaultModelB = QStringLiteral("ORVO-PLC-BBBBB");
        PlcTypeRule one;
        one.code = QLatin1Char('1');
        one.familyLetters = QStringLiteral("X");
        one.appendFamily = true;
        one.fixedRelease = QStringLiteral("02.05");
        PlcTypeRule two;
        two.code = QLatin1Char('2');
        two.familyLetters = QStringLiteral("M");
        two.subCodes = {{QStringLiteral("123"), QStringLiteral("Q")}, {QStringLiteral("456"), QStringLiteral("R")}};
        PlcTypeRule four;
        four.code = QLatin1Char('4');
        four.familyLetters = QStringLiteral("N");
        four.subCodes = {{QStringLiteral("777"), QStringLiteral("TT")}};
        four.replacementDigit = QLatin1Char('9');
        PlcTypeRule b;
        b.code = QLatin1Char('B');
        b.subCodes = {{QStringLiteral("321"), QStringLiteral("Z")}};
        t.rules = {one, two, four, b};
        return t;
    }
    // The 24-byte field: 20 bytes of order text, then the type code at 23.
    static QByteArray field(const QByteArray& text, char code)
    {
        QByteArray f = text.leftJustified(20, ' ', true);
        f += QByteArray(3, '\0');
        f += code;
        return f;
    }
    // A reply of the given size whose identification field is `id`.
    static QByteArray reply(int size, const QByteArray& id, const QByteArray& model = QByteArray())
    {
        QByteArray d(size, '\0');
        d.replace(89, id.size(), id);
        if (!model.isEmpty() && size >= 133)
            d.replace(113, qMin(20, model.size()), model.left(20));
        d.truncate(size);
        return d;
    }

private slots:
    void init() { setPlcNamingTable(fixture()); }
    void cleanup() { setPlcNamingTable(PlcNamingTable()); }

    void modelText_data()
    {
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("outside the table") << field("ABCD123X    0204", '0') << "ABCD123X REL 02.04";
        QTest::newRow("letter after D") << field("ABCD123X    0204", 'E') << "ABCD123X REL 02.04";
        QTest::newRow("no four spaces") << field("ABCDEFGHIJ KLMNOPQRS", '0') << "ABCDEFGHIJ KLMNOPQRS REL AB.CD";
        QTest::newRow("appended, fixed release") << field("ABCD    0204", '1') << "ABCDX REL 02.05";
        QTest::newRow("first sub-code") << field("ABCD123X    0204", '2') << "ABCDM123QX REL 02.04";
        QTest::newRow("second sub-code") << field("ABCD456X    0204", '2') << "ABCDM456RX REL 02.04";
        QTest::newRow("no sub-code") << field("ABCD999X    0204", '2') << "ABCDM999X REL 02.04";
        QTest::newRow("digit and suffix") << field("ABCD777Y    0311", '4') << "ABCDN779TTY REL 03.11";
        QTest::newRow("no family letters") << field("ABCD321    0100", 'B') << "ABCD321Z REL 01.00";
        QTest::newRow("short order padded") << field("AB    0204", '2') << "AB  M REL 02.04";
        QTest::newRow("known line, no name") << field("KL-2001    0101", '2') << "KL-2001 MLFB AAAAA";
        QByteArray named = field("KL-2001    0101", '2') + QByteArray(2, '\0') + QByteArray("Compact CPU 12ZX9");
        QTest::newRow("known line, named") << named << "KL-2001 MLFB 12ZX9";
        QByteArray special = field("KL-1007    0101", '2') + QByteArray(2, '\0') + QByteArray("  ORVO-PLC-AAAAA  ");
        QTest::newRow("special order") << special << "KL-1007 MLFB BBBBB";
    }

    void modelText()
    {
        QFETCH(QByteArray, identification);
        QFETCH(QString, text);
        QCOMPARE(plcModelText(identification), text);
    }

    // The program's own table is empty: every PLC gets order and release.
    void emptyTable()
    {
        setPlcNamingTable(PlcNamingTable());
        QCOMPARE(plcModelText(field("KL-2001    0101", '2')), QStringLiteral("KL-2001 REL 01.01"));
    }

    void acceptance_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<char>("byte2");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("fieldSize");
        QTest::newRow("112 bytes") << 112 << '\0' << false << 0;
        QTest::newRow("byte 2 is 1") << 113 << '\1' << false << 0;
        QTest::newRow("113 bytes") << 113 << '\0' << true << 24;
        QTest::newRow("133 bytes") << 133 << '\0' << true << 46;
        QTest::newRow("140 bytes") << 140 << '\0' << true << 24;
    }

    void acceptance()
    {
        QFETCH(int, size);
        QFETCH(char, byte2);
        QFETCH(bool, accepted);
        QFETCH(int, fieldSize);
        QByteArray d = reply(size, field("KL-1007    0101", '2'), "ORVO-PLC-AAAAA");
        d[2] = byte2;
        PlcIdentification id;
        QCOMPARE(PlcIdentification::fromReply(QStringLiteral("10.0.0.5"), d, &id), accepted);
        QCOMPARE(id.identification.size(), fieldSize);
        if (size == 133)
            QCOMPARE(id.modelText, QStringLiteral("KL-1007 MLFB BBBBB"));
        if (size == 140)
            QCOMPARE(id.modelText, QStringLiteral("KL-1007 MLFB AAAAA"));
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<quint16>("key");
        QTest::newRow("258") << "192.168.1.20" << QByteArray::fromHex("00000102") << "192.168.1.20:258" << quint16(0);
        QTest::newRow("top bit") << "10.0.0.5" << QByteArray::fromHex("80000000") << "10.0.0.5:-2147483648"
                                 << quint16(0x0080);
        QTest::newRow("mapped sender") << "::ffff:192.168.1.3" << QByteArray::fromHex("01020000")
                                       << "192.168.1.3:16908288" << quint16(0x0201);
    }

    void rowTexts()
    {
        QFETCH(QString, sender);
        QFETCH(QByteArray, number);
        QFETCH(QString, address);
        QFETCH(quint16, key);
        QByteArray d = reply(120, field("ABCD    0204", '0'));
        d.replace(71, 4, number);
        d.replace(83, 6, QByteArray::fromHex("001B2C3D4E5F"));
        PlcIdentification id;
        QVERIFY(PlcIdentification::fromReply(sender, d, &id));
        QCOMPARE(id.macText, QStringLiteral("00-1b-2c-3d-4e-5f"));
        QCOMPARE(id.addressText, address);
        // The key keeps the sender as it came.
        QCOMPARE(id.duplicateKey.first, sender);
        QCOMPARE(id.duplicateKey.second, key);
        // Other bytes play no part in the key.
        QByteArray other = d;
        other[73] = 0x7F;
        other[100] = 'z';
        PlcIdentification second;
        QVERIFY(PlcIdentification::fromReply(sender, other, &second));
        QCOMPARE(second.duplicateKey, id.duplicateKey);
    }
};

QTEST_MAIN(TstPlcIdentification)
#include "tst_PlcIdentification.moc"
