// From the address text a project designer writes to the record the box
// is sent: the tag loader's parsing and corrections, then the family's
// service building its read (and bit write) record. The expected areas,
// start addresses and counts are the PLCs' own element addresses.

#include "CnetService.h"
#include "DvpService.h"
#include "FatekService.h"
#include "FinHostlinkService.h"
#include "HostlinkService.h"
#include "MewtocolService.h"
#include "MiProfxService.h"
#include "MiProtocol4Service.h"
#include "ModbusService.h"
#include "PlcAddress.h"

#include <QtTest>

#include "SerialFamilyTestKit.h"

#include <memory>

using namespace serialtest;

namespace {

// Where a family's record keeps its fields.
struct Layout
{
    int size, areaAt, startAt, startWidth, countAt, bitAt, dataAt;
};

constexpr Layout Common{270, 6, 8, 2, 10, -1, 12};
constexpr Layout HostlinkLayout{126, 6, 8, 2, 10, -1, 12};
constexpr Layout FinsLayout{272, 6, 8, 2, 12, 10, 14};
constexpr Layout FxLayout{268, 5, 6, 2, 8, -1, 10};
constexpr Layout P4Layout{270, 7, 8, 2, 10, -1, 12};
constexpr Layout MewtocolLayout{116, 6, 8, 4, 14, -1, 16};

quint32 field(const QByteArray &rec, int at, int width)
{
    quint32 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(rec.at(at + i));
    return v;
}

QString describe(const Layout &l, const QByteArray &rec)
{
    if (rec.size() != l.size)
        return QStringLiteral("record of %1 bytes").arg(rec.size());
    QString s = QStringLiteral("area %1 start 0x%2 count %3")
                    .arg(quint8(rec.at(l.areaAt)))
                    .arg(field(rec, l.startAt, l.startWidth), 0, 16)
                    .arg(field(rec, l.countAt, 2));
    if (l.bitAt >= 0)
        s += QStringLiteral(" bit %1").arg(quint8(rec.at(l.bitAt)));
    return s;
}

class AnyProbe
{
public:
    virtual ~AnyProbe() = default;
    virtual int add(CommVariable *v) = 0;
    virtual QByteArray readRecord(CommVariable *v) = 0;
    // Answers the planned read with `data` as it travels.
    virtual void answer(const QByteArray &reply) = 0;
    virtual QByteArray writeRecord(CommVariable *v, const QByteArray &host) = 0;
    virtual int quality(CommVariable *v) = 0;
};

template <class S>
class ProbeOf : public AnyProbe
{
public:
    ProbeOf() : p(serialConnection(0, 1, 1)) {}
    int add(CommVariable *v) override { return p.addVariable(v); }
    QByteArray readRecord(CommVariable *v) override
    {
        p.plan({v});
        return p.plannedRecord();
    }
    void answer(const QByteArray &reply) override { p.answerPlanned(reply); }
    QByteArray writeRecord(CommVariable *v, const QByteArray &host) override
    {
        p.storeWriteValue(v, host.constData(), host.size());
        QByteArray rec;
        if (!p.buildWriteRecord(p.conn(), v, rec))
            return QByteArray();
        return rec;
    }
    int quality(CommVariable *v) override { return v->quality; }

private:
    Probe<S> p;
};

struct Family
{
    Layout layout;
    std::function<AnyProbe *()> make;
};

Family familyOf(const QString &driver)
{
    if (driver == QLatin1String("Modicon MODBUS"))
        return {Common, [] { return new ProbeOf<ModbusService>; }};
    if (driver == QLatin1String("Delta DVP"))
        return {Common, [] { return new ProbeOf<DvpService>; }};
    if (driver == QLatin1String("Fatek FBs"))
        return {Common, [] { return new ProbeOf<FatekService>; }};
    if (driver == QLatin1String("LS MASTER-K Cnet"))
        return {Common, [] { return new ProbeOf<CnetService>; }};
    if (driver == QLatin1String("Omron Hostlink / Multilink"))
        return {HostlinkLayout, [] { return new ProbeOf<HostlinkService>; }};
    if (driver == QLatin1String("Omron Finslink"))
        return {FinsLayout, [] { return new ProbeOf<FinHostlinkService>; }};
    if (driver == QLatin1String("Mitsubishi FX"))
        return {FxLayout, [] { return new ProbeOf<MiProfxService>; }};
    if (driver == QLatin1String("Mitsubishi Protocol 4"))
        return {P4Layout, [] { return new ProbeOf<MiProtocol4Service>; }};
    if (driver == QLatin1String("Panasonic Mewtocol"))
        return {MewtocolLayout, [] { return new ProbeOf<MewtocolService>; }};
    return {Common, [] { return nullptr; }};
}

// A tag variable as the tag loader makes it from its definition.
CommVariable tagVariable(const QString &driver, const QString &text, int dataType, int length)
{
    CommVariable v;
    v.id = 1;
    v.connectId = 0;
    v.cycle = 100;
    v.length = length;
    v.dataType = quint8(dataType);
    parsePlcAddress(driver, text, v, dataType);
    correctTagAddress(driver, v, dataType, length);
    v.dataType = quint8(dataType);
    return v;
}

QString expected(int area, int start, int count, int bit = -1)
{
    QString s = QStringLiteral("area %1 start 0x%2 count %3").arg(area).arg(start, 0, 16).arg(count);
    if (bit >= 0)
        s += QStringLiteral(" bit %1").arg(bit);
    return s;
}

const QString Modbus = QStringLiteral("Modicon MODBUS");
const QString Dvp = QStringLiteral("Delta DVP");
const QString Fatek = QStringLiteral("Fatek FBs");
const QString Cnet = QStringLiteral("LS MASTER-K Cnet");
const QString Hostlink = QStringLiteral("Omron Hostlink / Multilink");
const QString Fins = QStringLiteral("Omron Finslink");
const QString Fx = QStringLiteral("Mitsubishi FX");
const QString P4 = QStringLiteral("Mitsubishi Protocol 4");
const QString Mewtocol = QStringLiteral("Panasonic Mewtocol");

} // namespace

