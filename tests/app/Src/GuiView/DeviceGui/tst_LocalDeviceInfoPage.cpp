#include "../PanelAnswerer.h"
#include "FullBacklogListener.h"
#include "GatewayModuleStandinProcess.h"
#include "HandleButton.h"
#include "HintMsgPage.h"
#include "ListWidget.h"
#include "LocalDeviceInfoPage.h"
#include "NavigationBar.h"
#include "SecretStore.h"
#include "StallVerdict.h"
#include "StallWatch.h"
#include "editButton.h"
#include "myBoxButton.h"
#include "switchButton.h"
#include "UserSight.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolButton>
#include <QValidator>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

// QTRY_* look at their condition every 50 ms, while the module here answers
// in a few: these look after every turn of the event loop instead, and
// fail the same way.
#define SOON_VERIFY_WITH_TIMEOUT(expr, ms) QVERIFY2(QTest::qWaitFor([&] { return bool(expr); }, ms), #expr)
#define SOON_VERIFY(expr) SOON_VERIFY_WITH_TIMEOUT(expr, 5000)
// The result of the wait is dropped because QCOMPARE looks once more and, after a time-out, prints
// both values. The arguments are evaluated many times, so they must bear repetition. A failing
// QCOMPARE returns from the enclosing function, which therefore has to return void.
#define SOON_COMPARE_WITH_TIMEOUT(actual, expected, ms)                                    \
    do {                                                                                   \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, ms));    \
        QCOMPARE(actual, expected);                                                        \
    } while (false)
#define SOON_COMPARE(actual, expected) SOON_COMPARE_WITH_TIMEOUT(actual, expected, 5000)

// Addresses of this test: a recording listener on 127.0.25.10, nothing at
// all on 127.0.25.11, the module stand-in on 127.0.25.20.
namespace {
const char* const kRecorder = "127.0.25.10";
const char* const kNobody = "127.0.25.11";
const char* const kModule = "127.0.25.20";

// Spells a message head out in hex, independently of LocalDeviceInfoPage::message(). The type is
// in the first byte and the payload length in the last four of the eight, low byte first:
// 0500000008000000 is type 5 with 8 bytes to follow. The length is not computed, so the caller
// keeps it in step with the payload, or gets it wrong on purpose as brokenStream_data() does.
QByteArray msg(const char* headHex, const QByteArray& payload = QByteArray())
{
    return QByteArray::fromHex(headHex) + payload;
}

// A page opened on the recording listener, with the connection it made.
struct RecordedPage
{
    // Members are destroyed in reverse order, so the page goes before the server. The socket
    // belongs to the server and must not be deleted by a test.
    QTcpServer recorder;
    std::unique_ptr<LocalDeviceInfoPage> page;
    QTcpSocket* socket = nullptr;

    // A failed check leaves the socket null.
    explicit RecordedPage(bool shown)
    {
        // A failing check here leaves only the constructor, and the test function would carry on;
        // that is why the tests check the socket before using it.
        QVERIFY(recorder.listen(QHostAddress(kRecorder), 0));
        // The port has to be set before the page is built, because the page connects without being
        // shown.
        LocalDeviceInfoPage::setModulePort(recorder.serverPort());
        page = std::make_unique<LocalDeviceInfoPage>(QHostAddress(kRecorder), nullptr);
        if (shown)
            page->show();
        SOON_VERIFY(recorder.hasPendingConnections());
        socket = recorder.nextPendingConnection();
    }
};

// Takes over the process's standard output and its log messages for as
// long as it lives: the page's traces belong in the log, never on the
// standard output.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        // The text is static, so what an earlier capture collected must be cleared. It also means
        // that two captures cannot run at the same time.
        logged().clear();
        m_previous = qInstallMessageHandler(collect);
        m_file.open();
        // Text still in the stdio buffer would otherwise reach the file later and look as if it
        // had been printed during the capture.
        std::fflush(stdout);
        // Keeps a copy of the real standard output for stop(). Redirecting descriptor 1 itself
        // also catches output that does not go through the stdio buffer.
        m_saved = dup(1);
        dup2(m_file.handle(), 1);
    }
    ~StdoutCapture() { stop(); }
    // What was logged meanwhile.
    QByteArray stop()
    {
        // A saved descriptor of 0 or more means the capture is still running. The first stop()
        // resets it to -1, so a later call, the destructor's included, just returns the log again.
        if (m_saved >= 0) {
            // Pushes the rest of the captured text into the file while descriptor 1 still points
            // there.
            std::fflush(stdout);
            dup2(m_saved, 1);
            close(m_saved);
            m_saved = -1;
            // The file is opened a second time because m_file's descriptor shares its position
            // with the redirected output and stands at the end of what was written.
            QFile f(m_file.fileName());
            f.open(QIODevice::ReadOnly);
            m_printed = f.readAll();
            qInstallMessageHandler(m_previous);
        }
        return logged();
    }
    // What reached the standard output.
    const QByteArray& printed() const { return m_printed; }

private:
    // A message handler is a plain function without an object, so the text it collects has to be
    // reachable statically.
    static QByteArray& logged()
    {
        static QByteArray text;
        return text;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        logged() += message.toUtf8() + '\n';
    }

    QTemporaryFile m_file;
    int m_saved = -1;
    QByteArray m_printed;
    QtMessageHandler m_previous = nullptr;
};

// Splits at the spaces first and decodes afterwards, so an encoded space stays inside its entry:
// "set%20SSID1%20a commit" gives "set SSID1 a" and "commit".
QStringList decoded(const QString& rest)
{
    QStringList lines;
    for (const QString& part : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        lines << QUrl::fromPercentEncoding(part.toLatin1());
    return lines;
}

// With this variable set, a secret store that does not work is a failure in joinNetwork(); without
// it, the test checks the page's behaviour without a store.
bool storeRequired()
{
    return qEnvironmentVariableIsSet("ORVO_REQUIRE_SECRET_STORE");
}

// The parser never takes the first line for a record, so without this header a scan would lose its
// first network.
const char* const kScanHeader = "Ch  SSID                             BSSID               Security               Siganl(%)W-Mode  ExtCH  NT WPS DPID\n";
} // namespace

class tst_LocalDeviceInfoPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingRequests();
    void passwordRequestBytes();
    void passwordReset();
    void bytesRecordedBySocat();
    void passwordResetWithoutConnection();
    void droppedConnectDoesNotStallThePage();
    void framing_data();
    void framing();
    void brokenStream_data();
    void brokenStream();
    void parseScan_data();
    void parseScan();
    void scanList();
    void joinNetwork();
    void tabWrites_data();
    void tabWrites();
    void refusedInput_data();
    void refusedInput();
    void passwordChange();
    void lateReadingsGreyRows();
    void stationModeRows();
    void wlanRowsTakePrintableLatin1_data();
    void wlanRowsTakePrintableLatin1();
    void wifiPasswordKey_data();
    void wifiPasswordKey();
    void moduleTextsShownPlain();
    void noSecretInTraces();
    void replyTracesGoToTheLog();
    void tabGrabs();
    void clickedFieldShowsTheKeyboard_data();
    void clickedFieldShowsTheKeyboard();

