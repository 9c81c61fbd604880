/*
 * Checks how connection records are named, copied and collected, and how entries are kept in a
 * scene's connect.ini and connectForMonitor.ini. Most tests register a TestScene as the current
 * scene, seed an ini file under its folder, call a register or read function that finds the file
 * through that scene, and then inspect the file or the results. The current scene and the
 * connectionInfos list are shared by the whole process, so tests clear them at their end. The two
 * last-declared kinds of test, collecting records and starting without a scene, go through a full
 * ProjectFixture start instead.
 */
#include "CConnectionInfo.h"
#include "CommRegistry.h"
#include "ConnectIni.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RefusingDisk.h"
#include "TagServiceState.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

REFUSING_DISK_ISOLATE_AT_LOAD();

// Connection records for alarm monitoring and the scene's connection files.
class TestConnectionInfo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test does not run a slot whose name ends in _data as a test: it calls it first to fill
    // the table for the slot of the same name, which then runs once per row. Renaming one of a
    // pair means renaming both.
    void driverNames_data();
    void driverNames();
    void copyFrom();
    void existingEntryKeepsItsNumber();
    void hugeCountIsBoundedByTheKeys_data();
    void hugeCountIsBoundedByTheKeys();
    void replacementAddresses_data();
    void replacementAddresses();
    void collectsRecords();
    void nothingWithoutScene();
    void refusingDiskKeepsTheEntries_data();
    void refusingDiskKeepsTheEntries();
};

namespace {
// Where the user's scene of that name lies, worked out from the test's
// home, so that a reader looking elsewhere misses the files.
QString sceneDir(const RunningScene &scene)
{
    return QDir::homePath() + QStringLiteral("/Documents/Projects/") + scene.sceneName();
}
} // namespace

void TestConnectionInfo::driverNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");
    // The stored name may differ from the one given: this row goes in as "SIMATIC S7 200" and is
    // kept as "DUNMARSH 100/200/300" with index 1. The ini tests below expect the same translation
    // in driverType. Matching is exact, as the "case" row shows.
    QTest::newRow("s7 200") << "SIMATIC S7 200" << 1 << "DUNMARSH 100/200/300";
    QTest::newRow("gateway") << "DUNMARSH Gateway" << 0 << "DUNMARSH UDP PPI";
    QTest::newRow("printer") << "BRIGHTEK Micro Printer" << 14 << "BRIGHTEK Micro Printer";
    QTest::newRow("zemb 300") << "DUNMARSH ZEMB 300" << -1 << "";
    QTest::newRow("case") << "modicon modbus" << -1 << "";
}

void TestConnectionInfo::driverNames()
{
    QFETCH(QString, name);
    // A new record for each row matters, because copyFrom() below expects an unmatched name to
    // leave an earlier index standing. With a reused record the rows expecting -1 would see the
    // index of the row before.
    CConnectionInfo c;
    c.setDriverName(name);
    QTEST(c.driverIndex, "index");
    QTEST(c.driverName, "stored");
}

void TestConnectionInfo::copyFrom()
{
    CConnectionInfo a;
    a.setDriverName(QStringLiteral("DUNMARSH Gateway"));
    a.gateway.address = QStringLiteral("127.0.0.9");
    a.gateway.port = 4000;
    // Needs more than 32 bits, so a copy that went through a 32-bit integer would come out as
    // 0x22334455 and fail the comparison below.
    a.deviceId = 0x1122334455LL;
    a.connectionNumber = 4;
    a.setDriverName(QStringLiteral("Unknown")); // keeps the index, stores the name
    CConnectionInfo b;
    b.copyFrom(a);
    QCOMPARE(b.gateway.address, QStringLiteral("127.0.0.9"));
    QCOMPARE(b.gateway.port, 4000);
    QCOMPARE(b.deviceId, 0x1122334455LL);
    QCOMPARE(b.driverIndex, 0);
    QCOMPARE(b.driverName, QStringLiteral("Unknown"));
    QCOMPARE(b.connectionNumber, 4);
}

