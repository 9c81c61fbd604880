// The "Send Files" dialog against the stand-in panel, a raw device and the
// client's own receiving service, all on loopback.
#include "EntryUtils.h"
#include "LanPanelStandin.h"
#include "LanPeer.h"
#include "StampedPeer.h"
#include "LanTransferProtocol.h"
#include "UdpTransferClientDlg.h"
#include "UdpTransferManager.h"
#include "UserSight.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace LanTransfer;

namespace {

// Panel, device and receiver use the same ReceiverPort, so they have loopback addresses of their
// own; the sender's differs too, which lets a reply be told from a request by where it came from.
const QHostAddress SenderAddress(QStringLiteral("127.0.0.141"));
const QHostAddress PanelAddress(QStringLiteral("127.0.0.142"));
const QHostAddress DeviceAddress(QStringLiteral("127.0.0.143"));
const QHostAddress ReceiverAddress(QStringLiteral("127.0.0.144"));

// Multiplying by 31 alone repeats after 256 bytes and would make 1024-byte packets identical;
// mixing in i >> 8 tells them apart. With seed 1, byte 0 is 7 and byte 1024 is 7 ^ 4 = 3, so
// swapped packets show up in a comparison.
QByteArray content(int size, int seed)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 31 + seed * 7) ^ (i >> 8));
    return out;
}

// The file is closed when f goes out of scope, so its bytes are on disk before the dialog opens
// it. A failed open marks the test as failed but returns from this helper alone.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that was not written from comparing equal to an expected empty
    // one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Gives the value a file start frame carries beside the size: the CRC over the whole file, passed
// through fileChecksum.
quint16 checksumOf(const QByteArray& data)
{
    return fileChecksum(crc16Modbus(data));
}

} // namespace

// Tests follow one course: write files into m_scene, set up the other end, build a dialog with
// makeDialog, search, pick the row and send. What left the dialog is judged at the other end, its
// outcome by the status label and by transferIdle.
class tst_UdpTransferClientDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesInBothDialects_data();
    void framesInBothDialects();
    void busyDeviceRefused();
    void unansweredRequestTimesOut();
    void errorStatusStops();
    void unopenableFileStops();
    void droppedDataFrameRepeated();
    void repeatsNotBeforeTheirTime();
    void scenesReachTheReceiver();
    void portInUse();

private:
    // The caller owns the returned dialog, which has no parent; the tests hold it in a
    // QScopedPointer so its socket is released at the end of the test.
    UdpTransferClientDlg* makeDialog(const QHostAddress& searchTarget, int pacing = 0);
    void searchAndSend(UdpTransferClientDlg* dlg, int expectedRows = 1);

    QString m_scene;
};

void tst_UdpTransferClientDlg::init()
{
    // Both folders are deleted from the home folder before each test, so the run needs a home
    // whose Documents and panel folders may be lost. Without this, scenes left by one test would
    // change the numbered names another expects.
    const QString projects = QDir::homePath() + QStringLiteral("/Documents/Projects");
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QDir(QDir::homePath() + QStringLiteral("/panel")).removeRecursively();
    m_scene = projects + QStringLiteral("/Local/Demo");
    QVERIFY(QDir().mkpath(m_scene));
}

void tst_UdpTransferClientDlg::cleanup() {}

UdpTransferClientDlg* tst_UdpTransferClientDlg::makeDialog(const QHostAddress& searchTarget, int pacing)
{
    // Local port 0 lets the system pick a free one; a test that needs the number asks boundPort()
    // afterwards.
    auto* dlg = new UdpTransferClientDlg(m_scene, nullptr, SenderAddress, searchTarget, 0, ReceiverPort);
    // Replaces the machine's network interfaces by one entry. The prefix of 8 puts the loopback
    // addresses used here into one subnet, so the result does not depend on the host's network.
    // The lambda is called on the spot to fill the list.
    dlg->setLocalAddressEntries({[] {
        QNetworkAddressEntry e;
        e.setIp(SenderAddress);
        e.setPrefixLength(8);
        return e;
    }()});
    dlg->setPacing(pacing);
    // On screen, as the management page's exec() shows it.
    dlg->show();
    return dlg;
}