private:
    LocalDeviceInfoPage* openOnModule();
    void setScan(const QByteArray& lines);
    QStringList received();

    // One process serves the whole suite, while m_page lives for one test. A page is destroyed
    // before the module, both in cleanup() and by the order of these members.
    std::unique_ptr<GatewayModuleStandinProcess> m_module;
    std::unique_ptr<LocalDeviceInfoPage> m_page;
    QTemporaryDir m_dir;
};

void tst_LocalDeviceInfoPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // One module for the whole suite, back to its factory state before each
    // test: starting a process per data row cost most of the suite's time.
    m_module.reset(new GatewayModuleStandinProcess);
    // Port 0 leaves the choice to the system; init() hands the port that was chosen to the page.
    QVERIFY2(m_module->start(kModule, 0, {"--search-port", "0", "--plc-port", "0"}),
             qPrintable(m_module->errorString()));
}

void tst_LocalDeviceInfoPage::init()
{
    // The page stores the joined network's name and parameters here, and they must not reach the
    // next test.
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).clear();
    // A null string from ok() counts as a refused command. An empty one is a valid answer, so
    // these checks use isNull() and not isEmpty().
    QVERIFY(!m_module->ok(QStringLiteral("reset")).isNull());
    LocalDeviceInfoPage::setModulePort(m_module->port());
}

void tst_LocalDeviceInfoPage::cleanup()
{
    m_page.reset();
    LocalDeviceInfoPage::setStartUpDelay(0);
    LocalDeviceInfoPage::setStatusInterval(0);
}

LocalDeviceInfoPage* tst_LocalDeviceInfoPage::openOnModule()
{
    m_page.reset(new LocalDeviceInfoPage(QHostAddress(kModule), nullptr));
    m_page->show();
    return m_page.get();
}

