#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "CloudStandinProcess.h"
#include "DevicePage.h"
#include "HmiLinkFrames.h"
#include "InitManagment.h"
#include "InputPacket.h"
#include "LocalAddresses.h"
#include "MainWindow.h"
#include "MyDeviceInfo.h"
#include "MyDeviceListWidget.h"
#include "NetworkConfig.h"
#include "ProgramEntry.h"
#include "RemoteProgramPrcss.h"
#include "TcpClient.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
const QHostAddress kHmi(QStringLiteral("127.0.0.194"));

// Packs the ids as eight little-endian bytes apiece in list order, with no separator, so two ids
// give 16 bytes. Their number goes into the frame separately, as the second argument of
// HmiLinkFrames::build().
QByteArray idsBody(const QList<quint64> &ids)
{
    QByteArray body;
    for (quint64 id : ids) {
        char b[8];
        qToLittleEndian<quint64>(id, b);
        body.append(b, 8);
    }
    return body;
}
} // namespace

// The start-up controller's end of the local HMI link, started the way a
// local HMI program starts the client, against a test HMI server and the
// cloud stand-in: list requests, remote programming for listed devices,
// showing and hiding the window.
class TstHmiLinkController : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir dir;
    QTcpServer hmi;
    QTcpSocket *peer = nullptr;
    InitManagment *controller = nullptr;
    // Outlives a single nextFrame() call, so the start of a frame still incomplete when one call
    // ends is there for the next.
    QByteArray received;
    quint64 devA = 0, devB = 0, devOff = 0;

    void send(const QByteArray &bytes)
    {
        peer->write(bytes);
        peer->flush();
    }
    // The next frame the client sends with the command.
    QByteArray nextFrame(quint8 command)
    {
        QElapsedTimer t;
        t.start();
        // Gives up after 20 s with an empty array. The client lives in this same process, so the
        // loop has to run its events as well as wait on the socket; waiting alone would keep the
        // client from answering.
        while (t.elapsed() < 20000) {
            received += peer->readAll();
            for (const QByteArray &f : HmiLinkFrames::take(received)) {
                if (HmiLinkFrames::command(f) == command)
                    return f;
            }
            peer->waitForReadyRead(20);
            QCoreApplication::processEvents();
        }
        return QByteArray();
    }
    quint64 addDevice(const QString &mac, const QString &name, int online)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("adddevice dave %1 %2 %3").arg(mac, name).arg(online), &rest))
            return 0;
        // Text that is no number also converts to 0, so 0 stands for either kind of failure and
        // initTestCase() can check the three ids in one go.
        return rest.toULongLong();
    }
    static QString shownName(quint64 id)
    {
        MyDeviceListWidget *list = DevicePage::myDeviceList();
        for (MyDeviceInfo *d : list ? list->myDevices() : QList<MyDeviceInfo *>()) {
            if (d->deviceId == id)
                return d->deviceName;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.clear();
        settings.setValue(QStringLiteral("language"), 0);
        settings.setValue(QStringLiteral("UpdateOnline"), 0);
        settings.sync();
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->load();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser dave secret9 dave@example.test")));
        devA = addDevice(QStringLiteral("02-00-00-00-60-01"), QStringLiteral("A"), 1);
        devB = addDevice(QStringLiteral("02-00-00-00-60-02"), QStringLiteral("B"), 1);
        devOff = addDevice(QStringLiteral("02-00-00-00-60-03"), QStringLiteral("Off"), 2);
        QVERIFY(devA && devB && devOff);
        RemoteProgramPrcss::setBindAddress(kHmi);
        MyDeviceListWidget::setSearchAddress(kHmi);
        LocalAddresses::setList({QHostAddress(QStringLiteral("127.0.0.1")), kHmi});
        RemoteProgramPrcss::Timing timing;
        timing.stopPause = 5;
        RemoteProgramPrcss::setTiming(timing);

        // Port 0 lets the system choose a free port, which is read back below for the launch
        // arguments.
        QVERIFY(hmi.listen(kHmi, 0));
        QByteArray host = kHmi.toString().toLatin1();
        QByteArray port = QByteArray::number(hmi.serverPort());
        QByteArray prog("orvo"), mode("CallOrvoByHMI");
        // The pointers lead into the byte arrays above, which must stay alive during the parse.
        // The count passed is 4: the closing null pointer is not included.
        char *argv[] = {prog.data(), mode.data(), host.data(), port.data(), nullptr};
        ProgramEntry::parseLaunchArguments(4, argv);
        QVERIFY(isCalledByHmi());
        controller = new InitManagment;
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        // The link opens with the main window.
        QTRY_VERIFY_WITH_TIMEOUT(hmi.hasPendingConnections(), 20000);
        peer = hmi.nextPendingConnection();
        QVERIFY(peer);
    }

    void cleanupTestCase()
    {
        setQuitting(true);
        // The guarded pointer turns null when its object is destroyed, which is how the last check
        // sees that deleting the controller took the link with it.
        QPointer<TcpClient> link = controller->hmiLink();
        QVERIFY(link);
        delete controller;
        QVERIFY(!link);
    }

    // Without an account the scene list is answered; the device list waits
    // for the account's list (the reply checked after the sign-in below is
    // the first one).
    void listsWithoutAccount()
    {
        QTRY_VERIFY(controller->window() && controller->window()->isVisible());
        // Command 2 asks for the device list, answered by 1, and command 4 for the scene list,
        // answered by 3. Only the scene reply is read here; deviceListReply() collects the other.
        send(HmiLinkFrames::build(2, 0, QByteArray()));
        send(HmiLinkFrames::build(4, 0, QByteArray()));
        const QByteArray scenes = nextFrame(3);
        QVERIFY(!scenes.isEmpty());
        QCOMPARE(HmiLinkFrames::count(scenes), quint16(controller->window()->sceneList().size()));
    }

    void signedIn()
    {
        MainWindow *w = controller->window();
        QVERIFY(connectValidServer(QStringLiteral("dave")));
        QList<quint64> ids;
        const auto r = userLogin(QStringLiteral("dave"), QStringLiteral("secret9"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        // Signing in was done by direct calls, without the login page, so the controller is handed
        // the messages itself, the first carrying the account id and name.
        controller->on_processLocalMsg(23, AccountReadyMessage::build(r.second, QStringLiteral("dave")));
        controller->on_processLocalMsg(10, QByteArray());
        QVERIFY(isOnlineMode());
        QTRY_VERIFY_WITH_TIMEOUT(w->isDeviceListLoaded() && w->myDevices().size() == 3, 20000);
    }

    // The device list reply: one record per device of the account.
    void deviceListReply()
    {
        const QByteArray f = nextFrame(1);
        QCOMPARE(HmiLinkFrames::count(f), quint16(3));
        QCOMPARE(f, InitManagment::deviceListFrame(controller->window()->myDevices()));
        QVERIFY(HmiLinkFrames::body(f).contains(QByteArray("02-00-00-00-60-01")));
    }

    // Starts and stops for listed devices, split across writes and two in
    // one write; an offline device gets no session.
    void remoteProgrammingForListedDevices()
    {
        MyDeviceListWidget *list = DevicePage::myDeviceList();
        QVERIFY(list);
        const QByteArray start = HmiLinkFrames::build(5, 2, idsBody({devA, devOff}));
        // The explicit length keeps the leading zero byte, which would otherwise end the literal.
        // These two bytes precede a frame that is itself cut after five bytes, so the reader must
        // find its start and wait for the rest.
        send(QByteArray("\x00\x13", 2) + start.left(5));
        send(start.mid(5));
        // One session for two requested ids is the final state only once the start run is over;
        // without the second condition the offline device might not have been tried yet.
        QTRY_VERIFY_WITH_TIMEOUT(list->sessionCount() == 1 && !list->isStartingListed(), 20000);
        QVERIFY(list->session(devA));
        QCOMPARE(shownName(devA), QStringLiteral("A(rp:20000)"));
        QCOMPARE(shownName(devOff), QStringLiteral("Off"));

        // The reply shows the session's port.
        send(HmiLinkFrames::build(2, 0, QByteArray()));
        QVERIFY(HmiLinkFrames::body(nextFrame(1)).contains(QByteArray("A(rp:20000)")));

        send(HmiLinkFrames::build(5, 1, idsBody({devB})) + HmiLinkFrames::build(6, 1, idsBody({devA})));
        // Both effects are awaited together because the two frames, start B and stop A, arrived in
        // one write.
        QTRY_VERIFY_WITH_TIMEOUT(list->session(devB) && !list->session(devA) && !list->isStartingListed(), 20000);
        QCOMPARE(shownName(devA), QStringLiteral("A"));
        send(HmiLinkFrames::build(6, 1, idsBody({devB})));
        QTRY_COMPARE(list->sessionCount(), 0);
        QVERIFY(!remoteProgramRunning);
    }

    void hideAndShow()
    {
        MainWindow *w = controller->window();
        QTRY_VERIFY(w->isVisible());
        send(HmiLinkFrames::build(8, 0, QByteArray()));
        // Awaited, since the command reaches the window through the event loop.
        QTRY_VERIFY(!w->isVisible());
        send(HmiLinkFrames::build(7, 0, QByteArray()));
        QTRY_VERIFY(w->isVisible());
    }
};

QTEST_MAIN(TstHmiLinkController)
#include "tst_HmiLinkController.moc"