void tst_UdpTransferClientDlg::searchAndSend(UdpTransferClientDlg* dlg, int expectedRows)
{
    USER_CLICK(dlg->searchButton());
    // Replies arrive through the event loop, so the row has to be awaited before it can be
    // selected; sending relies on that selection.
    QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), expectedRows, 10000);
    dlg->deviceTable()->selectRow(0);
    USER_CLICK(dlg->sendButton());
}

void tst_UdpTransferClientDlg::framesInBothDialects_data()
{
    // The enum travels as an int, which QVariant and QFETCH handle without registering a type, and
    // is cast back in the test.
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("1.01") << int(LanPanelStandin::Version::Short) << "1.01" << true;
    // A reply without version byte is listed as 1.01B but spoken to in the short dialect, like
    // 1.01.
    QTest::newRow("no version byte") << int(LanPanelStandin::Version::None) << "1.01B" << true;
    QTest::newRow("M1.01") << int(LanPanelStandin::Version::Long) << "M1.01" << false;
}

void tst_UdpTransferClientDlg::framesInBothDialects()
{
    QFETCH(int, version);
    QFETCH(QString, shown);
    QFETCH(bool, isShort);
    const Dialect dialect = isShort ? Dialect::Short : Dialect::Long;
    const QByteArray ini = "abc";
    // 2500 bytes make packets of 1024, 1024 and 452, so full packets and a short last one are both
    // covered.
    const QByteArray rcc = content(2500, 1);
    writeFile(m_scene + "/runtime.ini", ini);
    writeFile(m_scene + "/runtime.rcc", rcc);
    const QString folder = QDir::homePath() + QStringLiteral("/panel");
    // The panel has to be bound before the dialog searches: UDP does not hold a datagram for a
    // port that nobody has opened yet.
    LanPanelStandin panel(PanelAddress, ReceiverPort, LanPanelStandin::Version(version), folder);
    QVERIFY(panel.isListening());
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(PanelAddress, 15));
    QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
    searchAndSend(dlg.data());
    QCOMPARE(dlg->deviceTable()->item(0, 0)->text(), QStringLiteral("Panel"));
    QCOMPARE(dlg->deviceTable()->item(0, 1)->text(), QStringLiteral("02-00-C0-FF-EE-01"));
    QCOMPARE(dlg->deviceTable()->item(0, 2)->text(), PanelAddress.toString());
    QCOMPARE(dlg->deviceTable()->item(0, 3)->text(), shown);
    // Checked straight after the click, while the transfer is still running; the button comes back
    // with transferIdle.
    QVERIFY(!dlg->sendButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 20000);
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Sending finished!"));
    QVERIFY(dlg->sendButton()->isEnabled());

    const quint32 me = SenderAddress.toIPv4Address();
    // The requests carry the sender's port, which the system chose, so the expected frames can be
    // built only after the dialog has bound.
    const quint16 port = dlg->boundPort();
    // The whole conversation in order. A transfer request precedes each of the two files, while
    // one transfer end closes them both. Packet numbers start again at 0 for the second file.
    const QList<QByteArray> expected = {
        searchRequest(me, port),
        transferRequest(dialect, me, port, "Demo"),
        fileStartFrame(dialect, "runtime.ini", 3, checksumOf(ini)),
        fileDataFrame(dialect, 0, ini),
        fileEndFrame(dialect),
        transferRequest(dialect, me, port, "Demo"),
        fileStartFrame(dialect, "runtime.rcc", 2500, checksumOf(rcc)),
        fileDataFrame(dialect, 0, rcc.mid(0, 1024)),
        fileDataFrame(dialect, 1, rcc.mid(1024, 1024)),
        fileDataFrame(dialect, 2, rcc.mid(2048)),
        fileEndFrame(dialect),
        transferEndFrame(dialect),
    };
    // The count is compared first, so a short conversation fails here and the loop below does not
    // index past its end. Hex makes a differing frame readable in the log.
    QCOMPARE(panel.frames.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(panel.frames[i].toHex(), expected[i].toHex());
    QCOMPARE(panel.projectName, QStringLiteral("Demo"));
    QCOMPARE(readFile(folder + "/runtime.ini"), ini);
    QCOMPARE(readFile(folder + "/runtime.rcc"), rcc);
}