void TestConnectionInfo::existingEntryKeepsItsNumber()
{
    TestScene scene(QStringLiteral("ini-keep"));
    RunningScene::setCurrent(&scene);
    QVERIFY(QDir().mkpath(sceneDir(scene)));
    const QString path = sceneDir(scene) + QStringLiteral("/connect.ini");
    // QSettings adds to a file that already exists, so keys left by an earlier run would otherwise
    // mix with the ones seeded here.
    QFile::remove(path);
    {
        // The inner scope is needed: the destructor of QSettings writes the pending keys to disk,
        // so the file is complete before the functions under test open it.
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("connect count"), 1);
        ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3637"));
        ini.setValue(QStringLiteral("Connect 0 cid"), 4);
    }
    registerSerialConnectIniEntry(1, 7, QStringLiteral("Modicon MODBUS"));
    registerSerialConnectIniEntry(1, 8, QStringLiteral("Delta DVP"));
    registerSerialConnectIniEntry(2, 9, QStringLiteral("SIMATIC S7 200"));
    QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("connect count")).toInt(), 2);
    QCOMPARE(ini.value(QStringLiteral("Connect 0 cid")).toInt(), 4);
    QCOMPARE(ini.value(QStringLiteral("Connect 0 driverType")).toString(), QStringLiteral("Modicon MODBUS"));
    QCOMPARE(ini.value(QStringLiteral("Connect 1")).toString(), QStringLiteral("192.168.125.1:3638"));
    QCOMPARE(ini.value(QStringLiteral("Connect 1 driverType")).toString(), QStringLiteral("DUNMARSH 100/200/300"));
    // A replaced gateway address writes nothing.
    registerConnectIniEntry(QStringLiteral("127.0.0.2"), 9000, 3, QStringLiteral("DUNMARSH Gateway"), true);
    // This object has already loaded the file; sync() makes it take in changes made since, so the
    // count compared next is current.
    ini.sync();
    QCOMPARE(ini.value(QStringLiteral("connect count")).toInt(), 2);
    // The current scene is a bare pointer to the local object above, so it has to be withdrawn
    // before that object goes out of scope.
    RunningScene::setCurrent(nullptr);
}

void TestConnectionInfo::hugeCountIsBoundedByTheKeys_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("matching");
    // A count far above the entries once kept the scene's start reading
    // empty keys for minutes.
    QTest::newRow("2^31 - 1, new entry") << 2147483647 << false;
    // With the largest int as count, adding one for a new entry would overflow. The matching row
    // covers the other path, where the entry is found and nothing has to be appended.
    QTest::newRow("2^31 - 1, entry there") << 2147483647 << true;
    QTest::newRow("0x7FFFFFF0, new entry") << 0x7FFFFFF0 << false;
    QTest::newRow("-1, new entry") << -1 << false;
}

void TestConnectionInfo::hugeCountIsBoundedByTheKeys()
{
    QFETCH(int, count);
    QFETCH(bool, matching);
    TestScene scene(QStringLiteral("ini-huge"));
    RunningScene::setCurrent(&scene);
    QVERIFY(QDir().mkpath(sceneDir(scene)));
    const QString path = sceneDir(scene) + QStringLiteral("/connect.ini");
    QFile::remove(path);
    const QString entry = QStringLiteral("127.0.0.2:9000");
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("connect count"), count);
        ini.setValue(QStringLiteral("Connect 0"), matching ? entry : QStringLiteral("127.0.0.3:9000"));
        // An entry whose cid is -1 counts as having no number yet: the call below is expected to
        // fill in its 3. This is the counterpart of existingEntryKeepsItsNumber(), where a cid of
        // 4 stays. The 5 in the other case marks a foreign entry that must survive.
        ini.setValue(QStringLiteral("Connect 0 cid"), matching ? -1 : 5);
    }
    registerConnectIniEntry(QStringLiteral("127.0.0.2"), 9000, 3, QStringLiteral("Modicon MODBUS TCP/IP"), false);
    QSettings ini(path, QSettings::IniFormat);
    if (matching) {
        QCOMPARE(ini.value(QStringLiteral("Connect 0 cid")).toInt(), 3);
    } else {
        // The new entry is where the count now says the last one is.
        const int n = ini.value(QStringLiteral("connect count")).toInt();
        // The entry number is n - 1, so a count of zero or less would make the lookups below ask
        // for a key such as "Connect -1".
        QVERIFY(n >= 1);
        QCOMPARE(ini.value(QStringLiteral("Connect %1").arg(n - 1)).toString(), entry);
        QCOMPARE(ini.value(QStringLiteral("Connect %1 cid").arg(n - 1)).toInt(), 3);
        // A count of no entries is believed: the one there is written over.
        if (count > 0)
            QCOMPARE(ini.value(QStringLiteral("Connect 0 cid")).toInt(), 5);
    }
    RunningScene::setCurrent(nullptr);
}