class TestSerialAddresses : public QObject
{
    Q_OBJECT
private slots:
    void readRecord_data();
    void readRecord();
    void bitWriteKeepsTheWord_data();
    void bitWriteKeepsTheWord();
};

void TestSerialAddresses::readRecord_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("record");
    const auto row = [](const QString &driver, const char *text, int type, int length, const QString &record) {
        QTest::addRow("%s %s type %d", qPrintable(driver), text, type)
            << driver << QString::fromLatin1(text) << type << length << record;
    };
    // Data types: 4 a 16-bit word, 6 a 32-bit word, 9 a bit, 13 sixteen
    // bits, 15 and 21 groups of 8 and 32 bits.

    // Modbus: protocol addresses counted from 0; bits of registers read
    // whole registers.
    row(Modbus, "4x40001", 4, 2, expected(4, 0, 1));
    row(Modbus, "4x400001", 6, 4, expected(4, 0, 2));
    row(Modbus, "4x40010.1", 9, 1, expected(4, 9, 1));
    row(Modbus, "4x40001.16", 9, 1, expected(4, 0, 1));
    row(Modbus, "4x49999", 4, 2, expected(4, 9998, 1));
    row(Modbus, "3x30005", 4, 2, expected(3, 4, 1));
    row(Modbus, "3x300001", 4, 2, expected(3, 0, 1));
    row(Modbus, "3x30002.3", 9, 1, expected(3, 1, 1));
    row(Modbus, "0x5", 9, 1, expected(0, 4, 1));
    row(Modbus, "0x17", 13, 16, expected(0, 16, 16));
    row(Modbus, "1x10003", 9, 1, expected(1, 2, 1));
    row(Modbus, "1x100003", 13, 16, expected(1, 2, 16));

    // Delta DVP: the element's own address in the PLC, for the word, the
    // bit of a word and the double word alike.
    row(Dvp, "S 10", 9, 1, expected(0, 10, 1));
    row(Dvp, "X 0", 9, 1, expected(1, 0x400, 1));
    row(Dvp, "X 17", 9, 1, expected(1, 0x40F, 1));
    row(Dvp, "Y 7", 9, 1, expected(2, 0x507, 1));
    row(Dvp, "T 5", 9, 1, expected(4, 0x605, 1));
    row(Dvp, "M 0", 9, 1, expected(3, 0x800, 1));
    row(Dvp, "M 1535", 9, 1, expected(3, 0xDFF, 1));
    row(Dvp, "M 1536", 9, 1, expected(3, 0xB000, 1));
    row(Dvp, "C 5", 9, 1, expected(5, 0xE05, 1));
    row(Dvp, "TV 5", 4, 2, expected(6, 0x605, 1));
    row(Dvp, "TV 5.3", 9, 1, expected(6, 0x605, 1));
    row(Dvp, "CV 10", 4, 2, expected(7, 0xE0A, 1));
    row(Dvp, "CV 199", 4, 2, expected(7, 0xEC7, 1));
    row(Dvp, "CV 200", 6, 4, expected(8, 0xEC8, 1));
    row(Dvp, "D 0", 4, 2, expected(9, 0x1000, 1));
    row(Dvp, "D 100", 4, 2, expected(9, 0x1064, 1));
    row(Dvp, "D 10", 6, 4, expected(9, 0x100A, 2));
    row(Dvp, "D 10.2", 9, 1, expected(9, 0x100A, 1));
    row(Dvp, "D 11.0", 9, 1, expected(9, 0x100B, 1));
    row(Dvp, "D 11.15", 9, 1, expected(9, 0x100B, 1));
    row(Dvp, "D 4095", 4, 2, expected(9, 0x1FFF, 1));
    row(Dvp, "D 4096", 4, 2, expected(9, 0x9000, 1));
    row(Dvp, "D 4096.7", 9, 1, expected(9, 0x9000, 1));
    row(Dvp, "D 5000", 6, 4, expected(9, 0x8000 + 5000, 2));

    // Fatek: the element number itself; relays of a word tag in the word
    // areas.
    row(Fatek, "S 7", 9, 1, expected(0, 7, 1));
    row(Fatek, "X 5", 9, 1, expected(1, 5, 1));
    row(Fatek, "Y 3", 9, 1, expected(2, 3, 1));
    row(Fatek, "M 100", 9, 1, expected(3, 100, 1));
    row(Fatek, "T 4", 9, 1, expected(4, 4, 1));
    row(Fatek, "C 4", 9, 1, expected(5, 4, 1));
    row(Fatek, "TMR 5", 4, 2, expected(6, 5, 1));
    row(Fatek, "CTR 20", 4, 2, expected(7, 20, 1));
    row(Fatek, "CTR 200", 6, 4, expected(8, 200, 1));
    row(Fatek, "R 5", 4, 2, expected(9, 5, 1));
    row(Fatek, "D 0", 4, 2, expected(10, 0, 1));
    row(Fatek, "D 10.3", 9, 1, expected(10, 10, 1));
    row(Fatek, "X 5", 4, 2, expected(11, 5, 1));
    row(Fatek, "Y 3", 4, 2, expected(12, 3, 1));
    row(Fatek, "M 100", 4, 2, expected(13, 100, 1));
    row(Fatek, "S 7", 4, 2, expected(14, 7, 1));

    // LS MASTER-K Cnet: word numbers.
    row(Cnet, "D 100", 4, 2, expected(8, 100, 1));
    row(Cnet, "D 100.3", 9, 1, expected(8, 100, 1));
    row(Cnet, "T 5", 4, 2, expected(9, 5, 1));
    row(Cnet, "C 6", 4, 2, expected(10, 6, 1));
    row(Cnet, "P 1", 4, 2, expected(11, 1, 1));
    row(Cnet, "K 2", 4, 2, expected(12, 2, 1));
    row(Cnet, "M 3.15", 9, 1, expected(13, 3, 1));
    row(Cnet, "L 4", 6, 4, expected(14, 4, 2));
    row(Cnet, "F 5", 4, 2, expected(15, 5, 1));

    // Omron Hostlink: register numbers; the CPU status names its bit.
    row(Hostlink, "CPU Status RUN", 9, 1, expected(0, 0, 0));
    row(Hostlink, "CPU Status STOP", 9, 1, expected(0, 1, 0));
    row(Hostlink, "CPU Type", 4, 1, expected(1, 0, 0));
    row(Hostlink, "I 10", 4, 2, expected(2, 10, 1));
    row(Hostlink, "H 3", 4, 2, expected(3, 3, 1));
    row(Hostlink, "A 4", 4, 2, expected(4, 4, 1));
    row(Hostlink, "L 5", 4, 2, expected(5, 5, 1));
    row(Hostlink, "D 100", 6, 4, expected(6, 100, 2));
    row(Hostlink, "D 100.3", 9, 1, expected(6, 100, 1));
    row(Hostlink, "T/C Value 12", 4, 2, expected(7, 12, 1));
    row(Hostlink, "T/C Bit 12", 9, 1, expected(8, 12, 1));

    // Omron FINS: word numbers; bit tags move to the bit areas with their
    // bit in the record.
    row(Fins, "CIO 10", 4, 2, expected(1, 10, 1, 0));
    row(Fins, "W 3", 4, 2, expected(2, 3, 1, 0));
    row(Fins, "H 4", 4, 2, expected(3, 4, 1, 0));
    row(Fins, "A 5", 4, 2, expected(4, 5, 1, 0));
    row(Fins, "DM 100", 6, 4, expected(5, 100, 2, 0));
    row(Fins, "T Value 5", 4, 2, expected(6, 5, 1, 0));
    row(Fins, "C Value 7", 4, 2, expected(7, 7, 1, 0));
    row(Fins, "EM0 7", 4, 2, expected(8, 7, 1, 0));
    row(Fins, "EM9 7", 4, 2, expected(17, 7, 1, 0));
    row(Fins, "EMA 1", 4, 2, expected(18, 1, 1, 0));
    row(Fins, "EMC 1", 4, 2, expected(20, 1, 1, 0));
    row(Fins, "DR 2", 4, 2, expected(21, 2, 1, 0));
    row(Fins, "IR 1", 6, 4, expected(22, 1, 2, 0));
    row(Fins, "CIO 4.2", 9, 1, expected(23, 4, 1, 2));
    row(Fins, "W 3.4", 9, 1, expected(24, 3, 1, 4));
    row(Fins, "H 5.1", 9, 1, expected(25, 5, 1, 1));
    row(Fins, "A 6.0", 9, 1, expected(26, 6, 1, 0));
    row(Fins, "DM 100.15", 9, 1, expected(27, 100, 1, 15));
    row(Fins, "T Flag 5", 9, 1, expected(28, 5, 1, 0));
    row(Fins, "C Flag 7", 9, 1, expected(29, 7, 1, 0));
    row(Fins, "EM3 7.1", 9, 1, expected(33, 7, 1, 1));
    row(Fins, "EMB 2.9", 9, 1, expected(41, 2, 1, 9));

    // Mitsubishi FX: byte addresses of the memory image, counts in bytes.
    row(Fx, "M 20", 9, 1, expected(0, 2, 1));
    row(Fx, "M 20", 15, 8, expected(0, 2, 2));
    row(Fx, "X 17", 9, 1, expected(1, 1, 1));
    row(Fx, "Y 10", 9, 1, expected(2, 1, 1));
    row(Fx, "D 10", 4, 2, expected(3, 20, 2));
    row(Fx, "D 10", 6, 4, expected(3, 20, 4));
    row(Fx, "D 10.3", 9, 1, expected(3, 20, 2));
    row(Fx, "D 10.17", 9, 1, expected(3, 22, 2));
    row(Fx, "T 5", 4, 2, expected(4, 10, 2));
    row(Fx, "C-16-Bit 5", 4, 2, expected(5, 10, 2));
    row(Fx, "C-32-Bit 200", 6, 4, expected(6, 0, 4));
    row(Fx, "C-32-Bit 201", 6, 4, expected(6, 4, 4));

    // Mitsubishi Protocol 4: device numbers, registers and counters.
    row(P4, "M 100", 9, 1, expected(0, 100, 1));
    row(P4, "M 100", 21, 32, expected(0, 100, 32));
    row(P4, "X 17", 9, 1, expected(1, 15, 1));
    row(P4, "Y 20", 15, 8, expected(2, 16, 8));
    row(P4, "D 7", 4, 2, expected(3, 7, 1));
    row(P4, "D 10.3", 9, 1, expected(3, 10, 1));
    row(P4, "T 4", 4, 2, expected(4, 4, 1));
    row(P4, "C 100", 4, 2, expected(5, 100, 1));
    row(P4, "C 250", 6, 4, expected(6, 250, 1));
    row(P4, "S 5", 9, 1, expected(7, 5, 1));

    // Panasonic Mewtocol: word numbers; T n is a bit of word n / 16.
    row(Mewtocol, "D 100", 4, 2, expected(1, 100, 1));
    row(Mewtocol, "LD 4", 4, 2, expected(2, 4, 1));
    row(Mewtocol, "S 3", 4, 2, expected(4, 3, 1));
    row(Mewtocol, "E 2", 6, 4, expected(5, 2, 2));
    row(Mewtocol, "WX 3", 4, 2, expected(6, 3, 1));
    row(Mewtocol, "X 3.2", 9, 1, expected(6, 3, 1));
    row(Mewtocol, "WY 1", 4, 2, expected(7, 1, 1));
    row(Mewtocol, "Y 1.15", 9, 1, expected(7, 1, 1));
    row(Mewtocol, "WR 10", 4, 2, expected(8, 10, 1));
    row(Mewtocol, "R 10.0", 9, 1, expected(8, 10, 1));
    row(Mewtocol, "WL 2", 4, 2, expected(9, 2, 1));
    row(Mewtocol, "L 4.1", 9, 1, expected(9, 4, 1));
    row(Mewtocol, "T 35", 9, 1, expected(11, 2, 1));
}

