/*
 * Writes small projects with ProjectWriter, has the service load them and compares the resulting
 * tagState tables and driver records with the expected ones. One half checks an intact project in
 * detail, the other feeds in counts and lengths that no intact file has and checks what is kept,
 * dropped or noted as damage. For the limits on a whole scene, short group strings drive both
 * writeGroups, which makes the project, and totalsOf, which predicts its size, and verifyLoad
 * compares the two. The service state is shared by all fixtures, so a fixture is stopped before
 * another one starts.
 */
#include "CommRegistry.h"
#include "ResidentMemory.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "SceneDamage.h"
#include "TagApi.h"
#include "TagServiceState.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QtEndian>
#include <QtTest>


// Loading a written project: tag tables, arrays, limits, scaling, logs,
// connections, driver records and comm variable heads.
class TestProjectLoading : public QObject
{
    Q_OBJECT
private slots:
    void byteFixtures();
    void loadsProject();
    void emptyProject();
    void portRecordCount_data();
    void portRecordCount();
    void damagedConnectionCount_data();
    void damagedConnectionCount();
    void closingFreesRecords();
    void damagedArrayCount();
    void tagLongerThanAnyAreaIsDropped_data();
    void tagLongerThanAnyAreaIsDropped();
    void countThatIsNoCount_data();
    void countThatIsNoCount();
    void damagedAlarmBlock();
    void tagsPastTheTotals_data();
    void tagsPastTheTotals();
    void totalsHoldOverGeneratedScenes();

private:
    // Adds the full example project to a fixture; the fixture must not have been started yet.
    // loadsProject spells out what becomes of each part, while other tests only need a project
    // with something in every table.
    static void fillProject(ProjectFixture &f);
};

namespace {

// Groups of like tags: "b:n:count" n PLC bit arrays, "w:n:length" n PLC
// word tags, "i:n:count" n internal word arrays, "s:n" n screen bits of
// the first word tag.
struct Totals
{
    // Variables registered for PLC connections; they are numbered from 0, so after a load this
    // equals nextVariableId.
    qint64 variables = 0;
    // Tag records, the tag itself and its further array elements together.
    qint64 records = 0;
    // Bytes needed to hold the current values of the PLC variables.
    qint64 valueBytes = 0;
};

// What a scene of such groups asks for, counted apart from the loader:
// a bit a byte, a word tag its length, internal tags no PLC value.
Totals totalsOf(const QStringList &groups)
{
    // The sums are 64 bits wide, because the refused scenes go far beyond 32: 60000 tags of 131072
    // bytes are 7864320000 bytes.
    Totals t;
    for (const QString &g : groups) {
        const QStringList p = g.split(QLatin1Char(':'));
        // An "s" group has no third part. value(2) then gives an empty string, which converts to
        // 0, where p[2] would be out of range.
        const qint64 n = p.value(1).toLongLong();
        // An array has at most 65535 elements, whatever its count says.
        const qint64 v = p[0] == QLatin1String("w") ? p.value(2).toLongLong() : qMin<qint64>(p.value(2).toLongLong(), 65535);
        if (p[0] == QLatin1String("b")) {
            // Each element of a PLC bit array is a variable of its own, so all three sums grow
            // alike: b:200:65535 adds 13107000 to each.
            t.variables += n * v;
            t.records += n * v;
            t.valueBytes += n * v;
        } else if (p[0] == QLatin1String("w")) {
            // A word tag is one variable and one record however long it is; only its bytes grow
            // with the length.
            t.variables += n;
            t.records += n;
            t.valueBytes += n * v;
        } else if (p[0] == QLatin1String("i")) {
            // Internal elements cost records alone, as no PLC variable stands behind them.
            t.records += n * v;
        } else {
            // A screen bit is a variable of one byte on a tag that is already counted, so it adds
            // no record.
            t.variables += n;
            t.valueBytes += n;
        }
    }
    return t;
}

// No real scene passes 65535 PLC variables (their ids are 16 bits), a
// million tag records or 64 MiB of PLC values.
bool withinTotals(const Totals &t)
{
    // Each bound is itself allowed: 512 tags of 131072 bytes are exactly 67108864 and pass, one
    // byte more does not.
    return t.variables <= 65535 && t.records <= 1000000 && t.valueBytes <= 64 * 1024 * 1024;
}

// Turns the groups into tags of the fixture's project. It must read the group strings just as
// totalsOf does, or the prediction and the scene drift apart. A "w" group has to stand before an
// "s" group, since the screen bits go to the first word tag and firstWord is -1 until there is
// one.
void writeGroups(ProjectFixture &f, const QStringList &groups)
{
    ProjectWriter::Connection c;
    c.number = 1;
    c.name = QStringLiteral("plc");
    c.driver = QStringLiteral("Modicon MODBUS TCP/IP");
    c.address = QStringLiteral("127.0.0.9");
    c.netPort = 502;
    f.writer.connections << c;
    int id = 1;
    int firstWord = -1;
    for (const QString &g : groups) {
        const QStringList p = g.split(QLatin1Char(':'));
        const int n = p.value(1).toInt();
        if (p[0] == QLatin1String("s")) {
            // The bits must stay within the 16 of the word. A group of more than 16 would name
            // some bits twice, while totalsOf counts each anew; the groups used here stay far
            // below that.
            for (int bit = 0; bit < n; ++bit)
                f.screenBits.insert(firstWord, bit % 16);
            continue;
        }
        for (int k = 0; k < n; ++k) {
            ProjectWriter::Tag t;
            t.id = id;
            t.name = QStringLiteral("t%1").arg(id);
            if (p[0] == QLatin1String("b")) {
                t.connection = 1;
                t.dataType = 9;
                t.length = 1;
                t.count = p[2].toInt();
                t.address = QStringLiteral("0x1");
            } else {
                // Connection 0 marks an internal tag, so "i" groups get no address and no PLC
                // variable.
                t.connection = p[0] == QLatin1String("w") ? 1 : 0;
                t.dataType = 4;
                t.length = p[0] == QLatin1String("w") ? p[2].toInt() : 2;
                t.count = p[0] == QLatin1String("w") ? 1 : p[2].toInt();
                t.address = t.connection ? QStringLiteral("4x40001") : QString();
                if (t.connection && firstWord < 0)
                    firstWord = id;
                // Logged each second, so that a kept tag shows in the log tables too.
                t.logNumber = 1;
                // Mode 2 with a period above 0 is what puts a tag into cyclicLogEntries, one of
                // the tables verifyLoad wants empty after a refusal.
                t.logMode = 2;
                t.logPeriod = 1000;
            }
            // Element ids follow the tags' own.
            id += 1 + qMax(0, t.count - 1);
            // The tag keeps the id it was given at the top of the loop, while the counter is
            // already past its elements: a tag with id 1 and 4 elements leaves 5 for the next one.
            f.writer.tags << t;
        }
    }
}

// The scene loaded as the totals allow: all of it, or no tag and one note.
void verifyLoad(ProjectFixture &f, const Totals &t, bool kept)
{
    // QCOMPARE and QVERIFY leave only the function they stand in. A failure here returns to the
    // caller as if nothing had happened, so callers must ask QTest::currentTestFailed()
    // afterwards.
    const TagServiceState &s = tagState();
    const QStringList notes = f.damage->entries().filter(QStringLiteral("variable.dat: the tags ask for more than"));
    if (kept) {
        QCOMPARE(notes.size(), 0);
        // The tag's own record stands for element 0, and arrayElementList holds only the others.
        // An array of 10 is 1 + 9 records, so the two sizes together give the predicted number.
        QCOMPARE(qint64(s.tagTable.size() + s.arrayElementList.size()), t.records);
        QCOMPARE(qint64(s.nextVariableId), t.variables);
    } else {
        // The whole file is refused with a single note, not with one for each tag.
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.first().endsWith(QLatin1String("; no tag read")));
        // Nothing of the refused file is kept, in any table the load fills.
        QVERIFY(s.tagTable.isEmpty());
        QVERIFY(s.ownedRecords.isEmpty());
        QVERIFY(s.arrayElementList.isEmpty());
        QVERIFY(s.arrayElementBase.isEmpty());
        QVERIFY(s.tagConnection.isEmpty());
        QVERIFY(s.tagVariable.isEmpty());
        QVERIFY(s.variableTag.isEmpty());
        QVERIFY(s.bitVariables.isEmpty());
        QVERIFY(s.variableLastStatus.isEmpty());
        QVERIFY(s.tagLogId.isEmpty());
        QVERIFY(s.cyclicLogEntries.isEmpty());
        QCOMPARE(s.nextVariableId, 0);
    }
}

} // namespace