void tst_LocalDeviceInfoPage::setScan(const QByteArray& lines)
{
    const QString path = m_dir.filePath(QStringLiteral("scan.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(kScanHeader) + lines);
    // Closed before the module is told of it, so that the module reads the complete text.
    f.close();
    QVERIFY(!m_module->ok(QStringLiteral("scanfile ") + path).isNull());
}

QStringList tst_LocalDeviceInfoPage::received()
{
    return decoded(m_module->ok(QStringLiteral("received")));
}

// The 22 setting requests in their order, then the version request.
void tst_LocalDeviceInfoPage::openingRequests()
{
    RecordedPage r(false);
    QVERIFY(r.socket);
    QTcpSocket* s = r.socket;
    // A request for one setting carries the key behind a byte with its length: 07 and the seven
    // letters of WiFiOff make the 8 bytes named in the head.
    QByteArray expected = msg("0500000008000000", QByteArray("\x07WiFiOff", 8));
    for (const char* key : {"OperationMode", "wanConnectionMode", "wan_ipaddr", "wan_netmask", "wan_gateway",
                            "wan_primary_dns", "wan_secondary_dns", "SSID1", "AuthMode", "WPAPSK1", "deviceName",
                            "domain", "altDomain", "companyID", "password", "serverPort", "MTCP", "Mport", "Mbaud",
                            "Mstop", "Mparity"})
        expected += LocalDeviceInfoPage::message(5, char(qstrlen(key)) + QByteArray(key));
    // The version request has type 0x0A and no payload. It goes out last, which lets other tests
    // take a filled version row as the sign that the settings have arrived.
    expected += msg("0A00000000000000");
    QByteArray got;
    // TCP may deliver the requests in pieces. Each look at the condition appends what is new,
    // until at least the expected number of bytes is there.
    QTRY_VERIFY((got += s->readAll()).size() >= expected.size());
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
}

void tst_LocalDeviceInfoPage::passwordRequestBytes()
{
    // Both passwords are filled up with spaces to 8 bytes, each behind a length byte of 8: 1 + 8 +
    // 1 + 8 = 18, which is the 12 in the head. The literal is split after \x08 because the "a",
    // "b" and "c" that follow are hex digits and would be read as part of the escape.
    QCOMPARE(LocalDeviceInfoPage::message(12, LocalDeviceInfoPage::passwordPayload("abc", "12345678")).toHex(' '),
             msg("0C00000012000000", QByteArray("\x08" "abc     " "\x08" "12345678")).toHex(' '));
    // An empty value is still sent as a length byte of 0: 1 + 8 + 1 = 10, or 0A. The explicit size
    // keeps that final zero, at which a plain C string would end.
    QCOMPARE(LocalDeviceInfoPage::message(6, LocalDeviceInfoPage::ramSetPayload("password", "")).toHex(' '),
             msg("060000000A000000", QByteArray("\x08password\x00", 10)).toHex(' '));
}

void tst_LocalDeviceInfoPage::passwordReset()
{
    RecordedPage r(true);
    QVERIFY(r.socket);
    LocalDeviceInfoPage& page = *r.page;
    QTcpSocket* s = r.socket;
    QByteArray opening;
    // The opening requests must be read off completely first, or their tail would mix with the
    // bytes of the reset.
    QTRY_VERIFY((opening += s->readAll()).endsWith(msg("0A00000000000000")));
    PanelAnswerer answerer(true);
    USER_CLICK(page.tabButton(1));
    USER_CLICK(page.resetButton());
    // Three messages in a fixed order: the password set to an empty value (type 6), type 7 without
    // payload, and the shell command "reboot" (type 2). The device restarts last, after the change
    // has been sent.
    const QByteArray expected = msg("060000000A000000", QByteArray("\x08password\x00", 10))
                                + msg("0700000000000000") + msg("0200000006000000", "reboot");
    QByteArray got;
    QTRY_VERIFY((got += s->readAll()).size() >= expected.size());
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
    QVERIFY(answerer.texts.value(0).contains("the password will reset. Continue?"));
}

// An outside listener on the module's own port writes down what the page
// sends: the opening requests, then a password reset.
void tst_LocalDeviceInfoPage::bytesRecordedBySocat()
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        QSKIP("socat is not installed");
    const QString file = m_dir.filePath(QStringLiteral("socat.bin"));
    // The listener appends, so the recording of an earlier run would stay in front of the new one.
    QFile::remove(file);
    QProcess listener;
    // With fork, socat serves the probe below and the page as separate connections, and append
    // lets both write to one file.
    listener.start(socat, {"-u", "TCP4-LISTEN:36350,bind=127.0.25.12,reuseaddr,fork",
                           QStringLiteral("OPEN:%1,creat,append").arg(file)});
    QVERIFY(listener.waitForStarted(5000));
    // A started process need not be listening yet, so connections are tried until one succeeds.
    // The probe sends nothing and thus leaves no trace in the recording.
    QTRY_VERIFY_WITH_TIMEOUT(([] {
                                 QTcpSocket probe;
                                 probe.connectToHost(QHostAddress("127.0.25.12"), 36350);
                                 return probe.waitForConnected(200);
                             }()),
                             20000);
    LocalDeviceInfoPage::setModulePort(36350);
    QByteArray expected = msg("0500000008000000", "\x07WiFiOff");
    // Built by hand here, so that an error in LocalDeviceInfoPage::message() cannot hide in the
    // expectation. The length counts the key and its length byte: SSID1 gives 06 00 00 00, then 05
    // and the five letters.
    for (const char* key : {"OperationMode", "wanConnectionMode", "wan_ipaddr", "wan_netmask", "wan_gateway",
                            "wan_primary_dns", "wan_secondary_dns", "SSID1", "AuthMode", "WPAPSK1", "deviceName",
                            "domain", "altDomain", "companyID", "password", "serverPort", "MTCP", "Mport", "Mbaud",
                            "Mstop", "Mparity"})
        expected += msg("05000000") + char(qstrlen(key) + 1) + QByteArray(3, '\0') + char(qstrlen(key)) + key;
    expected += msg("0A00000000000000");
    {
        LocalDeviceInfoPage page(QHostAddress("127.0.25.12"), nullptr);
        page.show();
        QTRY_COMPARE(page.socket()->state(), QAbstractSocket::ConnectedState);
        QTRY_VERIFY(page.socket()->bytesToWrite() == 0);
        PanelAnswerer answerer(true);
        page.slot_clearDvcPwd();
        QTRY_VERIFY(page.socket()->bytesToWrite() == 0);
        // disconnectFromHost() first sends what is still waiting and then closes, so the reset
        // reaches the listener in full.
        page.socket()->disconnectFromHost();
        QTRY_COMPARE(page.socket()->state(), QAbstractSocket::UnconnectedState);
    }
    expected += msg("060000000A000000", QByteArray("\x08password\x00", 10)) + msg("0700000000000000")
                + msg("0200000006000000", "reboot");
    QByteArray recorded;
    // socat writes to the file in its own time, so the whole file is read again at each look until
    // it is long enough.
    QTRY_VERIFY([&] {
        QFile f(file);
        recorded = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return recorded.size() >= expected.size();
    }());
    // A forking listener does not end when a connection closes, so it has to be killed.
    listener.kill();
    listener.waitForFinished(5000);
    QCOMPARE(recorded.toHex(' '), expected.toHex(' '));
}

void tst_LocalDeviceInfoPage::passwordResetWithoutConnection()
{
    // Nobody listens there: the page stays unconnected.
    QTcpServer probe;
    // Listening briefly on port 0 finds a port that is free; once the probe is closed, a connect
    // to it is refused.
    QVERIFY(probe.listen(QHostAddress(kNobody), 0));
    const quint16 port = probe.serverPort();
    probe.close();
    LocalDeviceInfoPage::setModulePort(port);
    LocalDeviceInfoPage page(QHostAddress(kNobody), nullptr);
    page.show();
    QTRY_COMPARE(page.statusLine()->text(), QStringLiteral("Can not connect to WIFI model!"));
    QCOMPARE(page.versionRow()->text(), QString());
    PanelAnswerer answerer(true);
    page.slot_clearDvcPwd();
    // The question comes first and the failure second: the page finds out that it cannot send
    // after the user has agreed.
    QTRY_COMPARE(answerer.texts.size(), 2);
    QCOMPARE(answerer.texts.at(1), QStringLiteral("Can not connect to WIFI model!"));
    // The reset must not stay pending, or it would be left for a later connection to carry out.
    QCOMPARE(page.pendingAction(), 0);
}

// A module that drops the connect: the page is built and answers while
// the connect waits, and says so once its bound has passed.
void tst_LocalDeviceInfoPage::droppedConnectDoesNotStallThePage()
{
    FullBacklogListener module;
    QVERIFY(module.open(QHostAddress(kNobody)));
    LocalDeviceInfoPage::setModulePort(module.port);
    StallWatch watch(250);
    const quint64 beats = watch.beatCount();
    // The watch has to be beating before the page is built; otherwise a stall in the constructor
    // could go uncounted.
    QTRY_VERIFY(watch.beatCount() > beats);
    {
        LocalDeviceInfoPage page(QHostAddress(kNobody), nullptr);
        page.show();
        // Still empty right after showing: the connect is waiting and has not failed yet.
        QCOMPARE(page.statusLine()->text(), QString());
        QTRY_COMPARE(page.statusLine()->text(), QStringLiteral("Can not connect to WIFI model!"));
        QCOMPARE(page.socket()->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(page.versionRow()->text(), QString());
    }
    // Judged after the block, so that the destruction of the page is covered too.
    QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
}

void tst_LocalDeviceInfoPage::framing_data()
{
    QTest::addColumn<int>("split");
    // 0 leaves the replies uncut; the other numbers are the size of the pieces. With heads of 8
    // bytes, 8 cuts right behind a head, 9 takes one payload byte along, and 13 lets the cuts fall
    // at changing places in heads and payloads.
    QTest::newRow("whole") << 0;
    QTest::newRow("bytes") << 1;
    QTest::newRow("five") << 5;
    QTest::newRow("head alone") << 8;
    QTest::newRow("head and a byte") << 9;
    QTest::newRow("across heads") << 13;
}

// However the replies are cut, every value arrives once and whole.
void tst_LocalDeviceInfoPage::framing()
{
    QFETCH(int, split);
    QVERIFY(!m_module->ok(QStringLiteral("split %1").arg(split)).isNull());
    QVERIFY(!m_module->ok("set deviceName module-A").isNull());
    QVERIFY(!m_module->ok("set Mparity 1").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    SOON_COMPARE_WITH_TIMEOUT(page->versionRow()->text(), QStringLiteral("V1.0.3"), 30000);
    // The version is asked last, so every setting is in by now.
    QCOMPARE(page->deviceNameRow()->text(), QStringLiteral("module-A"));
    QCOMPARE(page->ipRow()->text(), QStringLiteral("192.168.1.10"));
    QCOMPARE(page->altDnsRow()->text(), QStringLiteral("8.8.4.4"));
    QCOMPARE(page->mtcpPortRow()->text(), QStringLiteral("502"));
    QCOMPARE(page->baudRow()->comboBox()->currentText(), QStringLiteral("9600"));
    // The module holds the parity as a number; the 1 set above is shown as ODD.
    QCOMPARE(page->parityRow()->comboBox()->currentText(), QStringLiteral("ODD"));
    QCOMPARE(page->apPasswordRow()->text(), QStringLiteral("12345678"));
    // The row still returns the clear text through text(); the echo mode merely hides it on the
    // screen.
    QCOMPARE(page->apPasswordRow()->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(page->socket()->state(), QAbstractSocket::ConnectedState);
}

void tst_LocalDeviceInfoPage::brokenStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("dropsConnection");
    // The length bytes are read low byte first: 88 13 00 00 is 0x1388, or 5000. No payload follows
    // in these three rows, so the length alone must make the page drop the connection instead of
    // waiting for the rest.
    QTest::newRow("len 5000") << msg("0500000088130000") << true;
    QTest::newRow("len -1") << msg("05000000FFFFFFFF") << true;
    // F9 07 is 0x07F9, or 2041. Together with the 8-byte head such a message would take 2049
    // bytes.
    QTest::newRow("len 2041") << msg("04000000F9070000") << true;
    // A value longer than the message: dropped, the stream goes on.
    QTest::newRow("value past len") << LocalDeviceInfoPage::message(5, QByteArray("\x0a" "deviceName" "\x05" "ab"))
                                    << false;
    // The key claims 0x20, or 32 bytes, where 10 follow. The message's own length is right, so the
    // page can find the start of the next one.
    QTest::newRow("key past len") << LocalDeviceInfoPage::message(5, QByteArray("\x20" "deviceName")) << false;
    // The bytes 64 00 announce a chunk of 100 bytes, but the message ends after the three bytes "1
    // x".
    QTest::newRow("scan chunk past len")
        << LocalDeviceInfoPage::message(1, QByteArray("\0\0\0\0\xEE\xEE\x64\x00" "1 x", 11)) << false;
    // A type the page does not know is skipped by its length, here 2 bytes.
    QTest::newRow("unknown type") << msg("0900000002000000", "zz") << false;
}

void tst_LocalDeviceInfoPage::brokenStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, dropsConnection);
    QVERIFY(!m_module->ok("set deviceName good").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    SOON_COMPARE(page->versionRow()->text(), QStringLiteral("V1.0.3"));
    // Sent after the version has arrived, so the bad bytes fall between whole messages and not
    // inside one.
    QVERIFY(!m_module->ok(QStringLiteral("raw ") + QString::fromLatin1(bytes.toHex())).isNull());
    if (dropsConnection) {
        SOON_COMPARE(page->socket()->state(), QAbstractSocket::UnconnectedState);
        return;
    }
    // A good reply after the bad one is read as usual.
    QVERIFY(!m_module->ok("set serverPort 777").isNull());
    // The new value can reach the row only if the page has found the start of the message after
    // the bad one. The device name checked below must have kept its value from before.
    page->sendRamGet("serverPort");
    SOON_COMPARE(page->serverPortRow()->text(), QStringLiteral("777"));
    QCOMPARE(page->deviceNameRow()->text(), QStringLiteral("good"));
    QCOMPARE(page->socket()->state(), QAbstractSocket::ConnectedState);
}

void tst_LocalDeviceInfoPage::parseScan_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QList<QStringList>>("records");
    const QByteArray mac = "00:11:22:33:44:55";
    // The network name counts as one item however many spaces it holds, and runs of spaces in it
    // shrink to one. So 1, "lab net", the address and the six items after it make nine.
    QTest::newRow("nine items") << QByteArray("1   lab   net   " + mac + "   WPA2PSK/AES   80   11b/g/n   NONE   In   NO\n")
                                << QList<QStringList>{{"1", "lab net", mac, "WPA2PSK/AES", "80", "11b/g/n", "NONE", "In", "NO"}};
    // The last item is missing, which leaves eight, and the line is dropped as a whole.
    QTest::newRow("eight items dropped") << QByteArray("1 lab " + mac + " WPA2PSK/AES 80 11b/g/n NONE In\n")
                                         << QList<QStringList>{};
    // With ten items the first two are joined without a space to come back to nine: "6" and "lab"
    // become "6lab", and every other item moves up one place.
    QTest::newRow("ten items joined")
        << QByteArray("6 lab " + mac + " NONE 50 11b/g/n NONE In NO YES\n")
        << QList<QStringList>{{"6lab", mac, "NONE", "50", "11b/g/n", "NONE", "In", "NO", "YES"}};
    // Five pairs of digits are not a hardware address, and without an address the line gives no
    // record.
    QTest::newRow("no address") << QByteArray("1 lab 00:11:22:33:44 NONE 50 a b c d\n") << QList<QStringList>{};
    QTest::newRow("upper case address, CR LF")
        << QByteArray("11 Lab AA:BB:CC:DD:EE:FF NONE 7 11b/g/n NONE In NO\r\n")
        << QList<QStringList>{{"11", "Lab", "AA:BB:CC:DD:EE:FF", "NONE", "7", "11b/g/n", "NONE", "In", "NO"}};
}

void tst_LocalDeviceInfoPage::parseScan()
{
    QFETCH(QByteArray, lines);
    QFETCH(QList<QStringList>, records);
    QCOMPARE(LocalDeviceInfoPage::parseScanText(QString::fromLatin1(QByteArray(kScanHeader) + lines)), records);
    // The first line is never a record, even with an address in it.
    QCOMPARE(LocalDeviceInfoPage::parseScanText(QString::fromLatin1(lines)).size(), 0);
}

void tst_LocalDeviceInfoPage::scanList()
{
    QVERIFY(!m_module->ok("set OperationMode 2").isNull());
    QByteArray lines;
    for (int i = 0; i < 40; ++i) // long enough to come in several chunks
        lines += "1 filler" + QByteArray::number(i) + " 00:11:22:33:44:" + QByteArray::number(10 + i)
                 + " WPA2PSK/AES 0 11b/g/n NONE In NO\n";
    // With the 40 fillers these make 44 records, but two rows in the list. Networks with signal 0
    // are left out, which drops the fillers and "zero". The second "lab" (60) gives way to the
    // first (80), and "Lab" stays because names differ by case.
    lines += "1 lab 00:11:22:33:44:01 WPA2PSK/AES 80 11b/g/n NONE In NO\n"
             "2 Lab 00:11:22:33:44:02 NONE 70 11b/g/n NONE In NO\n"
             "3 lab 00:11:22:33:44:03 WPA1PSKWPA2PSK/TKIPAES 60 11b/g/n NONE In NO\n"
             "4 zero 00:11:22:33:44:04 NONE 0 11b/g/n NONE In NO\n";
    setScan(lines);
    LocalDeviceInfoPage* page = openOnModule();
    SOON_COMPARE(page->versionRow()->text(), QStringLiteral("V1.0.3"));
    page->on_right_clicked();
    QVERIFY(page->scanButton()->isEnabled());
    // Drops the opening requests from the record, so that the count below covers this scan alone.
    m_module->ok("received clear");
    USER_CLICK(page->scanButton());
    page->scanButton()->click(); // disabled while the scan runs
    QVERIFY(page->isScanRunning());
    QTRY_VERIFY(!page->isScanRunning());
    QCOMPARE(received().count("scan"), 1);
    QCOMPARE(page->apRecords().size(), 44);
    QCOMPARE(page->apList()->count(), 2);
    QStringList ssids;
    for (int i = 0; i < page->apList()->count(); ++i)
        ssids << page->apList()->widgetAt(i)->property("ssid").toString();
    QCOMPARE(ssids, QStringList({"lab", "Lab"}));
    QVERIFY(page->apList()->isVisible());

    // Picking an open network greys the key.
    USER_CLICK(qobject_cast<HandleButton*>(page->apList()->widgetAt(1)));
    QCOMPARE(page->wlanSsidRow()->text(), QStringLiteral("Lab"));
    QCOMPARE(page->wlanEncryptRow()->text(), QStringLiteral("NONE"));
    QVERIFY(!page->wlanPasswordRow()->lineEdit()->isEnabled());

    // A shorter second scan replaces the first, rows and all.
    QPointer<QWidget> oldRow = page->apList()->widgetAt(0);
    setScan("5 other 00:11:22:33:44:05 NONE 40 11b/g/n NONE In NO\n");
    USER_CLICK(page->scanButton());
    QTRY_COMPARE(page->apRecords().size(), 1);
    QCOMPARE(page->apList()->count(), 1);
    QTRY_VERIFY(oldRow.isNull());
    QCOMPARE(page->apList()->widgetAt(0)->property("ssid").toString(), QStringLiteral("other"));
}

void tst_LocalDeviceInfoPage::joinNetwork()
{
    QVERIFY(!m_module->ok("set OperationMode 2").isNull());
    // The name holds a space, a quote and a dollar sign, which a shell would all treat specially.
    setScan("1 it's $x 00:11:22:33:44:01 WPA2PSK/AES 80 11b/g/n NONE In NO\n");
    LocalDeviceInfoPage* page = openOnModule();
    SOON_COMPARE(page->versionRow()->text(), QStringLiteral("V1.0.3"));
    page->on_right_clicked();
    USER_CLICK(page->scanButton());
    QTRY_COMPARE(page->apList()->count(), 1);
    USER_CLICK(qobject_cast<HandleButton*>(page->apList()->widgetAt(0)));
    QCOMPARE(page->wlanSsidRow()->text(), QStringLiteral("it's $x"));
    QVERIFY(page->wlanPasswordRow()->lineEdit()->isEnabled());
    QTest::keyClicks(page->wlanPasswordRow()->lineEdit(), "p'w");
    QCOMPARE(page->wlanPasswordRow()->text(), QStringLiteral("p'w"));

    // Started before the join, so the traces of the commands that carry the key are caught.
    StdoutCapture out;
    {
        PanelAnswerer answerer(true);
        page->on_btnMenu_clicked();
        QCOMPARE(answerer.texts.value(0), QStringLiteral("Connect to another WIFI?"));
    }
    // "WPA2PSK/AES" is split at the slash into AuthMode and EncrypType. The key and the name are
    // put in single quotes, where a shell leaves $x alone. A quote inside closes the string, adds
    // an escaped quote and opens it again, so p'w becomes 'p'\''w'.
    const QStringList expected = {"pkill udhcpc",
                                  "iwconfig ra0 key open",
                                  "iwpriv ra0 set NetworkType=Infra",
                                  "iwpriv ra0 set AuthMode=WPA2PSK",
                                  "iwpriv ra0 set EncrypType=AES",
                                  "iwpriv ra0 set WPAPSK='p'\\''w'",
                                  "iwpriv ra0 set SSID='it'\\''s $x'"};
    QTRY_COMPARE(m_module->shellLog(), expected);
    // Stopped only once the module has logged the seven commands, so the traces written while they
    // were sent are in the text.
    const QByteArray logged = out.stop();
    QCOMPARE(out.printed(), QByteArray());
    QVERIFY(logged.contains("iwpriv ra0 set WPAPSK=***"));
    QVERIFY(!logged.contains("p'w"));

    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    // Reads in what the page has written through a QSettings object of its own.
    settings.sync();
    QCOMPARE(settings.value("wifi_SSID").toString(), QStringLiteral("it's $x"));
    QCOMPARE(settings.value("wifi_parameters").toString(), QStringLiteral("WPA2PSK/AES"));
    // The raw file is searched, not just known keys, for the password both as text and as hex
    // digits (702777).
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(!stored.contains("p'w"));
    QVERIFY(!stored.contains(QByteArray("p'w").toHex()));
    const QString key = LocalDeviceInfoPage::wifiPasswordKey("it's $x");
    if (SecretStore::isAvailable()) {
        // Recorded once the store has answered, which the page does not wait for.
        QTRY_VERIFY((settings.sync(), settings.contains(key)));
        // "Recently" brings the key back from the store.
        page->wlanPasswordRow()->setText(QString());
        USER_CLICK(page->recentlyButton());
        QTRY_COMPARE(page->wlanPasswordRow()->text(), QStringLiteral("p'w"));
    } else {
        // Without a working store the password is not kept at all: neither the key for this
        // network nor WPAPSK1 may appear in the settings.
        QVERIFY2(!storeRequired(), "the secret store must work here");
        QVERIFY(!settings.contains(key));
        QVERIFY(!settings.contains("WPAPSK1"));
    }
}

// "setup" holds commands that prepare the module, "edits" holds row=value pairs typed into the
// page, and "expected" is the exact list of requests that confirming the tab must send, in order.
void tst_LocalDeviceInfoPage::tabWrites_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    const QStringList station = {"set lan_ipaddr 192.168.126.1", "set lan_netmask 255.255.255.0",
                                 "set dhcpStart 192.168.126.2", "set dhcpEnd 192.168.126.100",
                                 "set dhcpMask 255.255.255.0", "set dhcpGateway 192.168.126.1"};
    const QStringList apG = {"set lan_ipaddr 192.168.126.1", "set lan_netmask 255.255.255.0",
                             "set dhcpStart 192.168.126.2", "set dhcpEnd 192.168.126.255",
                             "set dhcpMask 255.255.255.0", "set dhcpGateway 192.168.126.1"};
    const QStringList apOther = {"set lan_ipaddr 192.168.125.2", "set lan_netmask 255.255.255.240",
                                 "set dhcpStart 192.168.125.3", "set dhcpEnd 192.168.125.16",
                                 "set dhcpMask 255.255.255.240", "set dhcpGateway 192.168.125.2"};
    // In station mode no access point settings are sent, and with DHCP no addresses either.
    QTest::newRow("general station dhcp")
        << QStringList{"set OperationMode 2"} << 0 << QStringList{}
        << QStringList{"set WiFiOff 0", "set OperationMode 2"} + station
               + QStringList{"set wanConnectionMode DHCP", "commit", "shell reboot"};
    // STATIC adds the five address values after the connection mode. The commit comes before the
    // reboot.
    QTest::newRow("general AP, version G, static")
        << QStringList{"version G2.1", "set wanConnectionMode STATIC"} << 0 << QStringList{}
        << QStringList{"set WiFiOff 0", "set OperationMode 1"} + apG
               + QStringList{"set SSID1 GX7105", "set AuthMode WPA2PSK", "set EncrypType TKIPAES",
                             "set WPAPSK1 12345678", "set wanConnectionMode STATIC", "set wan_ipaddr 192.168.1.10",
                             "set wan_netmask 255.255.255.0", "set wan_gateway 192.168.1.1",
                             "set wan_primary_dns 8.8.8.8", "set wan_secondary_dns 8.8.4.4", "commit",
                             "shell reboot"};
    // An open network sends no WPAPSK1, even though the module holds one, and EncrypType becomes
    // NONE.
    QTest::newRow("general AP, other version, open")
        << QStringList{"set AuthMode OPEN", "set WPAPSK1 x"} << 0 << QStringList{}
        << QStringList{"set WiFiOff 0", "set OperationMode 1"} + apOther
               + QStringList{"set SSID1 GX7105", "set AuthMode OPEN", "set EncrypType NONE",
                             "set wanConnectionMode DHCP", "commit", "shell reboot"};
    // This tab and the next end with the commit: their values take effect without a restart
    // command.
    QTest::newRow("remote")
        << QStringList{} << 1 << QStringList{"deviceName=dev 1", "companyID=groupA"}
        << QStringList{"set deviceName dev 1", "set companyID groupA", "set domain cloud.example",
                       "set altDomain alt.example", "set serverPort 3636", "commit"};
    QTest::newRow("mtcp") << QStringList{"set Mport 1502", "set Mbaud 19200", "set Mstop 2", "set Mparity 2"} << 3
                          << QStringList{"Mport=502"}
                          << QStringList{"set Mport 502", "set Mbaud 19200", "set Mstop 2", "set Mparity 2", "commit"};
}