void tst_UdpTransferClientDlg::busyDeviceRefused()
{
    writeFile(m_scene + "/runtime.db", "x");
    LanPeer device(DeviceAddress, ReceiverPort);
    QVERIFY(device.bound);
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(DeviceAddress));
    USER_CLICK(dlg->searchButton());
    // The dialog's own address and port are taken from the search datagram, since its port is not
    // fixed.
    const QNetworkDatagram search = device.next();
    QCOMPARE(search.data().left(2), QByteArray::fromHex("ffd0"));
    device.send(searchReply(0, ReceiverPort, QByteArray(6, '\1'), "Busy one", BusyVersion),
                search.senderAddress(), quint16(search.senderPort()));
    // The same answer twice lists the device once.
    device.send(searchReply(0, ReceiverPort, QByteArray(6, '\1'), "Busy one", BusyVersion),
                search.senderAddress(), quint16(search.senderPort()));
    QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), 1, 10000);
    // Loopback delivers at once: the second answer is waiting by now.
    dlg->slot_ProcessPendingDatagram();
    dlg->deviceTable()->selectRow(0);
    USER_CLICK(dlg->sendButton());
    QCOMPARE(dlg->statusLabel()->text(),
             QStringLiteral("The receiver is busy, please retry searching after a minitue."));
    QVERIFY(dlg->sendButton()->isEnabled());
    QCOMPARE(dlg->deviceTable()->rowCount(), 1);
    // No transfer request reached the device: the busy mark from the search reply alone is enough
    // for the dialog to refuse.
    QVERIFY(!device.hasPending());
}

// Walks through the timeouts by hand. One unanswered request leads to a transfer end, that end is
// repeated three times, and the fifth timeout closes the matter with a single transferIdle.
void tst_UdpTransferClientDlg::unansweredRequestTimesOut()
{
    writeFile(m_scene + "/runtime.db", "x");
    LanPeer device(DeviceAddress, ReceiverPort);
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(DeviceAddress));
    QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
    USER_CLICK(dlg->searchButton());
    const QNetworkDatagram search = device.next();
    // A reply without version byte: short dialect.
    device.send(QByteArray::fromHex("ffd1 00000000 1c12 000000000000 00"), search.senderAddress(),
                quint16(search.senderPort()));
    QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), 1, 10000);
    dlg->deviceTable()->selectRow(0);
    USER_CLICK(dlg->sendButton());
    const QByteArray request = device.next().data();
    // In the short dialect the prefix takes eight bytes and begins with the frame's code; the body
    // after it opens with the same code.
    QCOMPARE(request.left(8).toHex(), QByteArray("ffd2000000000000"));
    QCOMPARE(request.mid(8, 2).toHex(), QByteArray("ffd2"));

    // Invoking the slot by name spares the real waiting time. Dialog and test share a thread, so
    // the call is direct and label and frames can be checked on the next line.
    QVERIFY(QMetaObject::invokeMethod(dlg.data(), "slot_responseTimeout"));
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Time out!Maybe the device's app does not start."));
    // The request itself is not repeated here: the next datagram after its timeout is already the
    // transfer end.
    QCOMPARE(device.next().data().toHex(), transferEndFrame(Dialect::Short).toHex());
    QVERIFY(!device.hasPending());
    QVERIFY(dlg->sendButton()->isEnabled());
    // The transfer end is repeated three times, then given up.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(QMetaObject::invokeMethod(dlg.data(), "slot_responseTimeout"));
        QCOMPARE(device.next().data().toHex(), transferEndFrame(Dialect::Short).toHex());
    }
    QVERIFY(QMetaObject::invokeMethod(dlg.data(), "slot_responseTimeout"));
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Time out!"));
    // The earlier timeouts must not have signalled, although the send button was usable again
    // after the first one.
    QCOMPARE(idle.count(), 1);
    QVERIFY(!device.hasPending());
}