void TestProjectLoading::byteFixtures()
{
    // Hand-checked bytes of the two container forms.
    ProjectWriter w;
    // The other tests load what ProjectWriter wrote, so an error made alike in writer and loader
    // would go unseen. Comparing with bytes set down by hand pins the writer itself.
    ProjectWriter::Tag t;
    t.id = 1;
    t.name = QStringLiteral("A");
    t.dataType = 4;
    t.length = 2;
    t.address = QStringLiteral("D");
    t.cycle = 0;
    w.tags << t;
    // Numbers are stored high byte first. A string is its length in bytes followed by UTF-16, so
    // "A" becomes 00000002 0041. Fields not set above show the writer's defaults, such as one
    // element and the start value "0".
    QCOMPARE(w.variableDat().toHex(),
             QByteArray("00000001"                  // tag count
                        "00000001"                  // id
                        "000000020041"              // name
                        "00000000"                  // connection
                        "04"                        // data type
                        "00000002"                  // length
                        "00000001"                  // element count
                        "000000020044"              // address
                        "0000000000000000"          // cycle
                        "00"                        // unused
                        "000000020030"              // start value
                        "00000000"                  // log number
                        "00"                        // log mode
                        "0000000000000000"          // log period
                        "00000000"                  // limits
                        "00000000"));               // scalings

    ProjectWriter c;
    ProjectWriter::Area a;
    a.key = 1;
    a.connection = 1;
    a.address = QStringLiteral("V");
    a.length = 2;
    a.cycle = 1000;
    c.areas << a;
    // The length 0x1b is 27: 4 for the key, 4 for the connection, 6 for the address, 4 for the
    // length, 1 unused and 8 for the cycle. Only the start is compared, as more of the file may
    // follow the area.
    QVERIFY(c.connectDat().toHex().startsWith(QByteArray("0000000c00"          // QVariant of a byte array
                                                         "0000001b"            // its length
                                                         "00000001"            // key
                                                         "00000001"            // connection number
                                                         "000000020056"        // address
                                                         "00000002"            // length
                                                         "00"                  // unused
                                                         "00000000000003e8"))); // cycle
}