void TestConnectionInfo::replacementAddresses_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("linkedOut");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("count");
    const QString plain = QStringLiteral("ini-replace");
    // Values are split at colons. Two parts are address and port; with three, the first is passed
    // over; four are refused.
    QTest::newRow("two parts") << plain << false << "127.0.0.7:5005" << "127.0.0.7" << 5005 << 2;
    QTest::newRow("three parts") << plain << false << "box:127.0.0.7:5005" << "127.0.0.7" << 5005 << 2;
    QTest::newRow("four parts") << plain << false << "a:b:127.0.0.7:5005" << "" << 0 << 2;
    // A port that is no number costs only the port: the address is still taken and the port reads
    // as 0.
    QTest::newRow("bad port") << plain << false << "127.0.0.7:x" << "127.0.0.7" << 0 << 2;
    // Split at colons this also gives three parts, the last being 1. The expected port is
    // nevertheless 0, so a value without a usable IPv4 address must leave no port behind either.
    QTest::newRow("IPv6 address") << plain << false << "::1" << "" << 0 << 2;
    QTest::newRow("host name") << plain << false << "host.example:5005" << "" << 0 << 2;
    QTest::newRow("five numbers") << plain << false << "1.2.3.4.5:5005" << "" << 0 << 2;
    QTest::newRow("number above 255") << plain << false << "127.0.0.256:5005" << "" << 0 << 2;
    // The count is the file's word: far above its entries it must not
    // keep the reader going.
    QTest::newRow("count far above the entries") << plain << false << "127.0.0.7:5005" << "127.0.0.7" << 5005
                                                 << 2147483647;
    QTest::newRow("scene folder climbs out") << "../x" << false << "127.0.0.7:5005" << "" << 0 << 2;
    QTest::newRow("file is a link out of the folder") << "ini-linked" << true << "127.0.0.7:5005" << "" << 0 << 2;
}

void TestConnectionInfo::replacementAddresses()
{
    QFETCH(QString, scene);
    QFETCH(bool, linkedOut);
    QFETCH(QString, value);
    QFETCH(int, count);
    TestScene running(scene, 2);
    RunningScene::setCurrent(&running);
    const QString path = sceneDir(running) + QStringLiteral("/connect.ini");
    QVERIFY(QDir().mkpath(sceneDir(running)));
    const QString outside = QDir::homePath() + QStringLiteral("/elsewhere.ini");
    // For the link row the settings go straight to the outside file, so its content is valid and
    // only its location can be the reason for refusing it.
    const QString written = linkedOut ? outside : path;
    QFile::remove(path);
    QFile::remove(outside);
    {
        QSettings ini(written, QSettings::IniFormat);
        ini.setValue(QStringLiteral("connect count"), count);
        ini.setValue(QStringLiteral("Connect 0"), QString());
        ini.setValue(QStringLiteral("Connect 1"), QStringLiteral("10.1.1.1:36350"));
        ini.setValue(QStringLiteral("Connect 1 cid"), 6);
        // The key is the entry's own address text with "new IP" appended. The reader therefore has
        // to go from "Connect 1" to this key, and files the result under that entry's cid, 6.
        ini.setValue(QStringLiteral("10.1.1.1:36350new IP"), value);
    }
    // QFile::link() does not replace an existing file, which is why the path was removed above.
    if (linkedOut)
        QVERIFY(QFile::link(outside, path));
    QHash<int, QString> addresses;
    QHash<int, int> ports;
    readReplacementAddresses(addresses, ports);
    // QHash::value() returns a default-constructed value for a missing key, so rows expecting a
    // refusal pass when nothing was stored under 6.
    QTEST(addresses.value(6), "address");
    QTEST(ports.value(6), "port");
    if (linkedOut) {
        // Nor is the file outside written through the link.
        QFile before(outside);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray text = before.readAll();
        before.close();
        registerConnectIniEntry(QStringLiteral("127.0.0.2"), 9000, 3, QStringLiteral("DUNMARSH Gateway"), false);
        QFile after(outside);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), text);
    }
    RunningScene::setCurrent(nullptr);
}