void tst_UdpTransferClientDlg::errorStatusStops()
{
    // 3000 bytes need packets 0 to 2. The error comes on packet 1, so packet 2 and the whole of
    // runtime.ini must stay unsent.
    writeFile(m_scene + "/runtime.db", content(3000, 2));
    writeFile(m_scene + "/runtime.ini", "later");
    LanPanelStandin panel(PanelAddress, ReceiverPort, LanPanelStandin::Version::Long,
                          QDir::homePath() + QStringLiteral("/panel"));
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(PanelAddress));
    QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
    USER_CLICK(dlg->searchButton());
    QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), 1, 10000);
    // File frames from now: file start, packet 0, packet 1 -> status 1.
    QVERIFY(panel.control(QStringLiteral("status 3 1")));
    dlg->deviceTable()->selectRow(0);
    USER_CLICK(dlg->sendButton());
    QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 10000);
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Sending runtime.db failed!"));
    QVERIFY(dlg->sendButton()->isEnabled());
    // The dialog still closes the transfer after the error, which frees the panel for another
    // sender.
    QCOMPARE(panel.transferEnds, 1);
    QCOMPARE(panel.frames.size(), 6); // search, request, start, 0, 1, transfer end
}

// The failure shows after the transfer request was answered, so the dialog has to close a transfer
// it has already opened, and runtime.ini is not tried.
void tst_UdpTransferClientDlg::unopenableFileStops()
{
    QVERIFY(QDir().mkpath(m_scene + "/runtime.db")); // exists, cannot be read as a file
    writeFile(m_scene + "/runtime.ini", "later");
    LanPanelStandin panel(PanelAddress, ReceiverPort, LanPanelStandin::Version::Long,
                          QDir::homePath() + QStringLiteral("/panel"));
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(PanelAddress));
    QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
    searchAndSend(dlg.data());
    QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 10000);
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Sending runtime.db failed!"));
    QVERIFY(dlg->sendButton()->isEnabled());
    QCOMPARE(panel.transferEnds, 1);
    QCOMPARE(panel.frames.size(), 3); // search, request, transfer end
}

void tst_UdpTransferClientDlg::droppedDataFrameRepeated()
{
    // 5000 bytes make five packets, so three more follow the lost one and must land at their
    // proper places.
    const QByteArray db = content(5000, 3);
    writeFile(m_scene + "/runtime.db", db);
    const QString folder = QDir::homePath() + QStringLiteral("/panel");
    LanPanelStandin panel(PanelAddress, ReceiverPort, LanPanelStandin::Version::Short, folder);
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(PanelAddress));
    QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
    USER_CLICK(dlg->searchButton());
    // The panel counts datagrams from the moment the drop is set, so the search has to be over by
    // then or it would use up one of the four.
    QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), 1, 10000);
    // request, start, packet 0, packet 1 (lost)
    panel.dropDatagram(4);
    dlg->deviceTable()->selectRow(0);
    USER_CLICK(dlg->sendButton());
    // The timeout is triggered only once the frame is known to be lost; sooner, it could hit a
    // frame whose reply is still on its way.
    QTRY_COMPARE_WITH_TIMEOUT(panel.dropped, 1, 10000);
    QVERIFY(QMetaObject::invokeMethod(dlg.data(), "slot_responseTimeout"));
    QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 10000);
    QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Sending finished!"));
    QCOMPARE(readFile(folder + "/runtime.db"), db);
}