void TestProjectLoading::fillProject(ProjectFixture &f)
{
    ProjectWriter &w = f.writer;
    // The number after the dash counts all port records: port0, port1 and the one further record
    // added below.
    w.header = QStringLiteral("ANDROID HMI PROJECT V1.0-3");
    w.port0.baud = 9600;
    w.port0.parity = 2;
    w.port0.dataBits = 7;
    w.port0.stopBits = 2;
    w.port1.baud = 19200;
    ProjectWriter::Port p4;
    // Connection 5 names port 4 and so takes its settings from this record; connection 9 names
    // port 7, for which there is none.
    p4.portNumber = 4;
    p4.name = QStringLiteral("MPI");
    p4.baud = 187500;
    p4.valueA = 11;
    p4.valueC = 31;
    w.furtherPorts << p4;

    // Listed out of order on purpose for the id check: sorted by number they are 2, 5, 9, 12, so
    // connection 5 gets id 1 although it comes first here.
    w.connections << ProjectWriter::Connection{5, QStringLiteral("plc5"), 2, QStringLiteral("SIMATIC S7 200"), 4, {}, 0}
                  << ProjectWriter::Connection{2, QStringLiteral("mb"), 7, QStringLiteral("Modicon MODBUS TCP/IP"), 0,
                                               QStringLiteral("127.0.0.5"), 1502}
                  << ProjectWriter::Connection{9, QStringLiteral("rtu"), 3, QStringLiteral("Modicon MODBUS"), 7, {}, 0}
                  << ProjectWriter::Connection{12, QStringLiteral("odd"), 1, QStringLiteral("Acme Bus"), 0, {}, 0};

    const auto tag = [](int id, const char *name, int conn, int type, int len, int count, const char *addr) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QString::fromLatin1(name);
        t.connection = conn;
        t.dataType = qint8(type);
        t.length = len;
        t.count = count;
        t.address = QString::fromLatin1(addr);
        return t;
    };
    ProjectWriter::Tag level = tag(40, "level", 5, 4, 2, 1, "VW 100");
    level.cycle = 500;
    level.start = QStringLiteral("12");
    level.logNumber = 3;
    // The length covers the whole array for words, 20 bytes for 10 elements, but is 1 for the bit
    // array of 10. The bits start at bit 6 of byte 4, so the array runs over into the next byte.
    w.tags << level << tag(2, "bits", 5, 9, 1, 10, "V 4.6") << tag(3, "words", 2, 4, 20, 10, "4x40001");
    ProjectWriter::Tag text = tag(4, "internal", 0, 10, 4, 1, "");
    text.start = QStringLiteral("abc");
    w.tags << text << tag(5, "arr3", 0, 4, 6, 3, "") << tag(6, "arr2", 0, 4, 4, 2, "");
    ProjectWriter::Tag cyc = tag(7, "cyc", 0, 4, 2, 1, "");
    cyc.logNumber = 2;
    cyc.logMode = 2;
    cyc.logPeriod = 2500;
    ProjectWriter::Tag nolog = cyc;
    // A copy of the cyclic tag with the period 0, which is no cycle: loading must leave it out of
    // the log tables.
    nolog.id = 8;
    nolog.logNumber = 5;
    nolog.logPeriod = 0;
    ProjectWriter::Tag notNumber = tag(9, "nan", 0, 4, 2, 1, "");
    // A numeric tag with a start value that is no number; it is to load as 0.
    notNumber.start = QStringLiteral("abc");
    // The last two tags have a connection that cannot serve them: 77 is not in the list, and 12
    // names a driver for which no service is made.
    w.tags << cyc << nolog << notNumber << tag(10, "lost", 77, 4, 2, 1, "VW 0")
           << tag(11, "odd", 12, 4, 2, 1, "VW 0");

    ProjectWriter::Limit l;
    l.tagId = 40;
    // A limit of kind 2 refers to an entry by number instead of giving a bound. 17.9 is cut to 17,
    // and tag 40 is then found among the limitDependents of 17.
    l.kinds[0] = 2;
    l.values[0] = 17.9;
    l.kinds[3] = 1;
    l.values[3] = -4;
    w.limits << l;
    ProjectWriter::Scaling s;
    s.tagId = 40;
    s.plcHigh = 100;
    s.hmiHigh = 1000;
    w.scalings << s;

    // Of the four areas only 10008 and 10020 may get a variable: 10012 is on connection 0, and
    // 10016 has its last flag off.
    w.areas << ProjectWriter::Area{10008, 5, QStringLiteral("VB 200"), 10, 800, false, true}
            << ProjectWriter::Area{10012, 0, QStringLiteral("VB 0"), 10, 800, false, true}
            << ProjectWriter::Area{10016, 5, QStringLiteral("VB 300"), 4, 800, true, false}
            << ProjectWriter::Area{10020, 2, QStringLiteral("4x40100"), 8, 800, true, true};
    f.screenBits.insert(40, 3);
    // Bit 20 lies outside a 16-bit word and is taken as bit 15.
    f.screenBits.insert(40, 20);
}

