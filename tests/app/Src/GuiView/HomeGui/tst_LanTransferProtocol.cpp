// Wire format of the LAN scene transfer against hand-written byte vectors.
#include "EntryUtils.h"
#include "LanTransferProtocol.h"

#include <QtTest>

using namespace LanTransfer;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const QByteArray ShortPrefix = hex("ffd2 000000000000");
const QByteArray LongPrefix = hex("ffd4") + QByteArray(64, '\0');
const quint32 Ip = 0xC0A80107; // 192.168.1.7

} // namespace

class tst_LanTransferProtocol : public QObject
{
    Q_OBJECT
private slots:
    void checksum();
    void builtFrames_data();
    void builtFrames();
    void dialect_data();
    void dialect();
    void searchReplyReading_data();
    void searchReplyReading();
    void replyReading_data();
    void replyReading();
    void requestReading_data();
    void requestReading();
    void projectNames_data();
    void projectNames();
    void fileNames_data();
    void fileNames();
};

void tst_LanTransferProtocol::checksum()
{
    QCOMPARE(fileChecksum(crc16Modbus("123456789")), quint16(0x4B37));
    QCOMPARE(fileChecksum(crc16Modbus("abc")), quint16(0x5749));
    QCOMPARE(fileChecksum(crc16Modbus(QByteArray())), quint16(0xFFFF));
}

void tst_LanTransferProtocol::builtFrames_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    const quint16 abc = fileChecksum(crc16Modbus("abc"));
    const quint16 empty = fileChecksum(crc16Modbus(QByteArray()));

    QTest::newRow("search") << searchRequest(Ip, SenderPort) << hex("ffd0 c0a80107 121d");
    QTest::newRow("search reply")
        << searchReply(0xC0A80114, ReceiverPort, hex("001a2b3c4d5e"), "pc", ReceiverVersion)
        << hex("ffd1 c0a80114 1c12 001a2b3c4d5e 02 7063 05 4d312e3031");
    QTest::newRow("search reply, long name cut")
        << searchReply(0, ReceiverPort, QByteArray(), QByteArray(70, 'n'), BusyVersion)
        << hex("ffd1 00000000 1c12 000000000000 3f") + QByteArray(63, 'n') + hex("07")
               + QByteArray("Busy...");
    QTest::newRow("request short") << transferRequest(Dialect::Short, Ip, SenderPort, "Demo")
                                   << ShortPrefix + hex("ffd2 c0a80107 121d 06 04 44656d6f");
    QTest::newRow("request long") << transferRequest(Dialect::Long, Ip, SenderPort, "Demo")
                                  << LongPrefix + hex("ffd2 c0a80107 121d 04 44656d6f");
    QTest::newRow("file start long")
        << fileStartFrame(Dialect::Long, "runtime.ini", 3, abc)
        << LongPrefix + hex("ffd6 01 00000000 0b00") + QByteArray("runtime.ini") + hex("03000000 5749");
    QTest::newRow("file start short, empty file")
        << fileStartFrame(Dialect::Short, "a", 0, empty)
        << ShortPrefix + hex("ffd6 01 00000000 0100 61 00000000 ffff");
    QTest::newRow("data") << fileDataFrame(Dialect::Long, 2, "abc")
                          << LongPrefix + hex("ffd6 02 02000000 0300 616263");
    QTest::newRow("data short, packet 258") << fileDataFrame(Dialect::Short, 258, "x")
                                            << ShortPrefix + hex("ffd6 02 02010000 0100 78");
    QTest::newRow("file end") << fileEndFrame(Dialect::Long)
                              << LongPrefix + hex("ffd6 03 00000000 0000");
    QTest::newRow("transfer end short") << transferEndFrame(Dialect::Short) << ShortPrefix + hex("ffd4");
    QTest::newRow("transfer end long") << transferEndFrame(Dialect::Long) << LongPrefix + hex("ffd4");
    QTest::newRow("transfer reply") << transferReplyBody(StatusDone) << hex("ffd3 00 00 00000000");
    QTest::newRow("transfer reply busy") << transferReplyBody(StatusFailed) << hex("ffd3 00 01 00000000");
    QTest::newRow("file reply status 3 expecting 5")
        << fileReplyBody(FileData, StatusOutOfOrder, 5) << hex("ffd7 02 03 05000000");
    QTest::newRow("file reply done carries no packet")
        << fileReplyBody(FileData, StatusDone, 5) << hex("ffd7 02 00 00000000");
    QTest::newRow("transfer end reply") << transferEndReplyBody() << hex("ffd5 000000000000");

    // The reply keeps the request's prefix bytes after its code.
    QByteArray request = LongPrefix + hex("ffd4");
    request[10] = 0x5A;
    QByteArray expected = hex("ffd5") + QByteArray(64, '\0') + transferEndReplyBody();
    expected[10] = 0x5A;
    QTest::newRow("reply prefix") << replyFrame(request, transferEndReplyBody()) << expected;
}