// An unanswered frame is sent again no earlier than 3000 ms after it
// went out, by the kernel's arrival times at the device.
void tst_UdpTransferClientDlg::repeatsNotBeforeTheirTime()
{
    // One packet is enough here. The dialog's own timer runs in this test, so the three repeats
    // take at least nine seconds.
    writeFile(m_scene + "/runtime.db", content(100, 4));
    StampedPeer device(DeviceAddress, ReceiverPort);
    QVERIFY(device.bound);
    QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(DeviceAddress));
    StampedPeer::Datagram d;
    USER_CLICK(dlg->searchButton());
    QVERIFY(device.takeWithin(&d));
    QCOMPARE(d.data.left(2).toHex(), QByteArray("ffd0"));
    device.send(searchReply(0, ReceiverPort, QByteArray(6, '\1'), "Device", ReceiverVersion), d.sender, d.senderPort);
    QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), 1, 10000);
    dlg->deviceTable()->selectRow(0);
    USER_CLICK(dlg->sendButton());
    QVERIFY(device.takeWithin(&d));
    // This device answered with ReceiverVersion, so the dialog uses the long dialect and the code
    // is read behind LongPrefixSize bytes.
    QCOMPARE(d.data.mid(LongPrefixSize, 2).toHex(), QByteArray("ffd2"));
    // The reply is built from the request just received; the dialog moves to the next frame when
    // it arrives.
    device.send(replyFrame(d.data, transferReplyBody(StatusDone)), d.sender, d.senderPort);
    QVERIFY(device.takeWithin(&d));
    QCOMPARE(d.data.mid(LongPrefixSize, 3).toHex(), QByteArray("ffd601"));
    device.send(replyFrame(d.data, fileReplyBody(FileStart, StatusDone)), d.sender, d.senderPort);
    // Packet 0 stays unanswered: it comes three more times.
    QVERIFY(device.takeWithin(&d));
    const QByteArray packet0 = d.data;
    // Byte three is the sub-function: 01 was the file start, 02 is file data.
    QCOMPARE(packet0.mid(LongPrefixSize, 3).toHex(), QByteArray("ffd602"));
    qint64 last = d.stampNs;
    // A peer without arrival stamps would leave 0 here and make the first interval look long
    // enough by itself.
    QVERIFY(last > 0);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(device.takeWithin(&d));
        QCOMPARE(d.data.toHex(), packet0.toHex());
        QVERIFY2(d.stampNs - last >= 3000000000LL, qPrintable(QString::number(d.stampNs - last)));
        // Intervals are taken between neighbours, so one early repeat cannot hide behind a late
        // one before it.
        last = d.stampNs;
    }
}

void tst_UdpTransferClientDlg::scenesReachTheReceiver()
{
    const QStringList names = {"runtime.db", "runtime.ini", "runtime.rcc", "version.ini", "connect.ini"};
    // entryList() returns names in order, so the expected list is sorted to match.
    QStringList sortedNames = names;
    sortedNames.sort();
    // The sizes are 7, 1007, 4007, 9007 and 16007 bytes, from less than one packet to sixteen.
    for (int i = 0; i < names.size(); ++i)
        writeFile(m_scene + "/" + names[i], content(1000 * i * i + 7, i));
    // Not among the names the dialog sends, so it must be absent from the published folder.
    writeFile(m_scene + "/notes.txt", "stays home");
    // One receiver serves both rounds, which shows that it is ready for a new transfer after the
    // first.
    UdpTransferManager manager(nullptr, ReceiverAddress);
    QCOMPARE(manager.serverPort(), ReceiverPort);
    const QString local = QDir::homePath() + QStringLiteral("/Documents/Projects/Local/");
    for (const QString& published : {QStringLiteral("Demo(1)"), QStringLiteral("Demo(2)")}) {
        QScopedPointer<UdpTransferClientDlg> dlg(makeDialog(ReceiverAddress));
        QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
        QSignalSpy finished(&manager, &UdpTransferManager::signal_downloadFinish);
        searchAndSend(dlg.data());
        QCOMPARE(dlg->deviceTable()->item(0, 3)->text(), QStringLiteral("M1.01"));
        QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 20000);
        QCOMPARE(dlg->statusLabel()->text(), QStringLiteral("Sending finished!"));
        // wait() needs a signal that arrives after this call, so it relies on the receiver
        // announcing its end later than the sender's transferIdle.
        QVERIFY(finished.wait(10000));
        // The scene sent is itself "Local/Demo", so copies get numbers.
        QCOMPARE(QDir(local + published).entryList(QDir::Files), sortedNames);
        for (const QString& name : names)
            QCOMPARE(readFile(local + published + "/" + name), readFile(m_scene + "/" + name));
    }
}

void tst_UdpTransferClientDlg::portInUse()
{
    // The holder takes a free port first and the dialog is then told to use the same one at the
    // same address; boundPort() reports the failure as 0.
    LanPeer holder(SenderAddress, 0);
    UdpTransferClientDlg dlg(m_scene, nullptr, SenderAddress, PanelAddress, holder.socket.localPort());
    QCOMPARE(dlg.boundPort(), quint16(0));
}

QTEST_MAIN(tst_UdpTransferClientDlg)
#include "tst_UdpTransferClientDlg.moc"