void TestProjectLoading::loadsProject()
{
    ProjectFixture f;
    fillProject(f);
    QVERIFY(f.start());
    const TagServiceState &s = tagState();

    // Connections: ids are positions among the sorted numbers 2, 5, 9, 12.
    QCOMPARE(s.connectionCount, 4);
    QCOMPARE(s.connectionNumbers, (QList<int>{2, 5, 9, 12}));
    PlcMemoryDriver *s7 = f.driver(ProtoPpiMpi);
    PlcMemoryDriver *tcp = f.driver(ProtoTcpModbus);
    PlcMemoryDriver *rtu = f.driver(ProtoModbus);
    QVERIFY(s7 && tcp && rtu);
    // Four connections but three services: the one on the unknown driver is counted and gets an
    // id, yet nothing serves it.
    QCOMPARE(commServiceList().size(), 3);
    const CommConnection sc = s7->connections().first();
    QCOMPARE(sc.id, 1);
    QCOMPARE(int(sc.port), 4);
    // The record says 187500; the driver is handed 187600.
    QCOMPARE(sc.baud, 187600);
    // 1f and 0b are 31 and 11, the valueC and valueA of the port 4 record.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sc.serialBytes), 8).toHex(), QByteArray("1f0b020101000000"));
    const CommConnection tc = tcp->connections().first();
    QCOMPARE(tc.id, 0);
    QCOMPARE(tc.ipText, QStringLiteral("127.0.0.5"));
    QCOMPARE(tc.ipPort, 1502);
    QCOMPARE(tc.station, 7);
    const CommConnection rc = rtu->connections().first();
    QCOMPARE(rc.id, 2);
    QCOMPARE(rc.baud, 9600); // port 7 has no record: record 0
    // After the leading 00 come the station 3 and then parity 2, 7 data bits and 2 stop bits, all
    // three from port record 0.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rc.serialBytes), 8).toHex(), QByteArray("0003020702000000"));

    // Scalar PLC tag.
    const TagRecord *level = s.tagTable.value(40);
    QVERIFY(level);
    QCOMPARE(int(level->external), 1);
    QCOMPARE(int(level->online), 1);
    // Nothing has been read from the PLC yet. The tag is therefore not valid and shows "#####",
    // although the start value 12 is already stored in its record.
    QCOMPARE(int(level->valid), 0);
    QCOMPARE(level->startValue, QVariant(12.0));
    QCOMPARE(getTagValue(40), QVariant(QStringLiteral("#####")));
    const CommVariable h = s7->head(f.variableOf(40));
    QCOMPARE(int(h.connectId), 1);
    QCOMPARE(int(h.area), 0x84);
    QCOMPARE(int(h.byte_offset), 100);
    // -1 says that the variable is no single bit.
    QCOMPARE(int(h.bit_offset), -1);
    QCOMPARE(int(h.length), 2);
    QCOMPARE(int(h.cycle), 500);
    QCOMPARE(int(h.dataType), 4);
    QCOMPARE(s.tagLogId.value(40), 3);
    // A log number without a mode or period still links the tag to its log, as tagLogId shows, but
    // leaves the mode at 0.
    QCOMPARE(int(level->logMode), 0);

    // Element ids count from 1 and share the screen-bit keys; the tag id
    // is kept clear of them. Screen bits 3 and 20 (clamped to 15) of the word at byte 100.
    const CommVariable b3 = s7->head(s.bitVariables.value(QStringLiteral("40#3"), -1));
    // The high byte of the word comes first in this PLC's memory. Bits 0 to 7 therefore lie in
    // byte 101 and bits 8 to 15 in byte 100: bit 3 is 101.3 and bit 15 is 100.7.
    QCOMPARE(int(b3.byte_offset), 101);
    QCOMPARE(int(b3.bit_offset), 3);
    // A screen bit has a cycle of its own and does not take over the 500 of its tag.
    QCOMPARE(int(b3.cycle), 3600000);
    const CommVariable b15 = s7->head(s.bitVariables.value(QStringLiteral("40#15"), -1));
    QCOMPARE(int(b15.byte_offset), 100);
    QCOMPARE(int(b15.bit_offset), 7);
    // The key is made from the clamped bit, so the number 20 appears nowhere.
    QVERIFY(!s.bitVariables.contains(QStringLiteral("40#20")));

    // Bit array: one variable per element, bits moved on from byte 4 bit 6.
    QCOMPARE(s.arrayElementBase.value(2), 0);
    const int bitsVar = f.variableOf(2);
    // The elements have consecutive variables, so an offset from the first one finds them. Counted
    // in bits, 4.6 is 38: element 2 is bit 40 or 5.0, and element 9 is bit 47 or 5.7.
    const CommVariable e2 = s7->head(bitsVar + 2);
    QCOMPARE(int(e2.byte_offset), 5);
    QCOMPARE(int(e2.bit_offset), 0);
    const CommVariable e9 = s7->head(bitsVar + 9);
    QCOMPARE(int(e9.byte_offset), 5);
    QCOMPARE(int(e9.bit_offset), 7);
    QCOMPARE(int(s.arrayElementList.at(0)->external), 1);

    // Word array: one variable over the whole array, internal-flagged elements.
    QCOMPARE(s.arrayElementBase.value(3), 9);
    // Unlike the bits, the ten words travel as one block, so the single head must span all 20
    // bytes.
    const CommVariable words = tcp->head(f.variableOf(3));
    QCOMPARE(int(words.length), 20);
    QCOMPARE(int(words.area), 4);
    QCOMPARE(int(s.arrayElementList.at(9)->external), 0);
    QCOMPARE(s.arrayElementList.at(9)->id, 10);

    // Internal arrays follow: 3 and 2 elements.
    QCOMPARE(s.arrayElementBase.value(5), 18);
    // The base is the place of a tag's element 1 in the shared list, and a tag takes one place
    // fewer than it has elements. Ten bits fill 0 to 8, ten words 9 to 17, three elements 18 and
    // 19, two elements 20.
    QCOMPARE(s.arrayElementBase.value(6), 20);
    QCOMPARE(s.arrayElementList.size(), 9 + 9 + 2 + 1);

    // Internal tags, start values and logs.
    QCOMPARE(getTagValue(4), QVariant(QStringLiteral("abc")));
    // An internal tag has no PLC to wait for and is valid from its start value on.
    QCOMPARE(int(s.tagTable.value(4)->valid), 1);
    QCOMPARE(getTagValue(9), QVariant(0.0));
    QCOMPARE(s.cyclicLogEntries.size(), 1);
    QCOMPARE(s.cyclicLogEntries.first()->tag->id, 7);
    QCOMPARE(s.cyclicLogEntries.first()->periodMs, 2500);
    QVERIFY(!s.tagLogId.contains(8));
    // The zero period has turned mode 2 into 3.
    QCOMPARE(int(s.tagTable.value(8)->logMode), 3);

    // Connections outside the list or without a driver: registered, never served.
    QVERIFY(s.tagVariable.contains(10));
    // The connection number is kept as it stood in the file, although no such connection exists.
    QCOMPARE(s.tagConnection.value(10), 77);
    QVERIFY(s.tagVariable.contains(11));
    QCOMPARE(commServiceList().size(), 3);

    // Limits and scaling.
    QCOMPARE(s.limitDependents.value(17), QList<int>{40});
    QCOMPARE(s.tagScaling.value(40)->hmiHigh, 1000.0);

    // Area records: the one on connection 0 and the disabled one use no id.
    QVERIFY(s.tagVariable.contains(10008));
    QVERIFY(!s.tagVariable.contains(10012));
    QVERIFY(!s.tagVariable.contains(10016));
    const CommVariable area = s7->head(s.tagVariable.value(10008));
    QCOMPARE(int(area.dataType), 10);
    QCOMPARE(int(area.byte_offset), 200);
    QCOMPARE(int(area.length), 10);
    // The number directly after that of 10008: the two areas skipped in between have not used any
    // up.
    QCOMPARE(s.tagVariable.value(10020), s.tagVariable.value(10008) + 1);

    // The scene's connection list.
    QSettings ini(f.sceneFolder() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("connect count")).toInt(), 3);
    QStringList entries;
    for (int i = 0; i < 3; ++i)
        entries << ini.value(QStringLiteral("Connect %1").arg(i)).toString() + QLatin1Char(' ')
                       + ini.value(QStringLiteral("Connect %1 driverType").arg(i)).toString();
    // Sorted, because the order in which the connections are numbered in the file is not part of
    // what is checked.
    entries.sort();
    QCOMPARE(entries, (QStringList{QStringLiteral("127.0.0.5:1502 Modicon MODBUS TCP/IP"),
                                   QStringLiteral("192.168.125.1:3640 DUNMARSH 100/200/300"),
                                   QStringLiteral("192.168.125.1:3643 Modicon MODBUS")}));
    f.stop();
    QCOMPARE(commServiceList().size(), 0);
    // Stopping must take down the drivers as well as the services, or the next fixture would find
    // old instances.
    QVERIFY(PlcMemoryDriver::instances().isEmpty());
}

