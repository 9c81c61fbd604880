// The LAN receiving service on loopback, driven frame by frame by a raw socket.
#include "EntryUtils.h"
#include "LanPeer.h"
#include "StampedPeer.h"
#include "LanTransferProtocol.h"
#include "UdpTransferManager.h"
#include "UdpTransferProcessDlg.h"
#include "UdpTransferServer.h"
#include "WriteFileThread.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

using namespace LanTransfer;

namespace {

const QHostAddress ReceiverAddress(QStringLiteral("127.0.0.138"));
const QHostAddress PeerAddress(QStringLiteral("127.0.0.139"));
const QHostAddress OtherAddress(QStringLiteral("127.0.0.140"));
const Dialect L = Dialect::Long;

// Local below this folder holds the published scenes, and .incoming the receptions still under
// way.
QString projects()
{
    return QDir::homePath() + QStringLiteral("/Documents/Projects");
}

QByteArray content(int size, int seed = 1)
{
    QByteArray out(size, '\0');
    // A linear congruential generator in wrapping 32-bit arithmetic. The byte is taken from bits
    // 16 to 23 because the lowest bits of such a generator repeat after a few steps. Equal seeds
    // give equal bytes, so a test can rebuild what it sent.
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 16);
    }
    return out;
}

quint16 checksumOf(const QByteArray& data)
{
    return fileChecksum(crc16Modbus(data));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every path under the home folder with a digest of its content.
QMap<QString, QByteArray> snapshot()
{
    QMap<QString, QByteArray> out;
    // Hidden entries are included, as .incoming and .bashrc would otherwise escape the comparison.
    // Folders are recorded as well, so one that was added or removed is noticed even when it is
    // empty.
    QDirIterator it(QDir::homePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        out.insert(path, info.isDir() ? QByteArray("dir")
                                      : QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1));
    }
    return out;
}

// One decoded answer of the receiver. For a search reply code and raw alone are filled; the other
// fields keep their zeros.
struct Reply
{
    quint16 code = 0;
    quint8 sub = 0;
    quint8 status = 0;
    quint32 packet = 0;
    QByteArray raw;
};

} // namespace

// Every test gets a fresh receiver and one raw peer from init(). exchange() sends a frame and
// reads the answer; openTransfer, sendFile and endTransfer build the normal course on top of it,
// and tests replace single steps with their own frames. A failed check inside a helper returns
// from that helper alone.
class tst_UdpTransferManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filesArriveIdentical_data();
    void filesArriveIdentical();
    void sameProjectThreeTimes();
    void searchAndBusy();
    void onePeerWhileOpen();
    void receivedNames_data();
    void receivedNames();
    void lostLastDataPacket();
    void checksumMismatchFails();
    void fileLargerThanAnySceneFileFails_data();
    void fileLargerThanAnySceneFileFails();
    void receivedBytesKeepToTheBoundOverGeneratedFiles();
    void repeatedFileStart();
    void fullBuffersDelayTheReply();
    void writerErrorFailsTransfer();
    void responseTimeouts();
    void repeatsNotBeforeTheirTime();
    void secondManagerGetsPortZero();
    void transferEndAnsweredOnceTheSceneIsKept();
    void leftReceptionsRemovedAtStart();
    void outsidePeerSocat();

private:
    Reply exchange(const QByteArray& frame);
    Reply readReply();
    // True when the frame gets no answer: a search sent behind it is answered first.
    bool unanswered(const QByteArray& frame);
    void openTransfer(const QByteArray& name);
    void sendFile(const QString& name, const QByteArray& data);
    void endTransfer();

    // Has no parent, so cleanup() deletes it. A test may replace it, provided the former one is
    // gone first and has released the port.
    UdpTransferManager* m_manager = nullptr;
    LanPeer* m_peer = nullptr;
};

void tst_UdpTransferManager::init()
{
    // Removes Documents from the home folder, so the run needs a home where it may be lost. This
    // comes before the manager starts, so the receiver finds a clean tree.
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QVERIFY(QDir().mkpath(projects() + QStringLiteral("/Local")));
    m_manager = new UdpTransferManager(nullptr, ReceiverAddress);
    // The port reads 0 when it could not be bound, which would leave the frames of the test
    // without an answer.
    QCOMPARE(m_manager->serverPort(), ReceiverPort);
    // The closing text need not stay a second before each end is signalled.
    m_manager->setEndTextMs(0);
    m_peer = new LanPeer(PeerAddress);
    QVERIFY(m_peer->bound);
}

void tst_UdpTransferManager::cleanup()
{
    // Releases the port for the next init(). The pointers are cleared so that a test which stops
    // between a delete and a new leaves nothing to be deleted twice.
    delete m_manager;
    m_manager = nullptr;
    delete m_peer;
    m_peer = nullptr;
}

Reply tst_UdpTransferManager::readReply()
{
    Reply r;
    const QNetworkDatagram d = m_peer->next();
    r.raw = d.data();
    // The code is sent low byte first: the bytes ff d1 give 0xD1FF.
    if (r.raw.size() >= 2)
        r.code = quint16(quint8(r.raw[0]) | quint8(r.raw[1]) << 8);
    // A search reply carries no dialect prefix, so it has to be picked out before parseReply()
    // looks for the fields behind one.
    if (r.code == SearchReply)
        return r;
    const ReplyInfo info = parseReply(r.raw, L);
    r.code = info.code;
    r.sub = info.subFunction;
    r.status = info.status;
    r.packet = info.packet;
    return r;
}

Reply tst_UdpTransferManager::exchange(const QByteArray& frame)
{
    // Reads just the next datagram, so a reply left unread by an earlier step would be taken for
    // the answer to this frame.
    m_peer->send(frame, ReceiverAddress, ReceiverPort);
    return readReply();
}