void tst_LanTransferProtocol::builtFrames()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built.toHex(), expected.toHex());
}

void tst_LanTransferProtocol::dialect_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("1.01") << "1.01" << true;
    QTest::newRow("no version") << NoVersion << true;
    QTest::newRow("M1.01") << "M1.01" << false;
    QTest::newRow("neither") << "2.0" << false;
    QTest::newRow("busy") << "Busy..." << false;
}

void tst_LanTransferProtocol::dialect()
{
    QFETCH(QString, version);
    QFETCH(bool, isShort);
    QCOMPARE(dialectForVersion(version) == Dialect::Short, isShort);
    QCOMPARE(prefixSize(dialectForVersion(version)), isShort ? 8 : 66);
}

void tst_LanTransferProtocol::searchReplyReading_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    const QByteArray head = hex("ffd1 c0a80114 1c12 001a2b3c4d5e");
    QTest::newRow("full") << head + hex("02 7063 05") + "M1.01" << true << "pc" << "M1.01";
    QTest::newRow("no version byte") << head + hex("02 7063") << true << "pc" << "1.01B";
    QTest::newRow("empty version") << head + hex("02 7063 00") << true << "pc" << "1.01B";
    QTest::newRow("empty name") << head + hex("00") << true << "" << "1.01B";
    QTest::newRow("14 bytes") << head << false << "" << "";
    QTest::newRow("name past end") << head + hex("03 7063") << false << "" << "";
    QTest::newRow("name over 63") << head + hex("40") + QByteArray(64, 'n') << false << "" << "";
    QTest::newRow("version past end") << head + hex("02 7063 05") + "M1." << false << "" << "";
    QTest::newRow("version over 63") << head + hex("00 40") + QByteArray(64, 'v') << false << "" << "";
    QTest::newRow("other code") << hex("ffd3 c0a80114 1c12 001a2b3c4d5e 00") << false << "" << "";
}

void tst_LanTransferProtocol::searchReplyReading()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, ok);
    SearchReplyInfo info;
    QCOMPARE(parseSearchReply(datagram, &info), ok);
    if (!ok)
        return;
    QFETCH(QString, name);
    QFETCH(QString, version);
    QCOMPARE(info.port, quint16(4636));
    QCOMPARE(info.mac, QStringLiteral("00-1A-2B-3C-4D-5E"));
    QCOMPARE(info.name, name);
    QCOMPARE(info.version, version);
}

void tst_LanTransferProtocol::replyReading_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("isShort");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sub");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasPacket");
    QTest::addColumn<quint32>("packet");
    const QByteArray longReply = hex("ffd5") + QByteArray(64, '\0');
    const QByteArray shortReply = hex("ffd3 000000000000");
    QTest::newRow("file reply long") << longReply + hex("ffd7 02 03 05000000") << false
                                     << int(ReplyInfo::FileReplied) << 2 << 3 << true << 5u;
    QTest::newRow("file reply short") << shortReply + hex("ffd7 01 00 00000000") << true
                                      << int(ReplyInfo::FileReplied) << 1 << 0 << true << 0u;
    QTest::newRow("short prefix 0xD5FF") << hex("ffd5 000000000000 ffd7 03 00") << true
                                         << int(ReplyInfo::FileReplied) << 3 << 0 << false << 0u;
    QTest::newRow("file reply of 3 bytes") << shortReply + hex("ffd7 02") << true
                                           << int(ReplyInfo::Malformed) << 0 << 0 << false << 0u;
    QTest::newRow("transfer reply") << longReply + hex("ffd3 00 01 00000000") << false
                                    << int(ReplyInfo::TransferReplied) << 0 << 1 << false << 0u;
    QTest::newRow("transfer end reply") << shortReply + hex("ffd5 000000000000") << true
                                        << int(ReplyInfo::TransferEndReplied) << 0 << 0 << false << 0u;
    QTest::newRow("body of 1 byte") << shortReply + hex("ff") << true << int(ReplyInfo::Malformed)
                                    << 0 << 0 << false << 0u;
    QTest::newRow("short reply read long") << shortReply + hex("ffd7 02 00 00000000") << false
                                           << int(ReplyInfo::Malformed) << 0 << 0 << false << 0u;
    QTest::newRow("bad prefix") << hex("ffd6 000000000000 ffd7 02 00") << true
                                << int(ReplyInfo::BadPrefix) << 0 << 0 << false << 0u;
    QTest::newRow("one byte") << hex("ff") << true << int(ReplyInfo::Malformed) << 0 << 0 << false << 0u;
    QTest::newRow("unknown body code") << shortReply + hex("ffd9") << true << int(ReplyInfo::Other)
                                       << 0 << 0 << false << 0u;
}