void TestProjectLoading::emptyProject()
{
    ProjectFixture f;
    // The project has no connection file at all, yet its one tag asks for connection 1.
    f.writer.withConnections = false;
    ProjectWriter::Tag t;
    t.id = 3;
    t.name = QStringLiteral("plc");
    t.connection = 1;
    t.dataType = 4;
    t.length = 2;
    t.address = QStringLiteral("VW 0");
    f.writer.tags << t;
    // 3 is given twice and must be kept once. 99 belongs to no tag and is kept all the same.
    f.alwaysRead = {3, 3, 99};
    QVERIFY(f.start());
    QCOMPARE(tagState().connectionCount, 0);
    QVERIFY(tagState().connectionStateFlags.isEmpty());
    QCOMPARE(tagState().cyclicTags, (QList<int>{3, 99}));
    // A missing connection list does not keep the service from becoming ready; the tag just stays
    // without a value.
    QVERIFY(isServiceReady());
    QCOMPARE(getTagValue(3), QVariant(QStringLiteral("#####")));
    f.distribute();
    // A distribution with no connection to serve must still leave the timer running for the next
    // one.
    QVERIFY(tagState().distributionTimer->isActive());
    f.stop();

    // A second project starts numbering anew.
    ProjectFixture g;
    // The same tag gets variable 0 here, which it could not if the counter had gone on from the
    // first project.
    g.writer.tags << t;
    QVERIFY(g.start());
    QCOMPARE(ProjectFixture::variableOf(3), 0);
}

void TestProjectLoading::portRecordCount_data()
{
    // The expected baud rate tells whether the record for port 5 was reached: 4800 comes from that
    // record, 9600 from record 0 when it was not.
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("baud");
    // A connection on port 5; further records carry ports 5, 6, ... from i = n - 1 down.
    QTest::newRow("three records") << "ANDROID HMI PROJECT V1.0-3" << 1 << 4800;
    // Two records are just port0 and port1, so the further record is written but not read.
    QTest::newRow("two records") << "ANDROID HMI PROJECT V1.0-2" << 1 << 9600;
    // The count is taken only from the known form of the header; the trailing 3 does not help
    // here.
    QTest::newRow("other header") << "ANDROID HMI PROJECT V2.0-3" << 1 << 9600;
    // Record 0, record 1 and 254 further ones make 256. The wanted record is the very last, so a
    // cap one lower would miss it.
    QTest::newRow("capped at 256") << "ANDROID HMI PROJECT V1.0-300-x" << 254 << 4800;
}