void TestSerialAddresses::readRecord()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(int, dataType);
    QFETCH(int, length);
    QFETCH(QString, record);
    const Family f = familyOf(driver);
    std::unique_ptr<AnyProbe> probe(f.make());
    QVERIFY(probe);
    CommVariable v = tagVariable(driver, text, dataType, length);
    QCOMPARE(probe->add(&v), 0);
    QCOMPARE(describe(f.layout, probe->readRecord(&v)), record);
}

void TestSerialAddresses::bitWriteKeepsTheWord_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("sent");
    const auto row = [](const QString &driver, const char *text, const char *read, int value,
                        const QString &record, const char *sent) {
        QTest::addRow("%s %s := %d", qPrintable(driver), text, value)
            << driver << QString::fromLatin1(text) << hex(read) << value << record << hex(sent);
    };
    // The word goes back as it was read with only the one bit changed.
    // Modbus and Protocol 4 count the bits of a register from its top,
    // the others from its bottom; registers travel high byte first except
    // on FX and Mewtocol.
    row(Modbus, "4x40001.1", "ffff", 0, expected(4, 0, 1), "7fff");
    row(Modbus, "4x40012.16", "0000", 1, expected(4, 11, 1), "0001");
    row(Dvp, "D 11.0", "a5a5", 0, expected(9, 0x100B, 1), "a5a4");
    row(Dvp, "D 11.15", "0000", 1, expected(9, 0x100B, 1), "8000");
    row(Dvp, "D 4096.3", "ffff", 0, expected(9, 0x9000, 1), "fff7");
    row(Dvp, "TV 2.8", "00ff", 1, expected(6, 0x602, 1), "01ff");
    row(Fatek, "D 10.3", "ffff", 0, expected(10, 10, 1), "fff7");
    row(Fatek, "R 7.12", "0000", 1, expected(9, 7, 1), "1000");
    row(Cnet, "D 100.12", "ffff", 0, expected(8, 100, 1), "efff");
    row(Hostlink, "D 100.3", "ffff", 0, expected(6, 100, 1), "fff7");
    row(Fins, "DR 2.9", "0000", 1, expected(21, 2, 1, 0), "0200");
    row(P4, "D 10.3", "ffff", 0, expected(3, 10, 1), "fff7");
    row(Mewtocol, "D 100.3", "ffff", 0, expected(1, 100, 1), "f7ff");
    row(Mewtocol, "X 3.9", "0000", 1, expected(6, 3, 1), "0002");
    row(Fx, "D 10.3", "ffff", 0, expected(3, 20, 2), "f7ff");
    row(Fx, "D 10.17", "0000", 1, expected(3, 22, 2), "0200");
}

void TestSerialAddresses::bitWriteKeepsTheWord()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(QByteArray, read);
    QFETCH(int, value);
    QFETCH(QString, record);
    QFETCH(QByteArray, sent);
    const Family f = familyOf(driver);
    std::unique_ptr<AnyProbe> probe(f.make());
    QVERIFY(probe);
    CommVariable v = tagVariable(driver, text, 9, 1);
    QCOMPARE(probe->add(&v), 0);
    // The word is read first; its reply carries the word as it travels.
    QByteArray reply = probe->readRecord(&v);
    QCOMPARE(reply.size(), f.layout.size);
    reply.replace(f.layout.dataAt, read.size(), read);
    probe->answer(reply);
    QCOMPARE(probe->quality(&v), 0);

    const QByteArray rec = probe->writeRecord(&v, QByteArray(1, char(value)));
    QCOMPARE(describe(f.layout, rec), record);
    QCOMPARE(rec.mid(f.layout.dataAt, sent.size()).toHex(), sent.toHex());
    QVERIFY(zeroOutside(rec.mid(f.layout.dataAt), 0, sent.size()));
}

QTEST_GUILESS_MAIN(TestSerialAddresses)
#include "serial_addresses_tst.moc"