void tst_LanTransferProtocol::replyReading()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, isShort);
    QFETCH(int, kind);
    const ReplyInfo r = parseReply(datagram, isShort ? Dialect::Short : Dialect::Long);
    QCOMPARE(int(r.kind), kind);
    if (r.kind == ReplyInfo::FileReplied || r.kind == ReplyInfo::TransferReplied) {
        QFETCH(int, sub);
        QFETCH(int, status);
        QFETCH(bool, hasPacket);
        QFETCH(quint32, packet);
        QCOMPARE(int(r.subFunction), sub);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.hasPacket, hasPacket);
        QCOMPARE(r.packet, packet);
    }
}

void tst_LanTransferProtocol::requestReading_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("packet");
    QTest::addColumn<QByteArray>("chunk");
    const QByteArray p = LongPrefix;
    const quint16 abc = fileChecksum(crc16Modbus("abc"));
    QTest::newRow("search") << hex("ffd0 c0a80107 121d") << int(RequestInfo::Search) << false
                            << QByteArray() << 0u << QByteArray();
    QTest::newRow("search of 7 bytes") << hex("ffd0 c0a80107 12") << int(RequestInfo::Ignored)
                                       << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("request") << transferRequest(Dialect::Long, Ip, SenderPort, "Demo")
                             << int(RequestInfo::Transfer) << true << QByteArray("Demo") << 0u
                             << QByteArray();
    QTest::newRow("request, length mismatch") << p + hex("ffd2 c0a80107 121d 05 44656d6f")
                                              << int(RequestInfo::Transfer) << false << QByteArray()
                                              << 0u << QByteArray();
    QTest::newRow("request of 8 bytes") << p + hex("ffd2 c0a80107 121d") << int(RequestInfo::Transfer)
                                        << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("request of 7 bytes") << p + hex("ffd2 c0a80107 12") << int(RequestInfo::Ignored)
                                        << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("request, name cut at zero") << p + hex("ffd2 c0a80107 121d 03 610062")
                                               << int(RequestInfo::Transfer) << true << QByteArray("a")
                                               << 0u << QByteArray();
    QTest::newRow("short dialect is not read")
        << transferRequest(Dialect::Short, Ip, SenderPort, "Demo") << int(RequestInfo::Ignored)
        << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("file start") << fileStartFrame(Dialect::Long, "runtime.ini", 3, abc)
                                << int(RequestInfo::FileStartRequest) << true
                                << QByteArray("runtime.ini") << 0u << QByteArray();
    QTest::newRow("file start without checksum")
        << fileStartFrame(Dialect::Long, "runtime.ini", 3, abc).chopped(1)
        << int(RequestInfo::FileStartRequest) << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("file start, name length past end") << p + hex("ffd6 01 00000000 ffff 61")
                                                      << int(RequestInfo::FileStartRequest) << false
                                                      << QByteArray() << 0u << QByteArray();
    QTest::newRow("data") << fileDataFrame(Dialect::Long, 7, "abc") << int(RequestInfo::FileDataRequest)
                          << true << QByteArray() << 7u << QByteArray("abc");
    QTest::newRow("data cut short") << fileDataFrame(Dialect::Long, 7, "abc").chopped(1)
                                    << int(RequestInfo::FileDataRequest) << false << QByteArray() << 7u
                                    << QByteArray();
    QTest::newRow("data without length") << p + hex("ffd6 02 07000000")
                                         << int(RequestInfo::FileDataRequest) << false << QByteArray()
                                         << 7u << QByteArray();
    QTest::newRow("data of 0 bytes") << p + hex("ffd6 02 07000000 0000")
                                     << int(RequestInfo::FileDataRequest) << false << QByteArray() << 7u
                                     << QByteArray();
    QTest::newRow("data over 1024 bytes") << fileDataFrame(Dialect::Long, 1, QByteArray(1025, 'x'))
                                          << int(RequestInfo::FileDataRequest) << false << QByteArray()
                                          << 1u << QByteArray();
    QTest::newRow("file end") << fileEndFrame(Dialect::Long) << int(RequestInfo::FileEndRequest) << false
                              << QByteArray() << 0u << QByteArray();
    QTest::newRow("file frame of 6 bytes") << p + hex("ffd6 03 000000") << int(RequestInfo::Ignored)
                                           << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("sub-function 9") << p + hex("ffd6 09 00000000") << int(RequestInfo::FileOther)
                                    << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("transfer end") << transferEndFrame(Dialect::Long) << int(RequestInfo::TransferEndRequest)
                                  << false << QByteArray() << 0u << QByteArray();
    QTest::newRow("body of 1 byte") << p + hex("ff") << int(RequestInfo::Ignored) << false << QByteArray()
                                    << 0u << QByteArray();
    QTest::newRow("unknown code") << hex("ffd1 0000000000000000") << int(RequestInfo::Ignored) << false
                                  << QByteArray() << 0u << QByteArray();
}