void tst_LocalDeviceInfoPage::tabWrites()
{
    QFETCH(QStringList, setup);
    QFETCH(int, tab);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    // The module is prepared before the page opens, because the page reads the values once on
    // connecting.
    for (const QString& line : setup)
        QVERIFY2(!m_module->ok(line).isNull(), qPrintable(line));
    LocalDeviceInfoPage* page = openOnModule();
    // The version is the last reply, so no late reading can overwrite the edits made next.
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    const QMap<QString, editButton*> rows = {{"deviceName", page->deviceNameRow()},
                                             {"companyID", page->groupNameRow()},
                                             {"Mport", page->mtcpPortRow()}};
    // The text before the first "=" names the row and the whole rest is the value.
    for (const QString& e : edits)
        rows.value(e.section('=', 0, 0))->setText(e.section('=', 1));
    USER_CLICK(page->tabButton(tab));
    QCOMPARE(page->currentTab(), tab);
    // Leaves the opening requests out of the comparison.
    m_module->ok("received clear");
    PanelAnswerer answerer(true);
    USER_CLICK(page->navigation()->rightButton());
    QTRY_COMPARE(received(), expected);
    QCOMPARE(answerer.texts.size(), 1);
    if (expected.last() == QLatin1String("shell reboot")) {
        // The module restarts; the page does not connect again.
        SOON_COMPARE(page->socket()->state(), QAbstractSocket::UnconnectedState);
        // Asking for the status on a closed connection must give the message below.
        page->slot_getStaStat();
        QCOMPARE(page->statusLine()->text(), QStringLiteral("Can not connect to WIFI model!"));
    } else {
        // Committed values are the module's own now.
        QCOMPARE(m_module->ok(QStringLiteral("get ") + expected.first().section(' ', 1, 1)),
                 expected.first().section(' ', 2));
    }
}

