#include "SystemShutdown.h"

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
    void windowsDoesNotForce();

private:
    bool startStandin(bool deny);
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
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted())
        QSKIP("dbus-daemon is not installed");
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

bool TestSystemShutdown::startStandin(bool deny)
{
    QStringList args{QStringLiteral("--bus"), m_address};
    if (deny)
        args << QStringLiteral("--deny");
    m_standin.start(qEnvironmentVariable("ORVO_BUILD_DIR") + "/tools/logind-standin/orvo-logind-standin", args);
    if (!m_standin.waitForStarted())
        return false;
    QElapsedTimer t;
    t.start();
    while (!m_standin.canReadLine() && m_standin.state() == QProcess::Running && t.elapsed() < 20000)
        m_standin.waitForReadyRead(1000);
    return m_standin.readLine().trimmed() == "ready";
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
    QTEST(SystemShutdown::powerOff(m_address), "started");
    // The call arrives, without interactive authorisation.
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.canReadLine(), 20000);
    QCOMPARE(m_standin.readLine().trimmed(), QByteArray("PowerOff false"));
}

void TestSystemShutdown::busFromSetting()
{
    QVERIFY(startStandin(false));
    {
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.setValue(QLatin1String(SystemShutdown::BusSettingKey), m_address);
    }
    QVERIFY(SystemShutdown::powerOff());
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.canReadLine(), 20000);
    QCOMPARE(m_standin.readLine().trimmed(), QByteArray("PowerOff false"));
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QLatin1String(SystemShutdown::BusSettingKey));
}

void TestSystemShutdown::noBus()
{
    // Nobody owns logind's name on the bus.
    QVERIFY(!SystemShutdown::powerOff(m_address));
    // No bus at the address.
    QVERIFY(!SystemShutdown::powerOff(QStringLiteral("unix:path=") + m_dir.filePath("nothing")));
    QVERIFY(!SystemShutdown::powerOff(QStringLiteral("not an address")));
}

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