bool tst_UdpTransferManager::unanswered(const QByteArray& frame)
{
    m_peer->send(frame, ReceiverAddress, ReceiverPort);
    // Both frames leave from one socket, so a reply to the first would be read here in place of
    // the search reply. The peer's searches are answered during its own transfer too, so the probe
    // works in either state; the answer comes to this socket although the search names port 1.
    const Reply r = exchange(searchRequest(PeerAddress.toIPv4Address(), 1));
    return r.code == SearchReply;
}

void tst_UdpTransferManager::openTransfer(const QByteArray& name)
{
    // Gives the peer's own address and port, the same on each call. The receiver knows its peer by
    // them, so a second call within a transfer is answered with 0 instead of busy.
    const Reply r = exchange(transferRequest(L, PeerAddress.toIPv4Address(), m_peer->socket.localPort(), name));
    QCOMPARE(r.code, quint16(TransferReply));
    QCOMPARE(r.status, quint8(0));
}

// Sends one file step by step and waits for the reply to each frame before the next, as the
// receiver expects packets in order. Serves for files that are to be accepted, since any status
// but 0 fails.
void tst_UdpTransferManager::sendFile(const QString& name, const QByteArray& data)
{
    Reply r = exchange(fileStartFrame(L, name.toUtf8(), quint32(data.size()), checksumOf(data)));
    QCOMPARE(r.code, quint16(FileReply));
    QCOMPARE(r.sub, quint8(FileStart));
    QCOMPARE(r.status, quint8(0));
    // For an empty file the loop is not entered: a start is followed directly by the end.
    for (int k = 0; k * ChunkSize < data.size(); ++k) {
        r = exchange(fileDataFrame(L, quint32(k), data.mid(k * ChunkSize, ChunkSize)));
        QCOMPARE(r.sub, quint8(FileData));
        QCOMPARE(r.status, quint8(0));
    }
    r = exchange(fileEndFrame(L));
    QCOMPARE(r.sub, quint8(FileEndSub));
    QCOMPARE(r.status, quint8(0));
}

void tst_UdpTransferManager::endTransfer()
{
    // The status is left alone because transfers that failed are closed through here too and are
    // answered as well.
    const Reply r = exchange(transferEndFrame(L));
    QCOMPARE(r.code, quint16(TransferEndReply));
}