// The last column is the text of the first panel. Where the value is allowed, that is the question
// asked before sending; otherwise it is the reason for the refusal. Lengths 4 and 16 fail and 5
// and 15 pass, so both ends of the range are covered.
void tst_LocalDeviceInfoPage::refusedInput_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("group name 4") << 1 << "group" << "abcd" << "The length of group name must be 5~15.";
    QTest::newRow("group name 16") << 1 << "group" << "abcdefghijklmnop" << "The length of group name must be 5~15.";
    QTest::newRow("group name 5") << 1 << "group" << "abcde" << "Modify the parameters of the remote device?";
    QTest::newRow("group name 15") << 1 << "group" << "abcdefghijklmno" << "Modify the parameters of the remote device?";
    // A name made of spaces alone counts as empty; the row for the SSID has the same rule.
    QTest::newRow("device name empty") << 1 << "device" << "  " << "The device name can not be empty.";
    QTest::newRow("port 53") << 3 << "port" << "53" << "MODBUS TCP port can not be 23, 53 and 36350.";
    QTest::newRow("port 36350") << 3 << "port" << "36350" << "MODBUS TCP port can not be 23, 53 and 36350.";
    QTest::newRow("port empty") << 3 << "port" << "" << "MODBUS TCP port can not be empty.";
    QTest::newRow("port 502") << 3 << "port" << "502" << "Modify the parameters of MODBUS TCP?";
    QTest::newRow("static ip bad") << 0 << "ip" << "192.168.1.255" << "Invaild IP.";
    QTest::newRow("static gateway outside") << 0 << "gateway" << "10.1.1.1" << "The gateway is invalid for the specified IP.";
    QTest::newRow("ssid empty") << 0 << "ssid" << " " << "SSID can not be empty.";
}