void TestProjectLoading::portRecordCount()
{
    QFETCH(QString, header);
    QFETCH(int, written);
    ProjectFixture f;
    f.writer.header = header;
    for (int i = 0; i < written; ++i) {
        ProjectWriter::Port p;
        // Only the last record written is for port 5, the others have 100, 101 and so on. The
        // connection thus finds its settings only if reading gets to the end of the records.
        p.portNumber = i == written - 1 ? 5 : 100 + i;
        p.baud = 4800;
        f.writer.furtherPorts << p;
    }
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("c"), 1, QStringLiteral("Modicon MODBUS"), 5, {}, 0};
    QVERIFY(f.start());
    PlcMemoryDriver *d = f.driver(ProtoModbus);
    QVERIFY(d);
    QTEST(d->connections().first().baud, "baud");
}

void TestProjectLoading::damagedConnectionCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("services");
    // A negative count loads as none, even though a whole connection follows it in the file.
    QTest::newRow("negative") << -5 << 0 << 0;
    // Cut to 65535 connections, of which only the one really written has a driver and so gives a
    // service.
    QTest::newRow("huge") << 2000000000 << 65535 << 1;
    // Missing connections still count and get a state flag, but bring no service with them.
    QTest::newRow("more than named") << 3 << 3 << 1;
}

void TestProjectLoading::damagedConnectionCount()
{
    QFETCH(int, count);
    ProjectFixture f;
    // Written in place of the real number, so that the count and the single connection after it
    // disagree.
    f.writer.connectionCount = count;
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("c"), 1, QStringLiteral("Modicon MODBUS"), 0, {}, 0};
    QVERIFY(f.start());
    QTEST(tagState().connectionCount, "loaded");
    QCOMPARE(tagState().connectionStateFlags.size(), tagState().connectionCount);
    QTEST(commServiceList().size(), "services");
}


void TestProjectLoading::closingFreesRecords()
{
    ProjectFixture f;
    fillProject(f);
    // fillProject adds no alarms, and the alarm tables need something in them for their emptying
    // to prove anything.
    AnalogAlarm a;
    a.id = 1;
    a.tagId = 40;
    a.limit = 50;
    f.writer.analogAlarms << a;
    DiscreteAlarm d;
    d.id = 2;
    d.tagId = 7;
    f.writer.discreteAlarms << d;
    QVERIFY(f.start());
    // The reference stays good across stop(): the state object itself lives on, and only its
    // tables are emptied.
    const TagServiceState &s = tagState();
    // These checks come first, because a table that never held anything would pass the later ones
    // as well.
    QVERIFY(!s.ownedRecords.isEmpty());
    QVERIFY(!s.arrayElementList.isEmpty());
    QVERIFY(!s.cyclicLogEntries.isEmpty());
    QVERIFY(!s.tagLimits.isEmpty());
    QVERIFY(!s.tagScaling.isEmpty());
    QVERIFY(!s.variableLastStatus.isEmpty() && !s.variableReadTolerance.isEmpty());
    QCOMPARE(s.analogAlarms.size(), 1);
    QCOMPARE(s.discreteAlarms.size(), 1);

    // Closed: nothing of the project is left to be loaded over.
    f.stop();
    QVERIFY(s.tagTable.isEmpty());
    QVERIFY(s.ownedRecords.isEmpty());
    QVERIFY(s.arrayElementList.isEmpty());
    QVERIFY(s.cyclicLogEntries.isEmpty());
    QVERIFY(s.tagLimits.isEmpty());
    QVERIFY(s.tagScaling.isEmpty());
    QVERIFY(s.variableLastStatus.isEmpty() && s.variableReadTolerance.isEmpty());
    // The lists by tag are checked too; an entry left there would still lead to an alarm that is
    // gone.
    QVERIFY(s.analogAlarms.isEmpty() && s.analogAlarmsByTag.isEmpty());
    QVERIFY(s.discreteAlarms.isEmpty() && s.discreteAlarmsByTag.isEmpty());
}

void TestProjectLoading::damagedArrayCount()
{
    // An element count of 2^25 (a damaged file) made 33 million records.
    ProjectFixture f;
    ProjectWriter::Tag big;
    big.id = 1;
    big.name = QStringLiteral("big");
    big.dataType = 4;
    big.length = 2;
    // 2^25 is 33554432 elements, which must be cut to 65535.
    big.count = 0x02000000;
    ProjectWriter::Tag next;
    next.id = 2;
    next.name = QStringLiteral("next");
    next.dataType = 4;
    next.length = 2;
    f.writer.tags << big << next;
    QVERIFY(f.start());
    QCOMPARE(getTagArrayCount(1), 65535);
    // One fewer than the count, as element 0 is the tag's own record.
    QCOMPARE(tagState().arrayElementList.size(), 65534);
    // The tag after the damaged one is still read, so the cut count has not upset the place in the
    // file.
    QVERIFY(tagState().tagTable.contains(2));
    f.stop();
}

void TestProjectLoading::tagLongerThanAnyAreaIsDropped_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("kept");
    // The limit is 65536 registers of 2 bytes or 16 bits, which gives 131072 bytes for words and
    // 1048576 for bits. Both bounds are tested with the largest length that fits and the smallest
    // that does not.
    const QString tcp = QStringLiteral("Modicon MODBUS TCP/IP");
    // The word of the demo scene that ran the host out of memory.
    QTest::newRow("words 0x7FFFFFF0") << tcp << 4 << 0x7FFFFFF0 << false;
    // Negative as an int, so a check against the upper bound alone would let it through.
    QTest::newRow("words -1") << tcp << 4 << -1 << false;
    QTest::newRow("words past 65536 registers") << tcp << 4 << 131073 << false;
    QTest::newRow("words of all 65536 registers") << tcp << 4 << 131072 << true;
    QTest::newRow("text 0x7FFFFFF0") << QStringLiteral("SIMATIC S7 300") << 10 << 0x7FFFFFF0 << false;
    QTest::newRow("bits past 65536 registers") << QStringLiteral("Modicon MODBUS") << 9 << 1048577 << false;
    QTest::newRow("bits of all 65536 registers") << QStringLiteral("Modicon MODBUS") << 9 << 1048576 << true;
    // No driver means an internal tag; the length is limited there as well, though there is no PLC
    // area to read.
    QTest::newRow("internal 0x7FFFFFF0") << QString() << 10 << 0x7FFFFFF0 << false;
}