void tst_UdpTransferManager::filesArriveIdentical_data()
{
    QTest::addColumn<int>("size");
    // No data frame, a single byte, a whole number of 1024-byte packets, a short last packet, and
    // enough bytes to fill the receiver's buffers several times.
    for (int size : {0, 1, 2048, 2500, 300000})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void tst_UdpTransferManager::filesArriveIdentical()
{
    QFETCH(int, size);
    QSignalSpy finished(m_manager, &UdpTransferManager::signal_downloadFinish);
    // The scenes' folder is open to others, as a default umask makes it.
    QVERIFY(QFile::setPermissions(projects() + QStringLiteral("/Local"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther));
    openTransfer("Demo");
    const QByteArray db = content(size, 1);
    const QByteArray ini = content(100, 2);
    sendFile(QStringLiteral("runtime.db"), db);
    // The server runs in a thread of its own; slots invoked on it from a test therefore need a
    // queued connection.
    QCOMPARE(m_manager->server()->thread() != thread(), true);
    // A sender asks again before each file. The second request must continue the open transfer, or
    // runtime.db would be missing from the scene.
    openTransfer("Demo");
    sendFile(QStringLiteral("runtime.ini"), ini);
    endTransfer();
    const QString scene = projects() + QStringLiteral("/Local/Demo");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(scene).isDir(), 10000);
    QCOMPARE(readFile(scene + QStringLiteral("/runtime.db")), db);
    QCOMPARE(readFile(scene + QStringLiteral("/runtime.ini")), ini);
    QCOMPARE(QDir(scene).entryList(QDir::Files).size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    // Filled in a folder of its owner's alone, the scene is published as
    // open as the scenes beside it.
    QCOMPARE(QFileInfo(scene).permissions(), QFileInfo(projects() + QStringLiteral("/Local")).permissions());
    // Guards the comparison above: two folders closed to others would be equal as well.
    QVERIFY(QFileInfo(scene).permissions() & QFileDevice::ReadOther);
    QVERIFY(m_manager->processDialog());
    QCOMPARE(m_manager->processDialog()->label(), QStringLiteral("Receiving file finished!"));
    QCOMPARE(m_manager->processDialog()->value(), 100);
    QVERIFY(m_manager->processDialog()->isHidden());
    // The folder the files were gathered in is gone once the scene is published.
    QCOMPARE(QDir(projects() + QStringLiteral("/.incoming")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void tst_UdpTransferManager::sameProjectThreeTimes()
{
    for (int i = 0; i < 3; ++i) {
        // A new spy for each round starts counting at 0, so the wait below is for this round's
        // signal.
        QSignalSpy finished(m_manager, &UdpTransferManager::signal_downloadFinish);
        openTransfer("Demo");
        // The seed is the round number, which makes the three files differ and shows which round
        // each folder came from.
        sendFile(QStringLiteral("runtime.db"), content(10, i));
        endTransfer();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    }
    QCOMPARE(QDir(projects() + QStringLiteral("/Local")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Demo", "Demo(1)", "Demo(2)"}));
    QCOMPARE(readFile(projects() + QStringLiteral("/Local/Demo(2)/runtime.db")), content(10, 2));
}

void tst_UdpTransferManager::searchAndBusy()
{
    // The address in this frame is not the peer's, yet the answer comes back to the peer: the
    // receiver replies to where the datagram came from.
    Reply r = exchange(searchRequest(0x0A000002, 4637));
    QCOMPARE(r.code, quint16(SearchReply));
    SearchReplyInfo info;
    QVERIFY(parseSearchReply(r.raw, &info));
    QCOMPARE(info.port, ReceiverPort);
    QCOMPARE(info.version, QStringLiteral("M1.01"));
    // The address field names the bound address.
    QCOMPARE(r.raw.mid(2, 4).toHex(), QByteArray("7f00008a"));

    openTransfer("Demo");
    // Another sender's search goes unanswered; its transfer request hears
    // "busy": the long prefix with code 0xD5FF, then 0xD3FF, 0, status 1.
    const QByteArray busy = QByteArray::fromHex("ffd5") + QByteArray(64, '\0') + QByteArray::fromHex("ffd3000100000000");
    LanPeer other(OtherAddress);
    other.send(searchRequest(OtherAddress.toIPv4Address(), 4637), ReceiverAddress, ReceiverPort);
    other.send(transferRequest(L, OtherAddress.toIPv4Address(), other.socket.localPort(), "Other"), ReceiverAddress,
               ReceiverPort);
    // The search went out first, so its reply would have been read here; getting the busy frame
    // shows that the search was passed over.
    QCOMPARE(other.next().data().toHex(), busy.toHex());
    // The peer's own socket naming another sender in the request is busy too.
    r = exchange(transferRequest(L, OtherAddress.toIPv4Address(), 4637, "Other"));
    QCOMPARE(r.raw.toHex(), busy.toHex());
    // The peer itself still gets a search reply during its transfer, with the busy text in the
    // place of the version.
    r = exchange(searchRequest(0x0A000002, 4637));
    QVERIFY(parseSearchReply(r.raw, &info));
    QCOMPARE(info.version, QStringLiteral("Busy..."));
    QVERIFY(!other.hasPending());
    // A later request of the peer with another name changes nothing.
    openTransfer("Renamed");
    sendFile(QStringLiteral("runtime.db"), "x");
    endTransfer();
    // The name given by the request that opened the transfer decides the folder.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(projects() + QStringLiteral("/Local/Demo")).isDir(), 10000);
    QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/Local/Renamed")));
    QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/Local/Other")));
}

// Over generated sequences from three senders: while a transfer is open its
// peer alone is served; every other transfer request hears "busy" and the
// rest of the others' frames go unanswered. The model is the peer (socket
// and the address and port it named) or none.
void tst_UdpTransferManager::onePeerWhileOpen()
{
    const QHostAddress thirdAddress(QStringLiteral("127.0.0.171"));
    LanPeer other(OtherAddress), third(thirdAddress);
    QVERIFY(other.bound && third.bound);
    LanPeer* const socks[] = {m_peer, &other, &third};
    // The addresses named inside the requests are drawn independently of the socket that sends
    // them, and the third belongs to none of the three. So the test can tell whether the receiver
    // compares the real sender, the named one or both.
    const quint32 fieldIps[] = {PeerAddress.toIPv4Address(), OtherAddress.toIPv4Address(), 0x0A000002};
    const quint16 fieldPorts[] = {4637, 5000};
    const QByteArray prefix = QByteArray::fromHex("ffd5") + QByteArray(64, '\0');
    // The body is eight bytes: the code, a zero, the status and a packet number of four zero
    // bytes.
    const auto transferReply = [&](int status) {
        return prefix + QByteArray::fromHex("ffd300") + char(status) + QByteArray(4, '\0');
    };
    const QByteArray fileStartReply = prefix + QByteArray::fromHex("ffd7010000000000");
    const QByteArray endReply = prefix + QByteArray::fromHex("ffd5000000000000");
    // The last accepted reply of each socket, kept so that a repeat of it can be recognised.
    QByteArray last[3];
    // The receiver repeats its last reply to the peer when a step is slow:
    // such a repeat is skipped.
    const auto expect = [&](int s, const QByteArray& want) {
        for (;;) {
            const QByteArray got = socks[s]->next().data();
            if (got == want) {
                last[s] = got;
                return true;
            }
            // Emptiness is tested first: last starts out empty, so a missing reply would otherwise
            // pass for a repeat and the loop would go on.
            if (got.isEmpty() || got != last[s]) {
                qWarning().noquote() << "socket" << s << "got" << got.toHex() << "want" << want.toHex();
                return false;
            }
        }
    };

    // A fixed seed gives the same sequence on each run, so the step number in a failure message
    // leads back to the same case.
    QRandomGenerator rng(0x1703);
    bool open = false;
    int peer = -1;
    quint32 peerIp = 0;
    quint16 peerPort = 0;
    for (int step = 0; step < 150; ++step) {
        const int s = int(rng.bounded(3));
        const int action = int(rng.bounded(10));
        // Of ten draws six are transfer requests, two file starts and two transfer ends, so
        // transfers stay open long enough to be disturbed by the others.
        if (action < 6) {
            const quint32 ip = fieldIps[rng.bounded(3)];
            const quint16 port = fieldPorts[rng.bounded(2)];
            socks[s]->send(transferRequest(L, ip, port, "Gen"), ReceiverAddress, ReceiverPort);
            int status = 0;
            // With no transfer open the first request wins, whatever it names. Afterwards socket,
            // address and port must all match the opener: the peer's own socket naming port 5000
            // after opening with 4637 hears busy.
            if (!open) {
                open = true;
                peer = s;
                peerIp = ip;
                peerPort = port;
            } else if (s != peer || ip != peerIp || port != peerPort) {
                status = 1;
            }
            QVERIFY2(expect(s, transferReply(status)), qPrintable(QString::number(step)));
        } else if (action < 8) {
            socks[s]->send(fileStartFrame(L, "runtime.db", 3, checksumOf("abc")), ReceiverAddress, ReceiverPort);
            // For the other sockets nothing is read here. An unwanted reply would surface at that
            // socket's next expect() or in the closing loop.
            if (open && s == peer)
                QVERIFY2(expect(s, fileStartReply), qPrintable(QString::number(step)));
        } else {
            socks[s]->send(transferEndFrame(L), ReceiverAddress, ReceiverPort);
            if (open && s == peer) {
                QVERIFY2(expect(s, endReply), qPrintable(QString::number(step)));
                // The transfer is over with its end, so the next request from any of the three may
                // open one.
                open = false;
                peer = -1;
            }
        }
    }
    // During an open transfer the other sockets' searches go unanswered, so it has to be closed
    // before the final round of searches.
    if (open) {
        socks[peer]->send(transferEndFrame(L), ReceiverAddress, ReceiverPort);
        QVERIFY(expect(peer, endReply));
    }
    // Nothing else came: each socket's next datagram answers its search.
    for (int s = 0; s < 3; ++s) {
        socks[s]->send(searchRequest(0x0A000002, 4637), ReceiverAddress, ReceiverPort);
        QByteArray got;
        do
            got = socks[s]->next().data();
        while (!got.isEmpty() && got == last[s]);
        QCOMPARE(got.left(2).toHex(), QByteArray("ffd1"));
    }
}

void tst_UdpTransferManager::receivedNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("folder");
    // A folder of this name already lies in Local, so the scene gets a number. The next row
    // differs in case alone and counts as a name of its own, which needs a file system that tells
    // case apart.
    QTest::newRow("Local") << QByteArray("Local") << "Local(1)";
    QTest::newRow("LOCAL") << QByteArray("LOCAL") << "LOCAL";
    // From here to the newline row the names are not taken over: the scene is called myProject,
    // and as that folder exists too it becomes myProject(1).
    QTest::newRow("Local.") << QByteArray("Local.") << "myProject(1)";
    QTest::newRow("..\\x") << QByteArray("..\\x") << "myProject(1)";
    QTest::newRow("a/b") << QByteArray("a/b") << "myProject(1)";
    QTest::newRow("..") << QByteArray("..") << "myProject(1)";
    QTest::newRow("empty") << QByteArray() << "myProject(1)";
    QTest::newRow("255 a") << QByteArray(255, 'a') << "myProject(1)";
    QTest::newRow("newline") << QByteArray("a\nb") << "myProject(1)";
    // The Demo folder prepared for this test lies beside Local, not in it, so the name is free and
    // stays without a number.
    QTest::newRow("Demo, the staging name") << QByteArray("Demo") << "Demo";
}

void tst_UdpTransferManager::receivedNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, folder);
    // Folders a careless receiver would write into, copy from or delete.
    const QString local = projects() + QStringLiteral("/Local");
    for (const QString& dir : {local + "/Local", local + "/myProject", projects() + "/Demo",
                               projects() + "/.incoming"})
        QVERIFY(QDir().mkpath(dir));
    for (const QString& file : {local + "/Local/runtime.db", local + "/myProject/runtime.db",
                                projects() + "/Demo/runtime.db", QDir::homePath() + "/.bashrc"}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The path is part of the content, so a file copied over another changes its digest.
        f.write("keep " + file.toUtf8());
    }
    // Taken after the folders and files above are made, so the comparison at the end covers them
    // as well.
    const QMap<QString, QByteArray> before = snapshot();

    openTransfer(name);
    // File names with a separator and the name .. are dropped without a reply. The transfer
    // survives them, as the ordinary file sent next is accepted.
    QVERIFY(unanswered(fileStartFrame(L, "../../.bashrc", 3, checksumOf("bad"))));
    QVERIFY(unanswered(fileStartFrame(L, "..", 3, checksumOf("bad"))));
    QVERIFY(unanswered(fileStartFrame(L, "a\\b", 3, checksumOf("bad"))));
    sendFile(QStringLiteral("runtime.db"), "new");
    endTransfer();
    const QString scene = local + QLatin1Char('/') + folder;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(scene).isDir(), 10000);

    QMap<QString, QByteArray> after = snapshot();
    // take() removes the new folder from the map and returns its entry; with the new file removed
    // too, what remains must equal the state before, so nothing else was created, changed or
    // deleted.
    QCOMPARE(after.take(scene), QByteArray("dir"));
    QCOMPARE(readFile(scene + "/runtime.db"), QByteArray("new"));
    after.remove(scene + QStringLiteral("/runtime.db"));
    QCOMPARE(after, before);
}

void tst_UdpTransferManager::lostLastDataPacket()
{
    // 2500 bytes make packets of 1024, 1024 and 452; packet 2 is the short last one.
    const QByteArray data = content(2500, 7);
    openTransfer("Demo");
    Reply r = exchange(fileStartFrame(L, "runtime.rcc", 2500, checksumOf(data)));
    QCOMPARE(r.status, quint8(0));
    for (int k = 0; k < 2; ++k)
        QCOMPARE(exchange(fileDataFrame(L, quint32(k), data.mid(k * 1024, 1024))).status, quint8(0));
    // Packet 2 is lost; the sender took a stale reply for it and ends the file.
    r = exchange(fileEndFrame(L));
    QCOMPARE(r.sub, quint8(FileEndSub));
    QCOMPARE(r.status, quint8(StatusOutOfOrder));
    // The reply names the first packet still missing, which tells the sender where to resume.
    QCOMPARE(r.packet, 2u);
    // The refused end has left the file open, so the missing packet is still accepted and the
    // second end succeeds.
    QCOMPARE(exchange(fileDataFrame(L, 2, data.mid(2048))).status, quint8(0));
    r = exchange(fileEndFrame(L));
    QCOMPARE(r.status, quint8(0));
    endTransfer();
    QTRY_COMPARE_WITH_TIMEOUT(readFile(projects() + QStringLiteral("/Local/Demo/runtime.rcc")), data, 10000);
}

void tst_UdpTransferManager::checksumMismatchFails()
{
    QSignalSpy failed(m_manager, &UdpTransferManager::signal_downloadFailed);
    openTransfer("Demo");
    // A sound file goes first, to show that one bad file discards the whole scene and not just
    // itself.
    sendFile(QStringLiteral("runtime.ini"), "good");
    // The checksum belongs to abd while abc is sent. The lengths agree, so nothing but the
    // checksum can give the difference away.
    QCOMPARE(exchange(fileStartFrame(L, "runtime.db", 3, checksumOf("abd"))).status, quint8(0));
    QCOMPARE(exchange(fileDataFrame(L, 0, "abc")).status, quint8(0));
    const Reply r = exchange(fileEndFrame(L));
    QCOMPARE(r.sub, quint8(FileEndSub));
    QCOMPARE(r.status, quint8(StatusFailed));
    endTransfer();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QCOMPARE(m_manager->processDialog()->label(), QStringLiteral("Receiving file failed!"));
    QCOMPARE(QDir(projects() + QStringLiteral("/Local")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(QDir(projects() + QStringLiteral("/.incoming")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void tst_UdpTransferManager::fileLargerThanAnySceneFileFails_data()
{
    QTest::addColumn<quint32>("announced");
    QTest::addColumn<int>("sent"); // data bytes sent after the start
    // 256 MiB is the most any way of bringing a scene keeps of a file.
    QTest::newRow("announced one byte past 256 MiB") << quint32(256 * 1024 * 1024 + 1) << 0;
    // This is the largest value the field can hold. Taken as a signed 32-bit number it would be -1
    // and slip under an upper limit.
    QTest::newRow("announced 4 GiB - 1") << quint32(0xFFFFFFFFu) << 0;
    // The third packet brings the sum to 3072, past 2048, and is the one refused. In the next row
    // the first packet is already one byte too long.
    QTest::newRow("more bytes than announced") << quint32(2048) << 3072;
    QTest::newRow("one byte more than announced") << quint32(1000) << 1001;
}

void tst_UdpTransferManager::fileLargerThanAnySceneFileFails()
{
    QFETCH(quint32, announced);
    QFETCH(int, sent);
    QSignalSpy failed(m_manager, &UdpTransferManager::signal_downloadFailed);
    const QByteArray data = content(sent, 3);
    openTransfer("Demo");
    sendFile(QStringLiteral("runtime.ini"), "good");
    Reply r = exchange(fileStartFrame(L, "runtime.rcc", announced, checksumOf(data)));
    QCOMPARE(r.sub, quint8(FileStart));
    // With nothing to send, the announced size alone has to be refused, in the reply to the start
    // and before a byte is taken.
    if (sent == 0) {
        QCOMPARE(r.status, quint8(StatusFailed));
    } else {
        QCOMPARE(r.status, quint8(0));
        quint8 last = 0;
        int k = 0;
        // Stops at the first refusal; k has then been raised past the refused packet and counts
        // the packets sent.
        for (; k * ChunkSize < data.size() && last == 0; ++k) {
            r = exchange(fileDataFrame(L, quint32(k), data.mid(k * ChunkSize, ChunkSize)));
            QCOMPARE(r.sub, quint8(FileData));
            last = r.status;
        }
        // Refused with the chunk that passes what was announced.
        QCOMPARE(last, quint8(StatusFailed));
        QCOMPARE(qint64(k) * ChunkSize >= qint64(announced), true);
    }
    // No file end is sent after the refusal; the transfer end alone has to settle the transfer as
    // failed.
    endTransfer();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QCOMPARE(QDir(projects() + QStringLiteral("/Local")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(QDir(projects() + QStringLiteral("/.incoming")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// Files of generated announced sizes and lengths, each in a transfer of
// its own: every reply is the one a model of the bound gives. A start past
// 256 MiB fails, a data frame that passes what the start announced fails,
// and only a file that came whole is kept.
void tst_UdpTransferManager::receivedBytesKeepToTheBoundOverGeneratedFiles()
{
    // A fixed seed keeps the forty cases the same on each run.
    QRandomGenerator random(4636);
    const qint64 bound = qint64(256) * 1024 * 1024;
    const int cases = 40;
    int kept = 0;
    for (int c = 0; c < cases; ++c) {
        const bool huge = random.bounded(4) == 0;
        // About one case in four lies past the bound, by up to 1 GiB, which still fits into 32
        // bits. The others stay below 4000 bytes, so they need a few packets at most.
        const quint32 announced = huge ? quint32(bound + 1 + random.bounded(1 << 30)) : quint32(random.bounded(4000));
        // As announced, short of it or past it.
        const int off = random.bounded(3) == 0 ? 0 : random.bounded(-1500, 1500);
        // Clamped at 0, since the offset may exceed the announced size: 500 announced with an
        // offset of -1500 sends nothing.
        const int sent = huge ? 0 : qMax(0, int(announced) + off);
        const QByteArray data = content(sent, c);
        QSignalSpy finished(m_manager, &UdpTransferManager::signal_downloadFinish);
        QSignalSpy failed(m_manager, &UdpTransferManager::signal_downloadFailed);
        const QByteArray project = "Gen" + QByteArray::number(c);
        openTransfer(project);
        // The checksum is taken over the bytes really sent, so a file of the wrong length is
        // refused for its length and not for its checksum.
        Reply r = exchange(fileStartFrame(L, "runtime.rcc", announced, checksumOf(data)));
        QCOMPARE(r.status, quint8(qint64(announced) > bound ? StatusFailed : 0));
        bool refused = r.status != 0;
        qint64 total = 0;
        for (int k = 0; !refused && k * ChunkSize < data.size(); ++k) {
            const QByteArray chunk = data.mid(k * ChunkSize, ChunkSize);
            // The sum includes the current packet before it is judged: with 1000 announced and
            // 1500 sent, the first packet of 1024 is already the refused one.
            total += chunk.size();
            r = exchange(fileDataFrame(L, quint32(k), chunk));
            QCOMPARE(r.status, quint8(total > qint64(announced) ? StatusFailed : 0));
            refused = r.status != 0;
        }
        const bool whole = !refused && sent == int(announced);
        if (!refused) {
            r = exchange(fileEndFrame(L));
            // Short of its length the file asks once for the missing frame.
            if (!whole && r.status == StatusOutOfOrder)
                r = exchange(fileEndFrame(L));
            // A short file first gets the out-of-order reply; the end sent again without the
            // missing packet then fails for good.
            QCOMPARE(r.status, quint8(whole ? 0 : StatusFailed));
        }
        // Closes each case, so the next one can open a transfer under its own project name.
        endTransfer();
        const QString folder = projects() + QStringLiteral("/Local/") + QString::fromLatin1(project);
        if (whole) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
            QCOMPARE(readFile(folder + QStringLiteral("/runtime.rcc")), data);
            ++kept;
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
            QVERIFY(!QFileInfo::exists(folder));
        }
    }
    qInfo("%d generated files, %d kept", cases, kept);
    // Makes sure the generated cases held both outcomes; a run with just one of them would prove
    // little.
    QVERIFY(kept > 0 && kept < cases);
}

void tst_UdpTransferManager::repeatedFileStart()
{
    openTransfer("Demo");
    const QByteArray data = content(3000, 3);
    const QByteArray start = fileStartFrame(L, "runtime.db", 3000, checksumOf(data));
    QCOMPARE(exchange(start).status, quint8(0));
    // Its reply was lost: the same start again is answered, the file kept.
    QCOMPARE(exchange(start).status, quint8(0));
    QCOMPARE(exchange(fileDataFrame(L, 0, data.left(1024))).status, quint8(0));
    // A different start replaces the file.
    QCOMPARE(exchange(fileStartFrame(L, "runtime.db", 2, checksumOf("xy"))).status, quint8(0));
    // Packet numbers begin again at 0 with the new start, although packet 0 of the replaced file
    // had been accepted.
    QCOMPARE(exchange(fileDataFrame(L, 0, "xy")).status, quint8(0));
    QCOMPARE(exchange(fileEndFrame(L)).status, quint8(0));
    // A file abandoned half way for another one is not published.
    QCOMPARE(exchange(fileStartFrame(L, "connect.ini", 3000, checksumOf(data))).status, quint8(0));
    QCOMPARE(exchange(fileDataFrame(L, 0, data.left(1024))).status, quint8(0));
    // The next start comes without an end for connect.ini, which drops that file but does not fail
    // the transfer.
    sendFile(QStringLiteral("runtime.rcc"), data);
    endTransfer();
    const QString scene = projects() + QStringLiteral("/Local/Demo");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(scene).isDir(), 10000);
    QCOMPARE(readFile(scene + QStringLiteral("/runtime.db")), QByteArray("xy"));
    QCOMPARE(readFile(scene + QStringLiteral("/runtime.rcc")), data);
    // connect.ini is absent from the list although its first packet was accepted.
    QCOMPARE(QDir(scene).entryList(QDir::Files), (QStringList{"runtime.db", "runtime.rcc"}));
}

void tst_UdpTransferManager::fullBuffersDelayTheReply()
{
    const int packets = 100;
    const QByteArray data = content(packets * 1024, 5);
    openTransfer("Demo");
    QCOMPARE(exchange(fileStartFrame(L, "runtime.db", quint32(data.size()), checksumOf(data))).status, quint8(0));
    WriteFileThread* writer = m_manager->server()->writer();
    // While held, the writer empties no buffer. 31 packets make 31744 bytes and 32 make 32768, so
    // each buffer is full after 32 packets and both are after 64.
    writer->setHeld(true);
    // Each buffer goes to disk once it holds more than 32767 bytes: packet 64
    // finds both waiting.
    for (int k = 0; k < 64; ++k)
        QCOMPARE(exchange(fileDataFrame(L, quint32(k), data.mid(k * 1024, 1024))).status, quint8(0));
    // Packet 64 finds no room and its reply is put off. Packet 65 and a repeat of 64 stay
    // unanswered too, while the searches sent behind them are answered: the server waits without
    // blocking its thread.
    QVERIFY(unanswered(fileDataFrame(L, 64, data.mid(64 * 1024, 1024))));
    QVERIFY(unanswered(fileDataFrame(L, 65, data.mid(65 * 1024, 1024))));
    QVERIFY(unanswered(fileDataFrame(L, 64, data.mid(64 * 1024, 1024))));
    writer->setHeld(false);
    // Once the writer runs again the put-off reply to packet 64 comes by itself, without a new
    // frame.
    Reply r = readReply();
    QCOMPARE(r.sub, quint8(FileData));
    QCOMPARE(r.status, quint8(0));
    // Packet 65 is sent again, as the one that arrived during the wait was not acknowledged.
    for (int k = 65; k < packets; ++k)
        QCOMPARE(exchange(fileDataFrame(L, quint32(k), data.mid(k * 1024, 1024))).status, quint8(0));
    QCOMPARE(exchange(fileEndFrame(L)).status, quint8(0));
    endTransfer();
    QTRY_COMPARE_WITH_TIMEOUT(readFile(projects() + QStringLiteral("/Local/Demo/runtime.db")), data, 10000);
}

void tst_UdpTransferManager::writerErrorFailsTransfer()
{
    QSignalSpy failed(m_manager, &UdpTransferManager::signal_downloadFailed);
    openTransfer("Demo");
    sendFile(QStringLiteral("runtime.ini"), "ok");
    // A folder where the file should go: the writer cannot open it.
    const QString incoming = projects() + QStringLiteral("/.incoming");
    // The name of the gathering folder is not known beforehand, so it is looked up; with one
    // transfer open there must be exactly one.
    const QStringList stages = QDir(incoming).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(stages.size(), 1);
    QVERIFY(QDir().mkpath(incoming + QLatin1Char('/') + stages.first() + QStringLiteral("/runtime.db")));
    // The status of this reply is left unchecked, because the file is opened by the writer and the
    // failure may become known later.
    m_peer->send(fileStartFrame(L, "runtime.db", 3, checksumOf("abc")), ReceiverAddress, ReceiverPort);
    Reply r = readReply();
    QCOMPARE(r.sub, quint8(FileStart));
    // The data frame or, at the latest, the file end learns of the failure.
    r = exchange(fileDataFrame(L, 0, "abc"));
    if (r.status == 0)
        r = exchange(fileEndFrame(L));
    QCOMPARE(r.status, quint8(StatusFailed));
    endTransfer();
    // The sound runtime.ini does not save the scene: nothing may appear in Local.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QCOMPARE(QDir(projects() + QStringLiteral("/Local")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void tst_UdpTransferManager::responseTimeouts()
{
    QSignalSpy timedOut(m_manager, &UdpTransferManager::signal_downloadTimeout);
    openTransfer("Demo");
    const QByteArray start = fileStartFrame(L, "runtime.db", 5, checksumOf("hello"));
    const Reply first = exchange(start);
    QCOMPARE(first.status, quint8(0));
    // The packet holds two bytes of five, so the file stays unfinished and the receiver goes on
    // waiting for the peer.
    QCOMPARE(exchange(fileDataFrame(L, 0, "he")).status, quint8(0));
    UdpTransferServer* server = m_manager->server();
    for (int i = 1; i <= 3; ++i) {
        // Triggers the timeout without waiting for it. The blocking connection runs the slot in
        // the server's thread and returns when it is done, so the repeated reply has been sent
        // before it is read.
        QVERIFY(QMetaObject::invokeMethod(server, "slot_responseTimeout", Qt::BlockingQueuedConnection));
        const Reply again = readReply();
        QCOMPARE(again.sub, quint8(FileData));
        QCOMPARE(again.status, quint8(0));
    }
    // The fourth timeout gives up instead of repeating once more.
    QVERIFY(QMetaObject::invokeMethod(server, "slot_responseTimeout", Qt::BlockingQueuedConnection));
    QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), 1, 10000);
    QCOMPARE(m_manager->processDialog()->label(), QStringLiteral("Receiving file timeout!"));
    QCOMPARE(QDir(projects() + QStringLiteral("/.incoming")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    // The transfer is closed: a file frame gets no answer, a new transfer opens.
    QVERIFY(unanswered(fileDataFrame(L, 1, "llo")));
    LanPeer other(OtherAddress);
    // Had the transfer still been open, this other sender would be refused as busy. It names
    // address and port 0, and the reply reaches it all the same.
    other.send(transferRequest(L, 0, 0, "Next"), ReceiverAddress, ReceiverPort);
    QCOMPARE(other.next().data().size(), LongPrefixSize + 8);
}

// The transfer end's reply tells the sender its scene is kept: the scene
// is in its folder by the time the reply arrives, and a scene that cannot
// be put there gets none.
// A reply the sender did not follow up is repeated, never before 3000 ms,
// and a busy answer to another sender leaves that schedule alone.
void tst_UdpTransferManager::repeatsNotBeforeTheirTime()
{
    // Port 0 because m_peer already holds a socket at this address; m_peer itself stays silent in
    // this test.
    StampedPeer peer(PeerAddress, 0);
    QVERIFY(peer.bound);
    StampedPeer::Datagram d;
    peer.send(transferRequest(L, PeerAddress.toIPv4Address(), 4637, "Demo"), ReceiverAddress, ReceiverPort);
    QVERIFY(peer.next(&d));
    QCOMPARE(d.data.mid(LongPrefixSize, 4).toHex(), QByteArray("ffd30000"));
    peer.send(fileStartFrame(L, "runtime.db", 5, checksumOf("hello")), ReceiverAddress, ReceiverPort);
    QVERIFY(peer.next(&d));
    const QByteArray reply = d.data;
    QCOMPARE(reply.mid(LongPrefixSize, 4).toHex(), QByteArray("ffd70100"));
    LanPeer other(OtherAddress);
    // The busy answer falls between the reply and its first repeat. If it took the place of the
    // kept reply or restarted the timer, the content or the interval checked below would be wrong.
    other.send(transferRequest(L, OtherAddress.toIPv4Address(), 4637, "Other"), ReceiverAddress, ReceiverPort);
    QCOMPARE(other.next().data().mid(LongPrefixSize, 4).toHex(), QByteArray("ffd30001"));
    // d still holds the reply to the file start, as the other socket was read through its own
    // object. Its stamp starts the first interval.
    qint64 last = d.stampNs;
    QVERIFY(last > 0);
    // The server's real timer runs here, so the two rounds take six seconds or more.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(peer.next(&d, 10000));
        QCOMPARE(d.data.toHex(), reply.toHex());
        QVERIFY2(d.stampNs - last >= 3000000000LL, qPrintable(QString::number(d.stampNs - last)));
        last = d.stampNs;
    }
}

void tst_UdpTransferManager::transferEndAnsweredOnceTheSceneIsKept()
{
    QSignalSpy failed(m_manager, &UdpTransferManager::signal_downloadFailed);
    const QString local = projects() + QStringLiteral("/Local");
    const QString scene = local + QStringLiteral("/Demo");
    openTransfer("Demo");
    sendFile(QStringLiteral("runtime.db"), "kept");
    endTransfer();
    // Checked without polling: once the reply to the transfer end has been read, the folder has to
    // be there.
    QVERIFY(QFileInfo(scene).isDir());
    QCOMPARE(readFile(scene + QStringLiteral("/runtime.db")), QByteArray("kept"));

    // A file where the scenes' folder should be: no scene can be put there.
    QVERIFY(QDir(local).removeRecursively());
    {
        QFile blocker(local);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    openTransfer("Demo");
    sendFile(QStringLiteral("runtime.db"), "lost");
    // The files themselves were accepted; only the move into Local is impossible, and the sender
    // learns of it by getting no reply to its transfer end.
    QVERIFY(unanswered(transferEndFrame(L)));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    // The receiver has not removed the file that stands in its way.
    QVERIFY(QFileInfo(local).isFile());
}

// A reception cut off by a kill leaves its folder in the receiving folder;
// the next receiver to start removes it and nothing else.
void tst_UdpTransferManager::leftReceptionsRemovedAtStart()
{
    // The running receiver has to go first: it holds the port, and one that starts beside it gets
    // port 0 and leaves the folder alone.
    delete m_manager;
    m_manager = nullptr;
    const QString incoming = projects() + QStringLiteral("/.incoming");
    const QString kept = projects() + QStringLiteral("/Local/Kept");
    // The second reception has a folder inside it, so the removal must reach below the first
    // level. The Kept scene lies outside .incoming and must survive.
    for (const QString& dir : {incoming + "/k3j9x0", incoming + "/k3j9x1/sub", kept})
        QVERIFY(QDir().mkpath(dir));
    // The file stray lies directly in .incoming, outside a reception's folder, and has to go as
    // well.
    for (const QString& file : {incoming + "/k3j9x0/runtime.db", incoming + "/k3j9x1/sub/runtime.rcc",
                                incoming + "/stray", kept + "/runtime.db"}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    m_manager = new UdpTransferManager(nullptr, ReceiverAddress);
    // A new manager starts with its default, so the delay is switched off again as in init().
    m_manager->setEndTextMs(0);
    QCOMPARE(m_manager->serverPort(), ReceiverPort);
    QCOMPARE(QDir(incoming).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(readFile(kept + QStringLiteral("/runtime.db")), QByteArray("half"));

    // A receiver that finds the port taken is not the one that owns the
    // folder: the running reception keeps its files.
    openTransfer("Demo");
    QCOMPARE(exchange(fileStartFrame(L, "runtime.db", 4, checksumOf("abcd"))).status, quint8(0));
    QCOMPARE(QDir(incoming).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    {
        // The block ends the second receiver's life before the check below, so both its start and
        // its shutdown are shown to leave the running reception alone.
        UdpTransferManager second(nullptr, ReceiverAddress);
        QCOMPARE(second.serverPort(), quint16(0));
    }
    QCOMPARE(QDir(incoming).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // The data is accepted and the file completed, so the folder was not just present but still in
    // use.
    QCOMPARE(exchange(fileDataFrame(L, 0, "abcd")).status, quint8(0));
    QCOMPARE(exchange(fileEndFrame(L)).status, quint8(0));
    endTransfer();
    QCOMPARE(readFile(projects() + QStringLiteral("/Local/Demo/runtime.db")), QByteArray("abcd"));
}

void tst_UdpTransferManager::secondManagerGetsPortZero()
{
    UdpTransferManager second(nullptr, ReceiverAddress);
    // The port is not shared between the two. This manager stays alive through the loop below,
    // which would show datagrams going astray to it.
    QCOMPARE(second.serverPort(), quint16(0));
    // The first one still gets every datagram.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(exchange(searchRequest(1, 2)).code, quint16(SearchReply));
}

void tst_UdpTransferManager::outsidePeerSocat()
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    // The test needs an external program and is skipped where that is missing, rather than failed.
    if (socat.isEmpty())
        QSKIP("socat is not installed");
    // socat as an outside sender on 127.0.0.149:4637, printing what comes back.
    QProcess peer;
    peer.start(socat, {"STDIO", "UDP4-DATAGRAM:127.0.0.138:4636,bind=127.0.0.149:4637"});
    QVERIFY(peer.waitForStarted(10000));
    // The search is written out byte by byte, so it does not depend on the frame builders the
    // other tests use.
    peer.write(QByteArray::fromHex("ffd0c0a80107121d"));
    // The least a complete reply can hold: 15 bytes up to and including the length of the name,
    // one length byte for the version and its five characters. Waiting for fewer could read half
    // an answer.
    QVERIFY(QTest::qWaitFor([&] { return peer.bytesAvailable() >= 15 + 1 + 5; }, 10000));
    const QByteArray reply = peer.readAll();
    // Ended only after its output has been read, then waited for, so the process has stopped
    // before its object is destroyed.
    peer.kill();
    peer.waitForFinished(10000);
    QCOMPARE(reply.left(2).toHex(), QByteArray("ffd1"));
    QCOMPARE(reply.mid(2, 4).toHex(), QByteArray("7f00008a"));
    // The port is sent low byte first: 1c 12 is 0x121c, or 4636.
    QCOMPARE(reply.mid(6, 2).toHex(), QByteArray("1c12"));
    SearchReplyInfo info;
    QVERIFY(parseSearchReply(reply, &info));
    QCOMPARE(info.version, QStringLiteral("M1.01"));
    // Byte 14 gives the length of the device name. Adding it to the fixed parts must give the
    // exact size, so nothing follows the version.
    QCOMPARE(reply.size(), 15 + reply.at(14) + 1 + 5);
}

QTEST_MAIN(tst_UdpTransferManager)
#include "tst_UdpTransferManager.moc"
