// Remote programming sockets seen from another machine: the test enters a
// user and network namespace of its own, links it by a veth pair to a
// second network namespace (the far side), runs the cloud stand-in, a
// session and the search responder in the first, and sends a search and a
// session datagram from the far side. Neither may be answered or relayed.
#include "CloudStandinProcess.h"
#include "NamespaceRerun.h"

#include "ClientSession.h"
#include "InputPacket.h"
#include "MyDeviceInfo.h"
#include "MyDeviceListWidget.h"
#include "NetworkConfig.h"
#include "RemoteProgramPrcss.h"
#include "UdpToServer.h"
#include "UserLoginProcessor.h"

#include <QApplication>
#include <QDir>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {
const char* const InnerVariable = "ORVO_RELAY_NAMESPACE_INNER";
const char* const NearAddress = "10.98.0.1";
const char* const FarAddress = "10.98.0.2";
const quint16 MarkerPort = 40000;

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

QtMessageHandler g_previous = nullptr;
int g_searchAnswers = 0;

void countAnswers(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("search rslt:")))
        ++g_searchAnswers;
    if (g_previous)
        g_previous(type, context, text);
}
} // namespace

class RelayInNamespace : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir work;

    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    // Data payloads the relay deciphered for the device, heartbeats left out.
    QStringList relayed(quint64 device)
    {
        QStringList out;
        for (const QString& e : ok(QStringLiteral("relaylog")).split(QLatin1Char(' '))) {
            const QStringList f = e.split(QLatin1Char(':'));
            if (f.size() == 4 && f.at(0) == QString::number(device) && f.at(1) == QLatin1String("1000")
                && f.at(3) != QLatin1String("ffc1"))
                out << f.at(3);
        }
        return out;
    }

private slots:
    void farSideGetsNothing();
};

void RelayInNamespace::farSideGetsNothing()
{
    qRegisterMetaType<InputPacket>("InputPacket&");
    QVERIFY(run("ip", {"link", "set", "lo", "up"}));
    // The far side: a network namespace held open by a process that waits
    // on its input.
    QProcess far;
    far.start("unshare", {"--net", "cat"});
    QVERIFY(far.waitForStarted(10000));
    const QString farNet = QStringLiteral("--net=/proc/%1/ns/net").arg(far.processId());
    QVERIFY(QTest::qWaitFor([&] { return run("nsenter", {farNet, "ip", "link", "set", "lo", "up"}); }, 10000));
    QVERIFY(run("ip", {"link", "add", "veth24a", "type", "veth", "peer", "name", "veth24b", "netns",
                       QString::number(far.processId())}));
    QVERIFY(run("ip", {"addr", "add", QStringLiteral("%1/24").arg(NearAddress), "dev", "veth24a"}));
    QVERIFY(run("ip", {"link", "set", "veth24a", "up"}));
    QVERIFY(run("nsenter", {farNet, "ip", "addr", "add", QStringLiteral("%1/24").arg(FarAddress), "dev", "veth24b"}));
    QVERIFY(run("nsenter", {farNet, "ip", "link", "set", "veth24b", "up"}));

    QVERIFY(work.isValid());
    QVERIFY(QDir::setCurrent(work.path()));
    QVERIFY2(standin.start(), qPrintable(standin.errorString()));
    NetworkConfig* cfg = NetworkConfig::getInstance();
    cfg->ServerName = cfg->ServerNameTest = standin.host();
    cfg->ServerPort = cfg->ServerPortTest = standin.port();
    cfg->IsTestMode = 0;
    QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
    QString rest;
    QVERIFY(standin.commandOk(QStringLiteral("adddevice alice 02-00-00-00-70-01 A 1"), &rest));
    const quint64 a = rest.toULongLong();
    enterLocalMode();
    QList<quint64> ids;
    QVERIFY(connectValidServer(QStringLiteral("alice")));
    const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
    QCOMPARE(r.first, quint8(1));
    enterOnlineMode();
    setCurrentUserId(r.second);
    setCurrentUserName(QStringLiteral("alice"));

    // Sockets on every address, the PC's own address list as the system
    // gives it: the near side's veth address counts as own, the far one not.
    QWidget page;
    MyDeviceListWidget list(&page, 500);
    connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, &list,
            [&list](QByteArray& data, QHostAddress& from, quint16 port) { list.dispatchRelayData(data, from, port); });
    list.fetchDeviceList();
    QTRY_COMPARE(list.myDevices().size(), 1);
    list.startRemoteProgramForDevices({a});
    QTRY_VERIFY(!list.isStartingListed());
    RemoteProgramPrcss* session = list.session(a);
    QVERIFY(session);
    QTRY_VERIFY_WITH_TIMEOUT(session->relayPort() != 0, 15000);
    QVERIFY(list.openSearchSocket());
    const quint16 sessionPort = session->localPort();

    QUdpSocket marker;
    QVERIFY(marker.bind(QHostAddress(QString::fromLatin1(NearAddress)), MarkerPort));
    g_previous = qInstallMessageHandler(countAnswers);

    // From the far side, in this order: a search, a datagram for the
    // session, a marker. The veth pair keeps the order, so once the marker
    // is here the first two wait in (or have left) their sockets' queues.
    const QString near = QString::fromLatin1(NearAddress);
    const QString script =
        QStringLiteral("printf '\\377\\354' | socat -u - UDP-SENDTO:%1:%2 && "
                       "printf far | socat -u - UDP-SENDTO:%1:%3 && "
                       "printf mark | socat -u - UDP-SENDTO:%1:%4")
            .arg(near).arg(MyDeviceListWidget::SearchPort).arg(sessionPort).arg(MarkerPort);
    QVERIFY(run("nsenter", {farNet, "sh", "-c", script}));
    QTRY_VERIFY_WITH_TIMEOUT(marker.hasPendingDatagrams(), 15000);
    QCOMPARE(marker.receiveDatagram().data(), QByteArray("mark"));

    // The same from this PC: answered and relayed, after what came before.
    QUdpSocket software;
    QVERIFY(software.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    software.writeDatagram(QByteArray("\xFF\xEC", 2), QHostAddress(QStringLiteral("127.0.0.1")),
                           MyDeviceListWidget::SearchPort);
    QTRY_VERIFY_WITH_TIMEOUT(software.hasPendingDatagrams(), 15000);
    QCOMPARE(software.receiveDatagram().data().left(8).toHex(), QByteArray("ffec000100010000"));
    software.writeDatagram(QByteArray("near"), QHostAddress(QStringLiteral("127.0.0.1")), sessionPort);
    QTRY_VERIFY_WITH_TIMEOUT(!relayed(a).isEmpty(), 15000);

    qInstallMessageHandler(g_previous);
    QCOMPARE(g_searchAnswers, 1);
    QCOMPARE(relayed(a), QStringList{QStringLiteral("6e656172")});

    list.stopAllRemoteProgram();
    far.closeWriteChannel();
    QVERIFY(far.waitForFinished(10000));
}

class tst_RelayNamespace : public QObject
{
    Q_OBJECT
private slots:
    void acrossNetworkNamespaces();
};

void tst_RelayNamespace::acrossNetworkNamespaces()
{
    for (const char* tool : {"unshare", "nsenter", "ip", "socat"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()
            && !QFileInfo::exists(QStringLiteral("/usr/sbin/%1").arg(QLatin1String(tool))))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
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
        RelayInNamespace test;
        return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
    }
    tst_RelayNamespace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RelayNamespace.moc"
