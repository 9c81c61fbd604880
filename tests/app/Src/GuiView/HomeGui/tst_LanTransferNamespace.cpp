// The "Send Files" dialog on a real broadcast: the test enters a user and
// network namespace of its own, links it by a veth pair to a second network
// namespace that runs the stand-in panel, and sends a scene across.
#include "LanPanelStandin.h"
#include "UdpTransferClientDlg.h"
#include "UserSight.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstring>

namespace {

const char* const InnerVariable = "ORVO_LAN_NAMESPACE_INNER";

// Runs in the second namespace: the panel prints every frame it took once
// the sender ends the transfer.
int runPanel(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LanPanelStandin panel(QHostAddress(QHostAddress::AnyIPv4), 4636, LanPanelStandin::Version::Long,
                          QString::fromLocal8Bit(argv[2]));
    if (!panel.isListening())
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    QObject::connect(&panel, &LanPanelStandin::transferEnded, &app, [&] {
        for (const QByteArray& frame : qAsConst(panel.frames))
            std::printf("%s\n", frame.toHex().constData());
        std::printf("end\n");
        std::fflush(stdout);
        app.quit();
    });
    QTimer::singleShot(120000, &app, [&] { app.exit(3); });
    return app.exec();
}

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

bool readLine(QProcess& p, QByteArray* line, int timeoutMs)
{
    // Keeps the event loop running: the dialog works in this thread.
    if (!QTest::qWaitFor([&] { return p.canReadLine() || p.state() == QProcess::NotRunning; }, timeoutMs)
        || !p.canReadLine())
        return false;
    *line = p.readLine().trimmed();
    return true;
}

} // namespace

// Inside the test's own namespaces.
class LanTransferInNamespace : public QObject
{
    Q_OBJECT
private slots:
    void broadcastSearchAndRequestAddress_data();
    void broadcastSearchAndRequestAddress();
};

void LanTransferInNamespace::broadcastSearchAndRequestAddress_data()
{
    QTest::addColumn<bool>("defaultRoute");
    QTest::addColumn<QString>("link");
    QTest::newRow("default route") << true << QStringLiteral("veth38");
    // Machine networks often have none: the search still has to go out on
    // each link.
    QTest::newRow("no default route") << false << QStringLiteral("veth39");
}