// Refused values send nothing; accepted ones ask first (answered Cancel here).
void tst_LocalDeviceInfoPage::refusedInput()
{
    QFETCH(int, tab);
    QFETCH(QString, row);
    QFETCH(QString, value);
    QFETCH(QString, text);
    // The page sends addresses for a static connection only, so the IP and gateway rows need this
    // mode.
    QVERIFY(!m_module->ok("set wanConnectionMode STATIC").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    const QMap<QString, editButton*> rows = {{"group", page->groupNameRow()}, {"device", page->deviceNameRow()},
                                             {"port", page->mtcpPortRow()},   {"ip", page->ipRow()},
                                             {"gateway", page->gatewayRow()}, {"ssid", page->apSsidRow()}};
    rows.value(row)->setText(value);
    USER_CLICK(page->tabButton(tab));
    m_module->ok("received clear");
    // Answers Cancel, so that even the accepted values must leave the module untouched.
    PanelAnswerer answerer(false);
    page->on_btnMenu_clicked();
    SOON_COMPARE(answerer.texts.size(), 1);
    QCOMPARE(answerer.texts.first(), text);
    // The answer has been dealt with once the panel is closed; only then does an empty list prove
    // that nothing was sent.
    SOON_VERIFY(!page->hintPanel()->isVisible());
    QCOMPARE(received(), QStringList());
}

// The page itself refuses an empty old password, a new one equal to the old, and a wrong
// repetition. Whether the old password is right is decided by the module, so that refusal arrives
// as a second panel after the question.
void tst_LocalDeviceInfoPage::passwordChange()
{
    QVERIFY(!m_module->ok("set password abc").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    USER_CLICK(page->tabButton(1));
    struct Try {
        const char* oldPw;
        const char* newPw;
        const char* verify;
        const char* text;
    };
    const Try refused[] = {{"", "12345678", "12345678", "To change the password, you must enter the correct old password."},
                           {"abc", "abc", "abc", "Old and new passwords can not be the same."},
                           {"abc", "12345678", "1234567", "The new password verification failed."}};
    for (const Try& t : refused) {
        page->oldPasswordRow()->setText(t.oldPw);
        page->newPasswordRow()->setText(t.newPw);
        page->verifyPasswordRow()->setText(t.verify);
        PanelAnswerer answerer(true);
        page->on_btnMenu_clicked();
        SOON_COMPARE(answerer.texts.size(), 1);
        QCOMPARE(answerer.texts.first(), QString::fromLatin1(t.text));
        // The answer is a queued click: let it close this panel, or it
        // closes the next one before that one is seen.
        SOON_VERIFY(!page->hintPanel()->isVisible());
    }
    // A wrong old password is refused by the module.
    page->oldPasswordRow()->setText("wrong");
    page->newPasswordRow()->setText("12345678");
    page->verifyPasswordRow()->setText("12345678");
    {
        PanelAnswerer answerer(true);
        page->on_btnMenu_clicked();
        // The first text is the question, the second the module's refusal.
        SOON_COMPARE(answerer.texts.size(), 2);
        QCOMPARE(answerer.texts.at(1), QStringLiteral("Operation failed. The password error."));
        SOON_VERIFY(!page->hintPanel()->isVisible());
    }
    QCOMPARE(m_module->ok("get password"), QStringLiteral("abc"));
    // Only the old password is entered again: the other two rows still hold their text after the
    // refusal.
    page->oldPasswordRow()->setText("abc");
    {
        PanelAnswerer answerer(true);
        page->on_btnMenu_clicked();
        // The change takes effect some time after the click, so the module is asked until it
        // reports the new password.
        QTRY_COMPARE(m_module->ok("get password"), QStringLiteral("12345678"));
    }
}

// A slow module: Wi-Fi off in station mode comes in only after the page's
// start-up timer has run (the status poll comes later still).
void tst_LocalDeviceInfoPage::lateReadingsGreyRows()
{
    // Shorter than the shipped 500 ms and 2 s, in the same order.
    LocalDeviceInfoPage::setStartUpDelay(50);
    // Set before the page is built. The status poll must stay the slower of the two, since the
    // test takes its request as proof that the start-up timer has run.
    LocalDeviceInfoPage::setStatusInterval(200);
    RecordedPage r(true);
    QVERIFY(r.socket);
    LocalDeviceInfoPage& page = *r.page;
    QTcpSocket* s = r.socket;
    const QByteArray statusRequest = msg("0400000000000000");
    QByteArray got;
    SOON_VERIFY_WITH_TIMEOUT((got += s->readAll()).contains(statusRequest), 20000);
    // The recorder has answered nothing yet, so the page cannot know the mode and leaves the
    // address rows open.
    QVERIFY(page.ipRow()->lineEdit()->isEnabled());
    for (const auto& kv : {qMakePair(QByteArray("OperationMode"), QByteArray("2")),
                           qMakePair(QByteArray("WiFiOff"), QByteArray("1"))}) {
        // The key and the value each follow their length byte: OperationMode and "2" give 13 + 1 +
        // 2 = 16 payload bytes.
        const QByteArray p = char(kv.first.size()) + kv.first + char(kv.second.size()) + kv.second;
        QByteArray head = msg("0500000000000000");
        // The length fits into the lowest of the four length bytes; the other three stay zero.
        head[4] = char(p.size());
        s->write(head + p);
    }
    // No timer is left to do this at start-up: the late readings themselves must grey the row.
    SOON_VERIFY(!page.ipRow()->lineEdit()->isEnabled());
    QVERIFY(page.deviceNameRow()->lineEdit()->isEnabled());
}

void tst_LocalDeviceInfoPage::stationModeRows()
{
    QVERIFY(!m_module->ok("set OperationMode 2").isNull());
    QVERIFY(!m_module->ok("set WiFiOff 1").isNull());
    // With MTCP set to 0 the page hides the tab for MODBUS TCP.
    QVERIFY(!m_module->ok("set MTCP 0").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    SOON_VERIFY(!page->tabButton(3)->isVisible());
    // General in station mode: no access point rows.
    for (QWidget* w : {static_cast<QWidget*>(page->wifiRow()), static_cast<QWidget*>(page->modeRow()),
                       static_cast<QWidget*>(page->dhcpRow()), static_cast<QWidget*>(page->ipRow()),
                       static_cast<QWidget*>(page->gatewayRow())})
        QVERIFY(w->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(page->encryptRow()), static_cast<QWidget*>(page->apSsidRow()),
                       static_cast<QWidget*>(page->apPasswordRow())})
        QVERIFY(!w->isVisible());
    QCOMPARE(page->wifiRow()->button()->text(), QStringLiteral("Off"));
    QCOMPARE(page->modeRow()->button()->text(), QStringLiteral("STA"));
    // Wi-Fi off in station mode: the start-up timer greys the address rows.
    SOON_VERIFY(!page->ipRow()->lineEdit()->isEnabled());
    // What needs the network is greyed as well, while the device name, the group name and the
    // password stay open to change.
    for (editButton* r : {page->maskRow(), page->dnsRow(), page->domainRow(), page->serverPortRow(),
                          page->wlanSsidRow()})
        QVERIFY(!r->lineEdit()->isEnabled());
    for (editButton* r : {page->deviceNameRow(), page->groupNameRow(), page->oldPasswordRow()})
        QVERIFY(r->lineEdit()->isEnabled());
    QVERIFY(!page->tabButton(2)->isEnabled());
    // Switching to AP shows the access point rows.
    page->on_onoff_clicked();
    USER_CLICK(page->modeRow()->button());
    QCOMPARE(page->modeRow()->button()->text(), QStringLiteral("AP"));
    QVERIFY(page->encryptRow()->isVisible() && page->apSsidRow()->isVisible());
}

// The accepted characters are the printable ones up to U+00FF. The euro sign fails because it is
// U+20AC, although some one-byte character sets contain it.
void tst_LocalDeviceInfoPage::wlanRowsTakePrintableLatin1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ascii") << "lab net 5G" << true;
    QTest::newRow("quote and dollar") << "it's $x" << true;
    QTest::newRow("latin-1") << QString::fromUtf8("café ÿ") << true;
    QTest::newRow("beyond latin-1") << QString::fromUtf8("網") << false;
    QTest::newRow("euro") << QString::fromUtf8("€") << false;
    // A string of one NUL character, not an empty string.
    QTest::newRow("nul") << QString(QChar(0)) << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("del") << QString(QChar(0x7f)) << false;
}

void tst_LocalDeviceInfoPage::wlanRowsTakePrintableLatin1()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    LocalDeviceInfoPage* page = openOnModule();
    for (editButton* r : {page->wlanSsidRow(), page->wlanPasswordRow()}) {
        const QValidator* v = r->lineEdit()->validator();
        QVERIFY(v);
        // validate() may change the text and the position it is given, so each row gets a fresh
        // copy.
        QString t = text;
        int pos = 0;
        // Intermediate counts as not accepted, just like Invalid.
        QCOMPARE(v->validate(t, pos) == QValidator::Acceptable, accepted);
    }
}