void TestProjectLoading::tagLongerThanAnyAreaIsDropped()
{
    QFETCH(QString, driver);
    QFETCH(int, dataType);
    QFETCH(int, length);
    QFETCH(bool, kept);
    ProjectFixture f;
    if (!driver.isEmpty()) {
        ProjectWriter::Connection c;
        c.number = 1;
        c.name = QStringLiteral("plc");
        c.driver = driver;
        c.address = QStringLiteral("127.0.0.9");
        c.netPort = 502;
        f.writer.connections << c;
    }
    ProjectWriter::Tag big;
    big.id = 1;
    big.name = QStringLiteral("big");
    big.connection = driver.isEmpty() ? 0 : 1;
    big.dataType = qint8(dataType);
    big.length = length;
    big.address = dataType == 9 ? QStringLiteral("0x1") : QStringLiteral("4x40001");
    // A second, ordinary tag shows that only the bad one is dropped and that reading goes on
    // behind it.
    ProjectWriter::Tag next;
    next.id = 2;
    next.name = QStringLiteral("next");
    next.dataType = 4;
    next.length = 2;
    f.writer.tags << big << next;
    QVERIFY(f.start());
    QCOMPARE(tagState().tagTable.contains(1), kept);
    QVERIFY(tagState().tagTable.contains(2));
    QCOMPARE(f.damage->entries().filter(QStringLiteral("variable.dat: tag 1 dropped")).size(), kept ? 0 : 1);
    // Only for PLC tags, since an internal one has no variable whether it is kept or not.
    if (!kept && !driver.isEmpty())
        QVERIFY(!tagState().tagVariable.contains(1));
    f.stop();
}

void TestProjectLoading::countThatIsNoCount_data()
{
    QTest::addColumn<int>("field"); // 0 the tag count, 1 the limit count, 2 the scaling count
    QTest::addColumn<quint32>("value");
    for (int field = 0; field < 3; ++field) {
        // The first two values are negative when taken as a signed count. The third is positive,
        // but far more than a file with one tag can hold.
        for (const quint32 v : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFF0u})
            QTest::newRow(qPrintable(QStringLiteral("count %1 at 0x%2").arg(field).arg(v, 0, 16))) << field << v;
    }
}

void TestProjectLoading::countThatIsNoCount()
{
    QFETCH(int, field);
    QFETCH(quint32, value);
    ProjectFixture f;
    ProjectWriter::Tag t;
    t.id = 1;
    t.name = QStringLiteral("t");
    t.dataType = 4;
    t.length = 2;
    f.writer.tags << t;
    QByteArray dat = f.writer.variableDat();
    // Empty limit and scaling lists end the file: two zero counts.
    const int at = field == 0 ? 0 : dat.size() - (field == 1 ? 8 : 4);
    // With both lists empty the last eight bytes are the limit count and the scaling count. The
    // limit count therefore starts 8 bytes before the end, the scaling count 4 before it, and the
    // tag count at the very front.
    qToBigEndian<quint32>(value, dat.data() + at);
    // The writer must not add a variable.dat of its own, or the changed bytes would not be the
    // ones loaded.
    f.writer.withTags = false;
    f.writer.resources.insert(QStringLiteral("variable.dat"), dat);
    QVERIFY(f.start());
    // Only the tag count decides over the tag; a count that is no count
    // is damage, one that outruns the file too.
    QCOMPARE(tagState().tagTable.contains(1), field != 0 || value == 0x7FFFFFF0u);
    // Exactly one note in each case. With 0x7FFFFFF0 as the tag count, the one real tag is read
    // before the file runs out and is kept; a negative count gives up before the first tag.
    QCOMPARE(f.damage->entries().filter(QStringLiteral("variable.dat")).size(), 1);
    f.stop();
}

void TestProjectLoading::damagedAlarmBlock()
{
    // The first block claims to be a polygon of 2^32 - 1 points: reading it
    // as a variant made Qt ask for all of them at once.
    QByteArray damaged;
    {
        QDataStream s(&damaged, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_12);
        // This is the head of a stored QVariant, its type and its null flag, followed by the
        // number of points. No points come after it, so the number is the only thing that asks for
        // memory.
        s << quint32(QMetaType::QPolygonF) << qint8(0) << quint32(0xFFFFFFFF);
    }
    ProjectFixture f;
    // The tags are there to show that a bad alarm file costs the alarms alone.
    fillProject(f);
    f.writer.resources.insert(QStringLiteral("alarm.dat"), damaged);
    QVERIFY(f.start());
    QVERIFY(tagState().analogAlarms.isEmpty());
    QVERIFY(tagState().discreteAlarms.isEmpty());
    QVERIFY(tagState().tagTable.contains(40));
    f.stop();
}

