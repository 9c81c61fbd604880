#include "StallVerdict.h"
#include "StallWatch.h"
#include "SystemShutdown.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Switching the PC off through logind, against a stand-in on a private bus.
class TestSystemShutdown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void answers_data();
    void answers();
    void busFromSetting();
    void noBus();
    void lateAnswerLeavesTheLoopBeating_data();
    void lateAnswerLeavesTheLoopBeating();
    void goneReceiverIsNotTold();
    void busThatDoesNotAnswerLeavesTheLoopBeating();
    void windowsDoesNotForce();

private:
    // Takes the "ready" line off the output, so the next line a test reads is the report of the
    // call.
    bool startStandin(bool deny, bool hold = false);
    // The outcome once told; fails the test when it never is.
    static bool powerOff(const QString &address);
    static bool powerOff();
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_standin;
    QString m_address;
};

void TestSystemShutdown::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The setting goes to the test's own folder.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    QFile config(m_dir.filePath("bus.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                     "<allow own=\"*\"/></policy>"
                     "</busconfig>\n")
                     .arg(m_dir.filePath("bus"))
                     .toUtf8());
    config.close();
    // Without forking the daemon stays the direct child of m_daemon, so the kill in
    // cleanupTestCase() reaches it. The printed address arrives on its standard output and is read
    // below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted())
        QSKIP("dbus-daemon is not installed");
    // The wait also ends when the daemon exits, so a rejected configuration does not cost the full
    // 20 seconds. The line read is then empty and the check for "unix:" fails.
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine() || m_daemon.state() != QProcess::Running, 20000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY2(m_address.startsWith("unix:"), qPrintable(m_address));
}

void TestSystemShutdown::cleanupTestCase()
{
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void TestSystemShutdown::cleanup()
{
    m_standin.kill();
    m_standin.waitForFinished();
}

bool TestSystemShutdown::startStandin(bool deny, bool hold)
{
    QStringList args{QStringLiteral("--bus"), m_address};
    if (deny)
        args << QStringLiteral("--deny");
    if (hold)
        args << QStringLiteral("--hold");
    m_standin.start(qEnvironmentVariable("ORVO_BUILD_DIR") + "/tools/logind-standin/orvo-logind-standin", args);
    if (!m_standin.waitForStarted())
        return false;
    QElapsedTimer t;
    t.start();
    // Blocks in slices of at most a second until a line, the end of the process or 20 seconds. In
    // the last two cases the line read is not "ready" and the caller gets false.
    while (!m_standin.canReadLine() && m_standin.state() == QProcess::Running && t.elapsed() < 20000)
        m_standin.waitForReadyRead(1000);
    return m_standin.readLine().trimmed() == "ready";
}

namespace {
// Two flags, because started is false both before the answer and after a refusal; told separates
// the two.
struct Outcome {
    bool told = false;
    bool started = false;
};

// The returned function keeps a reference, not a copy, so the Outcome must neither move nor go
// away while a call is pending.
std::function<void(bool)> into(Outcome &outcome)
{
    return [&outcome](bool started) {
        outcome.told = true;
        outcome.started = started;
    };
}
} // namespace

bool TestSystemShutdown::powerOff(const QString &address)
{
    QObject receiver;
    Outcome outcome;
    SystemShutdown::powerOffLater(address, &receiver, into(outcome));
    // Told from the event loop, never inside the call.
    [&] { QVERIFY(!outcome.told); }();
    // On failure the QtTest macros return without a value, which does not compile in a function
    // returning bool; the lambda takes that return. The function then carries on and returns
    // started, still false if nothing was told, with the failure already recorded.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.told, 30000); }();
    return outcome.started;
}

// Gives no address, so SystemShutdown picks the bus itself; busFromSetting() steers that choice
// through the setting.
bool TestSystemShutdown::powerOff()
{
    QObject receiver;
    Outcome outcome;
    SystemShutdown::powerOffLater(&receiver, into(outcome));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.told, 30000); }();
    return outcome.started;
}

void TestSystemShutdown::answers_data()
{
    QTest::addColumn<bool>("deny");
    QTest::addColumn<bool>("started");
    QTest::newRow("accepted") << false << true;
    QTest::newRow("access denied") << true << false;
}

void TestSystemShutdown::answers()
{
    QFETCH(bool, deny);
    QVERIFY(startStandin(deny));
    // QTEST compares with the "started" column of the current row, so "access denied" passes when
    // the callback is told false. Both rows then expect the same report, which shows that the
    // refusal came from a call that arrived.
    QTEST(powerOff(m_address), "started");
    // The call arrives, without interactive authorisation.
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.canReadLine(), 20000);
    QCOMPARE(m_standin.readLine().trimmed(), QByteArray("PowerOff false"));
}

void TestSystemShutdown::busFromSetting()
{
    QVERIFY(startStandin(false));
    {
        // The inner block destroys the QSettings object before powerOff() runs, and its destructor
        // writes out what is still pending.
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.setValue(QLatin1String(SystemShutdown::BusSettingKey), m_address);
    }
    QVERIFY(powerOff());
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.canReadLine(), 20000);
    QCOMPARE(m_standin.readLine().trimmed(), QByteArray("PowerOff false"));
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QLatin1String(SystemShutdown::BusSettingKey));
}