// Characters other than letters, digits, "-", "_" and "." are percent-encoded. A plain slash would
// open a group in QSettings. The percent sign is encoded too, so that a network named "a%2Fb"
// cannot share a key with "a/b".
void tst_LocalDeviceInfoPage::wifiPasswordKey_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "Lab-5G_x.y" << "wifi_password_Lab-5G_x.y";
    QTest::newRow("slash") << "a/b" << "wifi_password_a%2Fb";
    QTest::newRow("backslash") << "a\\b" << "wifi_password_a%5Cb";
    QTest::newRow("space and quote") << "it's x" << "wifi_password_it%27s%20x";
    QTest::newRow("percent") << "100%" << "wifi_password_100%25";
    QTest::newRow("tilde") << "a~" << "wifi_password_a%7E";
    // Encoded as the two UTF-8 bytes C3 A9, not as the single Latin-1 byte E9.
    QTest::newRow("latin-1") << QString::fromUtf8("é") << "wifi_password_%C3%A9";
}

void tst_LocalDeviceInfoPage::wifiPasswordKey()
{
    QFETCH(QString, ssid);
    QFETCH(QString, key);
    QCOMPARE(LocalDeviceInfoPage::wifiPasswordKey(ssid), key);
}

// Texts from the module may look like markup and must be shown as they are. A line edit shows
// plain text anyway, but a tool tip and a label can switch to rich text by themselves. So the tool
// tip is escaped and the label is fixed to plain text.
void tst_LocalDeviceInfoPage::moduleTextsShownPlain()
{
    QVERIFY(!m_module->ok("set deviceName <b>x</b>").isNull());
    QVERIFY(!m_module->ok("status Connected SSID: <i>lab</i>").isNull());
    QVERIFY(!m_module->ok("set OperationMode 2").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    QTRY_COMPARE(page->deviceNameRow()->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(page->deviceNameRow()->lineEdit()->toolTip(), QStringLiteral("&lt;b&gt;x&lt;/b&gt;"));
    page->slot_getStaStat();
    // The page starts a new line before "SSID:", which the module sends on the same line.
    QTRY_COMPARE(page->statusLine()->text(), QStringLiteral("Connected \r\nSSID: <i>lab</i>"));
    QCOMPARE(page->statusLine()->textFormat(), Qt::PlainText);
}

void tst_LocalDeviceInfoPage::noSecretInTraces()
{
    LocalDeviceInfoPage* page = openOnModule();
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    // Begun after the opening replies, so the log holds little besides the four sends below.
    StdoutCapture out;
    // Each value to be hidden contains the word "secret", so one search covers them all. SSID1 is
    // sent as the counterpart: its value has to stay readable in the log.
    page->sendRamSet("WPAPSK1", "secret-ap-key");
    page->sendRamSet("password", "secret-pw");
    page->sendRamSet("SSID1", "visible-name");
    page->sendShellCommand("iwpriv ra0 set WPAPSK='secret-sta-key'");
    const QByteArray logged = out.stop();
    QCOMPARE(out.printed(), QByteArray());
    QVERIFY(logged.contains("nvram set name WPAPSK1 data ***"));
    QVERIFY(logged.contains("nvram set name password data ***"));
    QVERIFY(logged.contains("nvram set name SSID1 data visible-name"));
    QVERIFY(!logged.contains("secret"));
    // The masking applies to the log alone; the module gets the real value.
    QTRY_VERIFY(received().contains("set WPAPSK1 secret-ap-key"));
}

// The traces of what the module answers go to the log, not to the
// standard output.
void tst_LocalDeviceInfoPage::replyTracesGoToTheLog()
{
    // Begun before the page opens, because the traces looked for come from the replies to its
    // opening requests.
    StdoutCapture out;
    LocalDeviceInfoPage* page = openOnModule();
    SOON_COMPARE(page->versionRow()->text(), QStringLiteral("V1.0.3"));
    const QString logged = QString::fromUtf8(out.stop());
    QCOMPARE(out.printed(), QByteArray());
    // The length varies from reply to reply and is matched as any number; the size of the head is
    // always 8.
    QVERIFY2(QRegularExpression(R"(msgHead.len \d+  sizeof\(struct MsgHead\) 8)").match(logged).hasMatch(),
             qPrintable(logged));
    QVERIFY2(QRegularExpression(R"(rcvLen \d+)").match(logged).hasMatch(), qPrintable(logged));
}

// Each tab must draw something of its own: a picture is compared with all earlier ones, which
// makes 0 + 1 + 2 + 3 = 6 comparisons. Station mode is set so that the WLAN tab has its use.
void tst_LocalDeviceInfoPage::tabGrabs()
{
    QVERIFY(!m_module->ok("set OperationMode 2").isNull());
    LocalDeviceInfoPage* page = openOnModule();
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    QCOMPARE(page->navigation()->title(), QStringLiteral("Local Devices Config"));
    QList<QImage> grabs;
    for (int tab : {0, 1, 2, 3}) {
        USER_CLICK(page->tabButton(tab));
        const QImage image = page->grab().toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), page->size());
        for (const QImage& earlier : qAsConst(grabs))
            QVERIFY(image != earlier);
        grabs << image;
    }
}