namespace {
// The file as a fresh reader sees it (Qt answers a second reader of the
// same path from memory, so a copy is read).
QVariantMap onDisk(const QString &path)
{
    // Each call gets a new directory and so a new path, which keeps the second snapshot from being
    // answered with what Qt remembers of the first.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("c.ini"));
    if (!RefusingDisk::writePlain(copy, RefusingDisk::contents(path)))
        return {};
    QSettings ini(copy, QSettings::IniFormat);
    QVariantMap out;
    for (const QString &key : ini.allKeys())
        out.insert(key, ini.value(key));
    return out;
}
} // namespace

void TestConnectionInfo::refusingDiskKeepsTheEntries_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("connect.ini") << "connect.ini";
    QTest::newRow("connectForMonitor.ini") << "connectForMonitor.ini";
}

// The entries are written while the scene starts: on a disk with room for
// Qt's lock file but not for the content, the file keeps every old entry
// (and takes the new one, or none).
void TestConnectionInfo::refusingDiskKeepsTheEntries()
{
    QFETCH(QString, file);
    REFUSING_DISK_OR_SKIP();
    TestScene scene(QStringLiteral("ini-tiny"));
    RunningScene::setCurrent(&scene);
    const QString folder = sceneDir(scene);
    RefusingDisk::Mount disk(folder, 16 * 4096);
    QVERIFY2(disk.ok(), qPrintable(disk.error()));
    const QString path = folder + QLatin1Char('/') + file;
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("connect count"), 1);
        ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3637"));
        ini.setValue(QStringLiteral("Connect 0 cid"), 4);
        ini.setValue(QStringLiteral("Connect 0 driverType"), QStringLiteral("Modicon MODBUS"));
        ini.setValue(QStringLiteral("192.168.125.1:3637new IP"), QStringLiteral("127.0.0.4:3637"));
        // QSettings writes the whole file anew on each change, so this padding makes a rewrite
        // need over 3000 bytes even though only a few short keys are added.
        ini.setValue(QStringLiteral("note"), QString(3000, QLatin1Char('n')));
    }
    const QVariantMap old = onDisk(path);
    // Six keys were seeded. The check also catches a failed copy, for which onDisk() returns an
    // empty map that would make the loop below pass without comparing anything.
    QCOMPARE(old.size(), 6);
    // The disk may be filled only now, after the old entries are safely written and the snapshot
    // is taken.
    QVERIFY(RefusingDisk::fillUp(folder, 1));
    if (file == QLatin1String("connect.ini"))
        registerConnectIniEntry(QStringLiteral("127.0.0.2"), 9000, 3, QStringLiteral("DUNMARSH Gateway"), false);
    else
        registerMonitorIniEntry(QStringLiteral("127.0.0.2"), 9000, 3, QStringLiteral("DUNMARSH Gateway"), 1);
    const QVariantMap now = onDisk(path);
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        // The count is the one old key that may rightly change; it is judged after the loop.
        if (it.key() == QLatin1String("connect count"))
            continue;
        QVERIFY2(now.value(it.key()).toString() == it.value().toString(), qPrintable(it.key()));
    }
    const int count = now.value(QStringLiteral("connect count")).toInt();
    // Either nothing was added, or the count of 2 is backed by a real entry 1. A raised count
    // without its entry would be a half-finished write.
    QVERIFY2(count == 1 || (count == 2 && now.value(QStringLiteral("Connect 1")) == QStringLiteral("127.0.0.2:9000")),
             qPrintable(QString::number(count)));
    RunningScene::setCurrent(nullptr);
}