void TestSystemShutdown::noBus()
{
    // Nobody owns logind's name on the bus.
    QVERIFY(!powerOff(m_address));
    // No bus at the address.
    QVERIFY(!powerOff(QStringLiteral("unix:path=") + m_dir.filePath("nothing")));
    QVERIFY(!powerOff(QStringLiteral("not an address")));
}

void TestSystemShutdown::lateAnswerLeavesTheLoopBeating_data()
{
    QTest::addColumn<bool>("deny");
    QTest::addColumn<bool>("peerLeaves");
    QTest::addColumn<bool>("started");
    QTest::newRow("accepted late") << false << false << true;
    QTest::newRow("refused late") << true << false << false;
    QTest::newRow("logind gone before answering") << false << true << false;
}

void TestSystemShutdown::lateAnswerLeavesTheLoopBeating()
{
    QFETCH(bool, deny);
    QFETCH(bool, peerLeaves);
    QFETCH(bool, started);
    QVERIFY(startStandin(deny, true));
    StallWatch watch(1000);
    // Waits for the first beat, so that the counts below come from a watch that is already
    // running.
    QTRY_VERIFY(watch.beatCount() > 0);
    QObject receiver;
    Outcome outcome;
    SystemShutdown::powerOffLater(m_address, &receiver, into(outcome));
    // The call has reached logind, which keeps its answer.
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.canReadLine(), 20000);
    QCOMPARE(m_standin.readLine().trimmed(), QByteArray("PowerOff false"));
    // Meanwhile the loop goes on beating, and nothing is told yet.
    const quint64 beats = watch.beatCount();
    // The count was taken after the call arrived, so the new beats fall within the time the answer
    // is held back. With 7 beats at that point, 27 are needed.
    QTRY_VERIFY(watch.beatCount() >= beats + 20);
    QVERIFY(!outcome.told);
    if (peerLeaves)
        m_standin.kill();
    else
        m_standin.write("answer\n");
    QTRY_VERIFY_WITH_TIMEOUT(outcome.told, 20000);
    QCOMPARE(outcome.started, started);
    QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
}

void TestSystemShutdown::goneReceiverIsNotTold()
{
    QVERIFY(startStandin(false, true));
    // Declared outside the block so that it outlives the receiver: a callback that ran after all
    // would set told and be noticed, rather than write to a dead object.
    Outcome outcome;
    {
        QObject receiver;
        SystemShutdown::powerOffLater(m_address, &receiver, into(outcome));
        QTRY_VERIFY_WITH_TIMEOUT(m_standin.canReadLine(), 20000);
    }
    m_standin.write("answer\n");
    // The answer came and was dealt with once its watcher is gone.
    const auto watching = [] {
        // Looks at direct children of the application object only, so it depends on the watcher
        // having that parent. The class is matched by name.
        for (const QObject *child : QCoreApplication::instance()->children())
            if (child->inherits("QDBusPendingCallWatcher"))
                return true;
        return false;
    };
    // Without this wait told would be false merely because the answer had not come yet, and the
    // check below would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!watching(), 20000);
    QVERIFY(!outcome.told);
}

// A bus daemon that takes the connection and never answers its
// authentication: the loop goes on beating, and once the daemon hangs up
// the caller is told the PC could not be switched off.
void TestSystemShutdown::busThatDoesNotAnswerLeavesTheLoopBeating()
{
    QLocalServer mute;
    QVERIFY(mute.listen(m_dir.filePath(QStringLiteral("mute-bus"))));
    StallWatch watch(250);
    QTRY_VERIFY(watch.beatCount() > 0);
    QObject receiver;
    Outcome outcome;
    SystemShutdown::powerOffLater(QStringLiteral("unix:path=") + mute.fullServerName(), &receiver, into(outcome));
    QTRY_VERIFY_WITH_TIMEOUT(mute.hasPendingConnections(), 20000);
    // The socket belongs to the server object, which deletes it; the test must not.
    QLocalSocket *peer = mute.nextPendingConnection();
    // It has begun to authenticate.
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0, 20000);
    const quint64 beats = watch.beatCount();
    QTRY_VERIFY(watch.beatCount() >= beats + 20);
    QVERIFY(!outcome.told);
    // Drops the connection at once, which is what ends the pending attempt; nothing was written to
    // the client before.
    peer->abort();
    QTRY_VERIFY_WITH_TIMEOUT(outcome.told, 20000);
    QVERIFY(!outcome.started);
    QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
}

// Each check masks a single bit, so further flags may be added freely. A value of 0x9 would pass
// all three, while 0x5 would fail the first because 0x5 & 0x4 is 0x4.
void TestSystemShutdown::windowsDoesNotForce()
{
    // EWX_FORCE (0x4) and EWX_FORCEIFHUNG (0x10) would close other programs
    // without letting them save.
    QCOMPARE(SystemShutdown::WindowsExitFlags & 0x4u, 0u);
    QCOMPARE(SystemShutdown::WindowsExitFlags & 0x10u, 0u);
    QCOMPARE(SystemShutdown::WindowsExitFlags & 0x1u, 0x1u);
}

QTEST_MAIN(TestSystemShutdown)
#include "tst_SystemShutdown.moc"