void tst_LocalDeviceInfoPage::clickedFieldShowsTheKeyboard_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("row");
    QTest::newRow("device name") << 1 << "deviceName";
    QTest::newRow("new password") << 1 << "newPassword";
    QTest::newRow("server port") << 1 << "serverPort";
}

// A value field a user clicks (the press reaching the window, as the
// mouse's does) shows that it takes the keys: a frame in the kit's blue
// round it and the text cursor in it, where neither was before.
void tst_LocalDeviceInfoPage::clickedFieldShowsTheKeyboard()
{
    QFETCH(int, tab);
    QFETCH(QString, row);
    LocalDeviceInfoPage* page = openOnModule();
    SOON_VERIFY(!page->versionRow()->text().isEmpty());
    USER_CLICK(page->tabButton(tab));
    editButton* field = row == QLatin1String("deviceName") ? page->deviceNameRow()
                        : row == QLatin1String("newPassword") ? page->newPasswordRow()
                                                               : page->serverPortRow();
    QLineEdit* edit = field->lineEdit();
    QVERIFY_USER_SEES(edit);
    // The field's place within the page, used for the pictures. The click below needs its place
    // within the window, which may differ.
    const QRect box(edit->mapTo(page, QPoint(0, 0)), edit->size());
    // Taken before the click, as the reference for both the frame and the cursor.
    const QImage before = page->grab(box).toImage();
    // Near the field's right end, past its text: the cursor goes behind the
    // text, where nothing was drawn.
    const QPoint at(edit->width() * 9 / 10, edit->height() / 2);
    QVERIFY_USER_SEES_AT(edit, at);
    QTest::mouseClick(page->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, edit->mapTo(page->window(), at));
    SOON_VERIFY(edit->hasFocus());
    const QColor blue(0x00, 0x90, 0xff);
    // Allows each channel to be off by less than 40, so that blended pixels at the edge still
    // count as blue.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
    };
    // Counts blue pixels in the top and bottom rows together. A field 200 pixels wide can reach
    // 400 and needs at least 201, so one blue edge alone, which gives 200, is not enough.
    const auto framed = [&](const QImage& image) {
        int blueOnEdge = 0;
        for (int x = 0; x < image.width(); ++x)
            blueOnEdge += near(image.pixelColor(x, 0), blue) + near(image.pixelColor(x, image.height() - 1), blue);
        return blueOnEdge > image.width();
    };
    QVERIFY(!framed(before));
    QVERIFY2(framed(page->grab(box).toImage()), "no focus frame round the clicked field");
    // The cursor: a column inside the field with a dark run as long as a
    // third of the field's height, where there was no such run before. It
    // blinks: it is looked for until it has had time to show.
    const auto longestRun = [](const QImage& image, int x) {
        int longest = 0;
        for (int y = 2, run = 0; y < image.height() - 2; ++y) {
            run = image.pixelColor(x, y).lightness() < 80 ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        return longest;
    };
    // Takes a new picture at each call, as the cursor may be in its dark or its light phase. In a
    // field 30 pixels high a column needs a run of at least 10 now and of less than 7 before,
    // which keeps the strokes of letters from passing as a cursor.
    const auto cursorShown = [&] {
        const QImage after = page->grab(box).toImage();
        for (int x = 2; x < after.width() - 2; ++x)
            if (longestRun(after, x) >= after.height() / 3 && longestRun(before, x) < after.height() / 4)
                return true;
        return false;
    };
    QVERIFY2(QTest::qWaitFor(cursorShown, 5000), "no text cursor in the clicked field");
}

QTEST_MAIN(tst_LocalDeviceInfoPage)
#include "tst_LocalDeviceInfoPage.moc"