void TestConnectionInfo::collectsRecords()
{
    ProjectFixture f;
    f.scene.kind = 2;
    // The numbers are given out of order, 6, 2, 9, while the records are expected in the order 2,
    // 6, 9.
    f.writer.connections << ProjectWriter::Connection{6, QStringLiteral("gw"), 3, QStringLiteral("DUNMARSH Gateway"), 0,
                                                      QStringLiteral("10.1.1.1"), 36350}
                         << ProjectWriter::Connection{2, QStringLiteral("tcp"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                                      0, QStringLiteral("127.0.0.3"), 502}
                         << ProjectWriter::Connection{9, QStringLiteral("rtu"), 5, QStringLiteral("Modicon MODBUS"), 1, {}, 0};
    {
        QDir().mkpath(f.sceneFolder());
        QSettings ini(f.sceneFolder() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("connect count"), 1);
        ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("10.1.1.1:36350"));
        ini.setValue(QStringLiteral("Connect 0 cid"), 6);
        ini.setValue(QStringLiteral("10.1.1.1:36350new IP"), QStringLiteral("127.0.0.4:36351"));
    }
    // The switch is global, so it is raised just before the start and lowered after it to keep
    // later starts from collecting too.
    collectConnectionInfos = true;
    QVERIFY(f.start());
    collectConnectionInfos = false;

    const CommConnection gw = f.driver(ProtoGateWay)->connections().first();
    QCOMPARE(gw.ipText, QStringLiteral("127.0.0.4"));
    QCOMPARE(gw.ipPort, 36351);
    QCOMPARE(gw.id, 1);
    QCOMPARE(connectionInfos.size(), 3);
    QStringList seen;
    for (const CConnectionInfo *c : qAsConst(connectionInfos))
        seen << QStringLiteral("%1 %2").arg(c->connectionNumber).arg(c->driverIndex);
    QCOMPARE(seen, (QStringList{"2 5", "6 0", "9 4"}));
    QCOMPARE(connectionInfos.at(0)->modbusTcp.address, QStringLiteral("127.0.0.3"));
    QCOMPARE(int(connectionInfos.at(0)->modbusTcp.port), 502);
    QCOMPARE(connectionInfos.at(1)->gateway.address, QStringLiteral("127.0.0.4"));
    QCOMPARE(int(connectionInfos.at(2)->modbus.b[1]), 5);

    QSettings ini(f.sceneFolder() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
    // One seeded entry plus the TCP and the serial connection make 3.
    QCOMPARE(ini.value(QStringLiteral("connect count")).toInt(), 3); // the replaced gateway adds nothing
    QSettings mon(f.sceneFolder() + QStringLiteral("/connectForMonitor.ini"), QSettings::IniFormat);
    // Unlike connect.ini, the monitor file also lists the gateway: connections 2, 6 and 9 become
    // entries 0, 1 and 2.
    QCOMPARE(mon.value(QStringLiteral("connect count")).toInt(), 3);
    QCOMPARE(mon.value(QStringLiteral("Connect 2")).toString(), QStringLiteral("192.168.125.1:3637"));
    QCOMPARE(mon.value(QStringLiteral("Connect 1 cid")).toInt(), 6);
    // The list holds plain pointers and does not free them. Clearing it afterwards keeps the
    // global list from pointing at deleted records.
    qDeleteAll(connectionInfos);
    connectionInfos.clear();
}

void TestConnectionInfo::nothingWithoutScene()
{
    ProjectFixture f;
    f.runScene = false;
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("rtu"), 5, QStringLiteral("Modicon MODBUS"), 1, {}, 0};
    QVERIFY(f.start());
    QVERIFY(!QFile::exists(f.sceneFolder() + QStringLiteral("/connect.ini")));
    // The driver exists although no file was written, which shows that the project's connection
    // was loaded and only the scene's part was left out.
    QVERIFY(f.driver(ProtoModbus));
}

// Gives the test a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestConnectionInfo)
#include "tst_connectioninfo.moc"