void TestProjectLoading::tagsPastTheTotals_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("past");
    // Splits the groups at blanks. The last argument is the part of the damage note that names the
    // total passed, and it is empty for a scene that is kept.
    const auto row = [](const char *name, const char *groups, bool kept, const char *past) {
        QTest::newRow(name) << QString::fromLatin1(groups).split(QLatin1Char(' ')) << kept << QString::fromLatin1(past);
    };
    row("65535 bit variables", "b:1:65535", true, "");
    // 65535 bits and one word variable are 65536, one too many.
    row("one variable more", "b:1:65535 w:1:2", false, "more than 65535 PLC variables");
    // 65533 bits, one word and one screen bit are exactly 65535; the next row's second screen bit
    // goes past it.
    row("65535 with a screen bit", "b:1:65533 w:1:2 s:1", true, "");
    row("a screen bit more", "b:1:65533 w:1:2 s:2", false, "more than 65535 PLC variables");
    // 17 KB of variable.dat that made 13 million variables.
    row("200 bit arrays of 65535", "b:200:65535", false, "more than 65535 PLC variables");
    // 16 arrays of 62500 are exactly a million, and internal tags add nothing to the other two
    // sums.
    row("a million records", "i:16:62500", true, "");
    row("a record more", "i:16:62500 i:1:1", false, "more than 1000000 tag records");
    row("200 internal arrays of 65535", "i:200:65535", false, "more than 1000000 tag records");
    row("64 MiB of values", "w:512:131072", true, "");
    row("a byte more", "w:512:131072 w:1:1", false, "more than 67108864 bytes of PLC values");
    // The sum is more than 32 bits can hold, so a total kept in an int would wrap around instead
    // of showing the excess.
    row("60000 tags of a whole area", "w:60000:131072", false, "more than 67108864 bytes of PLC values");
}

void TestProjectLoading::tagsPastTheTotals()
{
    QFETCH(QStringList, groups);
    QFETCH(bool, kept);
    QFETCH(QString, past);
    const Totals t = totalsOf(groups);
    // First checks the model against the row, so that a mistake in a group string is not taken for
    // one of the loader.
    QCOMPARE(withinTotals(t), kept);
    ProjectFixture f;
    writeGroups(f, groups);
    // Reset only after the scene is written, so that the memory for the fixture's own tags is not
    // counted as growth.
    ResidentMemory::resetPeak();
    const qint64 before = ResidentMemory::nowKb();
    QVERIFY(f.start());
    // In KiB. For a refused scene it must stay below 32 MiB, which shows that the totals are
    // checked before the records are made.
    const qint64 grown = ResidentMemory::peakKb() - before;
    verifyLoad(f, t, kept);
    if (QTest::currentTestFailed())
        return;
    if (!kept) {
        QVERIFY2(f.damage->entries().first().contains(past), qPrintable(f.damage->entries().first()));
        // Refused before anything was made of it.
        QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
    }
    f.stop();
}

// Scenes of random groups near each total: each loads whole exactly when
// the model finds it within the totals, and otherwise loads no tag.
void TestProjectLoading::totalsHoldOverGeneratedScenes()
{
    // The fixed seed gives the same scenes on each run, so a failing case can be repeated.
    QRandomGenerator random(7011);
    int loaded = 0;
    int refused = 0;
    const int cases = 60;
    for (int c = 0; c < cases; ++c) {
        QStringList groups;
        switch (random.bounded(3)) {
        case 0: {
            // Bit arrays and screen bits about 65535 variables.
            const int arrays = 1 + random.bounded(3);
            // Lands a few elements to either side of the limit: with 2 arrays each has 32763 to
            // 32770 elements, 65526 to 65540 in all, before the words and screen bits are added.
            const int each = 65535 / arrays - 4 + random.bounded(8);
            groups << QStringLiteral("b:%1:%2").arg(arrays).arg(each)
                   << QStringLiteral("w:%1:2").arg(1 + random.bounded(4))
                   << QStringLiteral("s:%1").arg(random.bounded(8));
            break;
        }
        case 1: {
            // Internal arrays about a million records; few are loaded whole.
            const int arrays = 16 + random.bounded(2);
            // With 16 arrays each has 62498 to 62501 elements, so the arrays alone make 999968 to
            // 1000016 records, and up to 39 words can tip the balance.
            const int each = 1000000 / arrays - 2 + random.bounded(4);
            groups << QStringLiteral("i:%1:%2").arg(arrays).arg(each)
                   << QStringLiteral("w:%1:2").arg(random.bounded(40));
            break;
        }
        // 510 long tags leave room for whatever the other groups add, and 511 leave 131072 bytes,
        // so the outcome depends on them. From 512 on the limit is already reached, and the extra
        // groups always pass it.
        default:
            // Long word tags about 64 MiB of values.
            groups << QStringLiteral("w:%1:131072").arg(510 + random.bounded(4))
                   << QStringLiteral("w:1:%1").arg(1 + random.bounded(131072))
                   << QStringLiteral("b:1:%1").arg(1 + random.bounded(2000));
            break;
        }
        const Totals t = totalsOf(groups);
        const bool kept = withinTotals(t);
        ProjectFixture f;
        writeGroups(f, groups);
        QVERIFY(f.start());
        verifyLoad(f, t, kept);
        // Stops at the first bad scene and prints its groups, which can be put as a row into
        // tagsPastTheTotals_data.
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "case" << c << groups.join(QLatin1Char(' '));
            return;
        }
        f.stop();
        // The conditional yields the variable itself, so the increment goes to the counter chosen.
        ++(kept ? loaded : refused);
    }
    qInfo("%d generated scenes: %d loaded whole, %d refused", cases, loaded, refused);
    // A generator that drifted to one side of the limits would test nothing about the other, so
    // both outcomes must have come up.
    QVERIFY(loaded > 0 && refused > 0);
}

QTEST_GUILESS_MAIN(TestProjectLoading)
#include "tst_projectloading.moc"
