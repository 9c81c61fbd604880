// Gateway module search on a real broadcast: the test enters a user and
// network namespace of its own, links it by a veth pair to a second network
// namespace that runs the module stand-in, and searches for the module.
#include "GatewayModuleStandinProcess.h"
#include "HandleButton.h"
#include "ListWidget.h"
#include "LocalAddresses.h"
#include "LocalDeviceListWidget.h"
#include "NamespaceRerun.h"
#include "UdpClient.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <cstring>

namespace {
// Tells the two runs of this executable apart: when it is set, main() runs the inner test, which
// expects to be inside the new namespaces already.
const char* const InnerVariable = "ORVO_LAN_DISCOVERY_NAMESPACE_INNER";

// True only if the program ended by itself within 20 s with exit code 0. A program that cannot be
// started fails the same wait, and the warning carries what was written to standard error.
bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << args.join(QLatin1Char(' ')) << "failed:" << p.readAllStandardError();
        return false;
    }
    return true;
}

// Waits for a whole line while the event loop runs, and stops early if the process ends. The
// second canReadLine() check still accepts a last line left by an ended process; on failure *line
// is unchanged.
bool readLine(QProcess& p, QByteArray* line, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return p.canReadLine() || p.state() == QProcess::NotRunning; }, timeoutMs)
        || !p.canReadLine())
        return false;
    *line = p.readLine().trimmed();
    return true;
}
} // namespace

class LanDiscoveryInNamespace : public QObject
{
    Q_OBJECT
private slots:
    void broadcastSearch();
};

void LanDiscoveryInNamespace::broadcastSearch()
{
    // The loopback interface of a new network namespace starts out down.
    QVERIFY(run("ip", {"link", "set", "lo", "up"}));
    QProcess module;
    module.start("unshare", {"--net", GatewayModuleStandinProcess::executablePath(), "--host", "0.0.0.0",
                             "--allow-remote", "--port", "36350", "--plc-port", "0", "--name", "ns-module"});
    QVERIFY(module.waitForStarted(10000));
    QByteArray line;
    // The greeting also proves that the process has entered its own namespace. Before that,
    // /proc/<pid>/ns/net would still lead to the namespace of this test.
    QVERIFY2(readLine(module, &line, 20000) && line.startsWith("orvo-gateway-module-standin listening"),
             line.constData());
    const QString peerNet = QStringLiteral("--net=/proc/%1/ns/net").arg(module.processId());
    // Creates both ends in one step, with veth25b placed straight into the module's namespace by
    // process id.
    QVERIFY(run("ip", {"link", "add", "veth25a", "type", "veth", "peer", "name", "veth25b", "netns",
                       QString::number(module.processId())}));
    QVERIFY(run("ip", {"addr", "add", "10.99.0.1/24", "dev", "veth25a"}));
    QVERIFY(run("ip", {"link", "set", "veth25a", "up"}));
    QVERIFY(run("ip", {"route", "add", "default", "dev", "veth25a"}));
    QVERIFY(run("nsenter", {peerNet, "ip", "link", "set", "lo", "up"}));
    QVERIFY(run("nsenter", {peerNet, "ip", "addr", "add", "10.99.0.2/24", "dev", "veth25b"}));
    // A second address of the module's, outside the searching subnet.
    QVERIFY(run("nsenter", {peerNet, "ip", "addr", "add", "10.77.0.2/24", "dev", "veth25b"}));
    QVERIFY(run("nsenter", {peerNet, "ip", "link", "set", "veth25b", "up"}));
    QVERIFY(run("nsenter", {peerNet, "ip", "route", "add", "default", "dev", "veth25b"}));

    // The system's own address list, as the widget reads it by default.
    LocalDeviceListWidget list(nullptr, 500);
    // One search may go unanswered, so up to 30 are made, each waiting at most a second, until a
    // row appears.
    for (int attempt = 0; attempt < 30 && list.list()->count() == 0; ++attempt) {
        list.slot_search();
        QTest::qWaitFor([&] { return list.list()->count() > 0; }, 1000);
    }
    QCOMPARE(list.localAddresses(), QStringList({"10.99.0.1"}));
    QCOMPARE(list.list()->count(), 1);
    QCOMPARE(list.foundModules().value(0).first, QStringLiteral("10.99.0.2"));
    QCOMPARE(qobject_cast<HandleButton*>(list.list()->widgetAt(0))->firstLineLabel()->text(),
             QStringLiteral("ns-module"));

    // The module now answers from its outside address first, then as usual:
    // only the second answer counts.
    module.write("answerfrom 10.77.0.2\n");
    QVERIFY(readLine(module, &line, 10000) && line == "ok");
    UdpClient client("10.99.0.1", nullptr);
    QSignalSpy found(&client, &UdpClient::searchFinished);
    client.sendSearchRequest();
    QVERIFY(found.wait(10000));
    // Lets events that are already waiting run, so a second result would be counted below.
    QTest::qWait(0);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().at(1).toString(), QStringLiteral("10.99.0.2"));
    module.closeWriteChannel();
    QVERIFY(module.waitForFinished(10000));
}

class tst_LanDiscoveryNamespace : public QObject
{
    Q_OBJECT
private slots:
    void acrossNetworkNamespaces();
};

void tst_LanDiscoveryNamespace::acrossNetworkNamespaces()
{
    for (const char* tool : {"unshare", "nsenter", "ip"}) {
        // The directory /usr/sbin is often not in an ordinary user's PATH, so it is looked at
        // separately.
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()
            && !QFileInfo::exists(QStringLiteral("/usr/sbin/%1").arg(QLatin1String(tool))))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    // Tries the same namespace flags as the real run with a harmless command, so that a system
    // refusing them leads to a skip and not to a failure.
    QProcess probe;
    probe.start("unshare", {"--user", "--map-root-user", "--net", "ip", "link", "show", "lo"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("user and network namespaces are refused here: %1")
                             .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed())));
    QByteArray output;
    const bool passed = NamespaceRerun::rerun({"--user", "--map-root-user", "--net"}, InnerVariable, 150000, &output);
    if (!passed)
        qWarning().noquote() << output;
    QVERIFY(passed);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(InnerVariable)) {
        LanDiscoveryInNamespace test;
        // The inner run gets just the program path: arguments such as a test name belong to the
        // outer class and would match nothing here.
        return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
    }
    tst_LanDiscoveryNamespace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LanDiscoveryNamespace.moc"
