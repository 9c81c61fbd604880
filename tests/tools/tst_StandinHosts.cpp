#include <QProcess>
#include <QtTest>

// The stand-ins listen on this machine only, unless told otherwise.
class TestStandinHosts : public QObject
{
    Q_OBJECT
private slots:
    void listensOnLoopbackOnly_data();
    void listensOnLoopbackOnly();
};

void TestStandinHosts::listensOnLoopbackOnly_data()
{
    // In every row the address is the second argument, whichever option comes before it;
    // listensOnLoopbackOnly reads it from there.
    const QString box = QStringLiteral("/tools/remote-box-standin/orvo-remotebox-standin");
    const QString gateway = QStringLiteral("/tools/gateway-standin/orvo-gateway-standin");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("listens");
    QTest::newRow("remote box, loopback") << box << QStringList{"--host", "127.0.12.20", "--port", "0"} << true;
    QTest::newRow("remote box, other address") << box << QStringList{"--host", "192.0.2.10", "--port", "0"} << false;
    QTest::newRow("gateway, loopback") << gateway << QStringList{"--host", "127.0.12.21", "--port", "5000"} << true;
    QTest::newRow("gateway, other address") << gateway << QStringList{"--host", "192.0.2.10", "--port", "5000"}
                                            << false;
    QTest::newRow("gateway, other address as --listen")
        << gateway << QStringList{"--listen", "192.0.2.10", "--port", "5000"} << false;
    const QString module = QStringLiteral("/tools/gateway-module-standin/orvo-gateway-module-standin");
    // Added after the address option, so that the address keeps its place in the list.
    const QStringList noUdp = {"--port", "0", "--search-port", "0", "--plc-port", "0"};
    QTest::newRow("gateway module, loopback") << module << QStringList{"--host", "127.0.25.60"} + noUdp << true;
    QTest::newRow("gateway module, other address") << module << QStringList{"--host", "192.0.2.10"} + noUdp
                                                   << false;
    QTest::newRow("gateway module, any address") << module << QStringList{"--host", "0.0.0.0"} + noUdp << false;
#ifdef ORVO_WITH_MODBUS_STANDIN
    const QString modbus = QStringLiteral("/tools/modbus-standin/orvo-modbus-standin");
    QTest::newRow("modbus, loopback") << modbus << QStringList{"--host", "127.0.12.22", "--port", "1502"} << true;
    QTest::newRow("modbus, other address") << modbus << QStringList{"--host", "192.0.2.10", "--port", "1502"} << false;
#endif
}

void TestStandinHosts::listensOnLoopbackOnly()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, listens);
    const QString exe = qEnvironmentVariable("ORVO_BUILD_DIR") + program;
    QVERIFY2(QFile::exists(exe), qPrintable(exe));
    QProcess p;
    p.start(exe, arguments);
    QVERIFY(p.waitForStarted(5000));
    if (listens) {
        QVERIFY(p.waitForReadyRead(10000));
        // The first line printed must hold the address asked for, which shows that the server did
        // not fall back to another.
        QVERIFY(p.readLine().contains(arguments.at(1).toLatin1()));
        p.terminate();
        QVERIFY(p.waitForFinished(10000) || (p.kill(), p.waitForFinished(5000)));
        return;
    }
    // A refusing program has to end without being told to. The option's name in the error tells a
    // refusal from a mere failure to bind, and the empty standard output shows that no listening
    // line was printed.
    QVERIFY(p.waitForFinished(10000));
    QVERIFY(p.exitCode() != 0);
    QVERIFY(p.readAllStandardError().contains("--allow-remote"));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestStandinHosts)
#include "tst_StandinHosts.moc"