void LanTransferInNamespace::broadcastSearchAndRequestAddress()
{
    QFETCH(bool, defaultRoute);
    QFETCH(QString, link);
    const QString here = link + QLatin1Char('a');
    const QString there = link + QLatin1Char('b');
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString panelFolder = tmp.filePath(QStringLiteral("panel"));
    QVERIFY(run("ip", {"link", "set", "lo", "up"}));

    QProcess panel;
    panel.start("unshare", {"--net", QCoreApplication::applicationFilePath(), "--panel", panelFolder});
    QVERIFY(panel.waitForStarted(10000));
    QByteArray line;
    QVERIFY2(readLine(panel, &line, 20000) && line == "ready", panel.readAllStandardError().constData());
    const QString peerNet = QStringLiteral("--net=/proc/%1/ns/net").arg(panel.processId());

    // Two addresses here, the one on the panel's /16 listed second.
    QVERIFY(run("ip", {"link", "add", here, "type", "veth", "peer", "name", there, "netns",
                       QString::number(panel.processId())}));
    // The pair goes with this case, whichever way it ends.
    struct Unlink {
        QString name;
        ~Unlink() { QProcess::execute(QStringLiteral("ip"), {"link", "del", name}); }
    } unlink{here};
    QVERIFY(run("ip", {"addr", "add", "172.31.38.1/24", "dev", here}));
    QVERIFY(run("ip", {"addr", "add", "10.38.1.1/16", "dev", here}));
    QVERIFY(run("ip", {"link", "set", here, "up"}));
    if (defaultRoute)
        QVERIFY(run("ip", {"route", "add", "default", "dev", here}));
    QVERIFY(run("nsenter", {peerNet, "ip", "link", "set", "lo", "up"}));
    QVERIFY(run("nsenter", {peerNet, "ip", "addr", "add", "10.38.2.2/16", "dev", there}));
    QVERIFY(run("nsenter", {peerNet, "ip", "link", "set", there, "up"}));
    if (defaultRoute)
        QVERIFY(run("nsenter", {peerNet, "ip", "route", "add", "default", "dev", there}));

    const QString scene = tmp.filePath(QStringLiteral("Demo"));
    QVERIFY(QDir().mkpath(scene));
    QByteArray db(3000, '\0');
    for (int i = 0; i < db.size(); ++i)
        db[i] = char(i * 7);
    {
        QFile f(scene + "/runtime.db");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(db);
    }

    // Defaults throughout: any address, port 4637, 255.255.255.255.
    UdpTransferClientDlg dlg(scene);
    QCOMPARE(dlg.boundPort(), quint16(4637));
    dlg.setPacing(0);
    dlg.show();
    // The link may take a moment to carry: search again until the panel shows.
    for (int attempt = 0; attempt < 30 && dlg.deviceTable()->rowCount() == 0; ++attempt) {
        USER_CLICK(dlg.searchButton());
        QTest::qWaitFor([&] { return dlg.deviceTable()->rowCount() > 0; }, 1000);
    }
    QCOMPARE(dlg.deviceTable()->rowCount(), 1);
    QCOMPARE(dlg.deviceTable()->item(0, 2)->text(), QStringLiteral("10.38.2.2"));
    QVERIFY(dlg.statusLabel()->text().contains(QStringLiteral("10.38.1.1")));
    dlg.deviceTable()->selectRow(0);
    USER_CLICK(dlg.sendButton());

    QList<QByteArray> frames;
    while (readLine(panel, &line, 30000) && line != "end")
        frames.append(QByteArray::fromHex(line));
    QCOMPARE(line, QByteArray("end"));
    QVERIFY(panel.waitForFinished(10000));

    QSet<QByteArray> searchedFrom;
    QByteArray request;
    for (const QByteArray& f : qAsConst(frames)) {
        if (f.startsWith(QByteArray::fromHex("ffd0")) && f.size() == 8)
            searchedFrom.insert(f.mid(2, 6).toHex());
        else if (request.isEmpty() && f.size() > 66 && f.mid(66, 2) == QByteArray::fromHex("ffd2"))
            request = f.mid(66);
    }
    // One search per local address, each with the sender's port.
    QCOMPARE(searchedFrom, (QSet<QByteArray>{"ac1f2601121d", "0a260101121d"}));
    // The request names the address on the panel's subnet.
    QCOMPARE(request.mid(2, 6).toHex(), QByteArray("0a260101121d"));
    QCOMPARE(request.mid(9), QByteArray("Demo"));
    QFile received(panelFolder + "/runtime.db");
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(received.readAll(), db);
    QCOMPARE(dlg.statusLabel()->text(), QStringLiteral("Sending finished!"));
}

// Outside: enters the namespaces, or says why it cannot.
class tst_LanTransferNamespace : public QObject
{
    Q_OBJECT
private slots:
    void acrossNetworkNamespaces();
};

void tst_LanTransferNamespace::acrossNetworkNamespaces()
{
    for (const char* tool : {"unshare", "nsenter", "ip"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()
            && !QFileInfo::exists(QStringLiteral("/usr/sbin/%1").arg(QLatin1String(tool))))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    QProcess probe;
    probe.start("unshare", {"--user", "--map-root-user", "--net", "ip", "link", "show", "lo"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("user and network namespaces are refused here: %1")
                             .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed())));

    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(InnerVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("PATH"), env.value(QStringLiteral("PATH")) + QStringLiteral(":/usr/sbin:/sbin"));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start("unshare", {"--user", "--map-root-user", "--net", QCoreApplication::applicationFilePath()});
    QVERIFY(inner.waitForFinished(150000));
    const QByteArray output = inner.readAll();
    if (inner.exitCode() != 0)
        qWarning().noquote() << output;
    QCOMPARE(inner.exitCode(), 0);
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--panel") == 0)
        return runPanel(argc, argv);
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(InnerVariable)) {
        LanTransferInNamespace test;
        return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
    }
    tst_LanTransferNamespace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LanTransferNamespace.moc"