void tst_LanTransferProtocol::requestReading()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, kind);
    QFETCH(bool, complete);
    QFETCH(QByteArray, name);
    QFETCH(quint32, packet);
    QFETCH(QByteArray, chunk);
    const RequestInfo r = parseRequest(datagram);
    QCOMPARE(int(r.kind), kind);
    if (r.kind == RequestInfo::Search || r.kind == RequestInfo::Transfer) {
        QCOMPARE(r.ipv4, Ip);
        QCOMPARE(r.port, SenderPort);
        QCOMPARE(r.hasName, complete);
    } else {
        QCOMPARE(r.complete, complete);
    }
    if (complete)
        QCOMPARE(r.name, name);
    QCOMPARE(r.packet, packet);
    QCOMPARE(r.chunk, chunk);
    if (r.kind == RequestInfo::FileStartRequest && complete) {
        QCOMPARE(r.size, 3u);
        QCOMPARE(r.checksum, quint16(0x5749));
    }
}

void tst_LanTransferProtocol::projectNames_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<QString>("expected");
    const QString fallback = QStringLiteral("myProject");
    QTest::newRow("plain") << QByteArray("Demo") << true << "Demo";
    QTest::newRow("Local stays a scene name") << QByteArray("Local") << true << "Local";
    QTest::newRow("unicode") << QString::fromUtf8("Übersicht 2").toUtf8() << true
                             << QString::fromUtf8("Übersicht 2");
    QTest::newRow("no name") << QByteArray("Demo") << false << fallback;
    QTest::newRow("empty") << QByteArray() << true << fallback;
    QTest::newRow("dot") << QByteArray(".") << true << fallback;
    QTest::newRow("dot dot") << QByteArray("..") << true << fallback;
    QTest::newRow("trailing dot") << QByteArray("Local.") << true << fallback;
    QTest::newRow("trailing space") << QByteArray("Demo ") << true << fallback;
    QTest::newRow("slash") << QByteArray("a/b") << true << fallback;
    QTest::newRow("backslash") << QByteArray("..\\x") << true << fallback;
    QTest::newRow("newline") << QByteArray("a\nb") << true << fallback;
    QTest::newRow("delete character") << QByteArray("a\x7f") << true << fallback;
    for (const char* c : {"<", ">", ":", "\"", "|", "?", "*"})
        QTest::newRow(qPrintable(QStringLiteral("char %1").arg(QLatin1String(c))))
            << QByteArray("a") + c << true << fallback;
    QTest::newRow("CON") << QByteArray("CON") << true << fallback;
    QTest::newRow("nul any case") << QByteArray("nUl") << true << fallback;
    QTest::newRow("com1 with extension") << QByteArray("com1.txt") << true << fallback;
    QTest::newRow("LPT9") << QByteArray("LPT9") << true << fallback;
    QTest::newRow("COM10 is free") << QByteArray("COM10") << true << "COM10";
    QTest::newRow("CONSOLE is free") << QByteArray("CONSOLE") << true << "CONSOLE";
    QTest::newRow("200 bytes") << QByteArray(200, 'a') << true << QString(200, QLatin1Char('a'));
    QTest::newRow("201 bytes") << QByteArray(201, 'a') << true << fallback;
    QTest::newRow("255 bytes") << QByteArray(255, 'a') << true << fallback;
    QTest::newRow("invalid UTF-8") << QByteArray("a\xff") << true << fallback;
}

void tst_LanTransferProtocol::projectNames()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, hasName);
    QFETCH(QString, expected);
    QCOMPARE(receivedProjectName(raw, hasName), expected);
}

void tst_LanTransferProtocol::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("runtime.db") << "runtime.db" << true;
    QTest::newRow("dotted") << ".hidden" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("climbing") << "../../.bashrc" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("control") << "a\tb" << false;
    QTest::newRow("256 bytes") << QString(256, QLatin1Char('f')) << false;
}

void tst_LanTransferProtocol::fileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainFileName(name), plain);
}

QTEST_GUILESS_MAIN(tst_LanTransferProtocol)
#include "tst_LanTransferProtocol.moc"
