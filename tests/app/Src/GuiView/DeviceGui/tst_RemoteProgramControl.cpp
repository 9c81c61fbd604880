#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "LocalAddresses.h"
#include "MyDeviceInfo.h"
#include "MyDeviceListWidget.h"
#include "MyDeviceModel.h"
#include "NetworkConfig.h"
#include "RemoteProgramPrcss.h"
#include "UserLoginProcessor.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QNetworkDatagram>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {
const QHostAddress kBind(QStringLiteral("127.0.0.184"));

QAction *action(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
} // namespace

// The my-devices list's sessions: starts for listed devices, the menu's
// start and end, marks, and the ends that pushes bring.
class TstRemoteProgramControl : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir work;
    quint64 alice = 0;

    quint64 addDevice(const QString &mac, const QString &name, int online)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("adddevice alice %1 %2 %3").arg(mac, name).arg(online), &rest))
            return 0;
        return rest.toULongLong();
    }
    static QString nameOf(MyDeviceListWidget &list, quint64 id)
    {
        for (MyDeviceInfo *d : list.myDevices()) {
            if (d->deviceId == id)
                return d->deviceName;
        }
        return QString();
    }
    static quint16 portOf(MyDeviceListWidget &list, quint64 id)
    {
        for (MyDeviceInfo *d : list.myDevices()) {
            if (d->deviceId == id)
                return d->rpPort;
        }
        return 0;
    }
    static int rowOf(MyDeviceListWidget &list, quint64 id)
    {
        return list.myDevices().indexOf([&]() {
            for (MyDeviceInfo *d : list.myDevices())
                if (d->deviceId == id)
                    return d;
            return static_cast<MyDeviceInfo *>(nullptr);
        }());
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<MyDeviceInfo *>();
        qRegisterMetaType<RemoteProgramPrcss *>();
        QVERIFY(work.isValid());
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).clear();
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        alice = r.second;
        enterOnlineMode();
        setCurrentUserId(alice);
        setCurrentUserName(QStringLiteral("alice"));
        RemoteProgramPrcss::setBindAddress(kBind);
        MyDeviceListWidget::setSearchAddress(kBind);
        LocalAddresses::setList({QHostAddress(QStringLiteral("127.0.0.1")), kBind});
        RemoteProgramPrcss::Timing timing;
        timing.stopPause = 5;
        RemoteProgramPrcss::setTiming(timing);
    }

    void init()
    {
        QVERIFY(standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
    }

    // Ports from 20000 upwards, taken ones skipped; offline devices and
    // devices with a session are left alone.
    void listedStartAndStop()
    {
        const quint64 a = addDevice("02-00-00-00-20-01", "A", 1);
        const quint64 b = addDevice("02-00-00-00-20-02", "B", 1);
        const quint64 c = addDevice("02-00-00-00-20-03", "C", 2);
        QVERIFY(a && b && c);
        QUdpSocket holder;
        QVERIFY(holder.bind(kBind, 20000));
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 3);

        list.startRemoteProgramForDevices({a, c, b, a});
        QTRY_VERIFY(!list.isStartingListed());
        QCOMPARE(list.sessionCount(), 2);
        QCOMPARE(nameOf(list, a), QStringLiteral("A(rp:20001)"));
        QCOMPARE(nameOf(list, b), QStringLiteral("B(rp:20002)"));
        QCOMPARE(nameOf(list, c), QStringLiteral("C"));
        QCOMPARE(portOf(list, a), quint16(20001));
        QCOMPARE(list.rpDevices().size(), 2);
        QVERIFY(remoteProgramRunning);

        // An id without a session changes nothing.
        list.stopRemoteProgramForDevices({a, 999});
        QCOMPARE(list.sessionCount(), 1);
        QCOMPARE(nameOf(list, a), QStringLiteral("A"));
        QCOMPARE(portOf(list, a), quint16(0));
        QCOMPARE(list.rpDevices().size(), 1);
        QVERIFY(remoteProgramRunning);
        list.stopRemoteProgramForDevices({b});
        QCOMPARE(list.sessionCount(), 0);
        QVERIFY(!remoteProgramRunning);
        QCOMPARE(nameOf(list, b), QStringLiteral("B"));
        QVERIFY(list.rpDevices().isEmpty());
    }

    void menuStartThroughTheStartPage()
    {
        const quint64 a = addDevice("02-00-00-00-21-01", "A", 1);
        const quint64 off = addDevice("02-00-00-00-21-02", "Off", 2);
        QVERIFY(a && off);
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 2);
        QSignalSpy offered(&list, &MyDeviceListWidget::readyStartRemoteProgram);

        list.on_listItem_showMenu(list.model()->index(rowOf(list, off)));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("Start Remote Program")));
        QCOMPARE(list.messagePanel()->messageLabel()->text(),
                 QStringLiteral("An offline device can not start remote programming."));
        QCOMPARE(offered.count(), 0);

        // Left without a start: the offered session and its copy go.
        list.on_listItem_showMenu(list.model()->index(rowOf(list, a)));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("Start Remote Program")));
        QCOMPARE(offered.count(), 1);
        QCOMPARE(list.rpDevices().size(), 1);
        list.setRemoteProgramPort(offered.at(0).at(0).value<MyDeviceInfo *>(),
                                  offered.at(0).at(1).value<RemoteProgramPrcss *>(), 0);
        QVERIFY(list.rpDevices().isEmpty());
        QCOMPARE(list.sessionCount(), 0);

        // Started on the page: taken over, marked with the blank slot.
        list.on_listItem_showMenu(list.model()->index(rowOf(list, a)));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("Start Remote Program")));
        QCOMPARE(offered.count(), 2);
        auto *copy = offered.at(1).at(0).value<MyDeviceInfo *>();
        auto *session = offered.at(1).at(1).value<RemoteProgramPrcss *>();
        QCOMPARE(session->startOnPort(20050), quint16(20050));
        list.setRemoteProgramPort(copy, session, 20050);
        QCOMPARE(list.sessionCount(), 1);
        QCOMPARE(nameOf(list, a), QStringLiteral("A(rp:20050 )"));
        QCOMPARE(portOf(list, a), quint16(20050));
        QVERIFY(list.isStartAll());  // the only online device has a session

        list.setDeviceName(a, QStringLiteral("A2"));
        QCOMPARE(nameOf(list, a), QStringLiteral("A2(rp:20050)"));

        // The menu's end.
        list.on_listItem_showMenu(list.model()->index(rowOf(list, a)));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("End Remote Prg(20050)")));
        QCOMPARE(list.sessionCount(), 0);
        QCOMPARE(nameOf(list, a), QStringLiteral("A2"));
        QVERIFY(!list.isStartAll());
    }

    // A device that goes offline loses its session and mark.
    void offlineEndsTheSession()
    {
        const quint64 a = addDevice("02-00-00-00-22-01", "A", 1);
        QVERIFY(a);
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 1);
        list.startRemoteProgramForDevices({a});
        QTRY_VERIFY(!list.isStartingListed());
        QCOMPARE(list.sessionCount(), 1);
        QPointer<RemoteProgramPrcss> session(list.session(a));
        list.setDeviceOnlineState(a, 2);
        QCOMPARE(list.sessionCount(), 0);
        QCOMPARE(nameOf(list, a), QStringLiteral("A"));
        QCOMPARE(portOf(list, a), quint16(0));
        QTRY_VERIFY(session.isNull());  // released once its stop has gone
        QVERIFY(!remoteProgramRunning);
    }

    void byteOrder()
    {
        QCOMPARE(uint16ToByteArray(258).toHex(), QByteArray("0102"));
        QCOMPARE(uint32ToByteArray(258).toHex(), QByteArray("00000102"));
        QCOMPARE(uint32ToByteArray(0x01020304).toHex(), QByteArray("01020304"));
    }

    void searchAnswers_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("nine") << 9 << QStringList{"ffec000900080000", "ffec000900010001"};
        QTest::newRow("eight") << 8 << QStringList{"ffec000800080000"};
        QTest::newRow("none") << 0 << QStringList();
    }

    // What a programming software's search gets back; stray datagrams get
    // nothing.
    void searchAnswers()
    {
        QFETCH(int, sessions);
        QFETCH(QStringList, headers);
        QList<quint64> ids;
        for (int i = 0; i < sessions; ++i) {
            const QString name = i == 0 ? QString::fromUtf8("\xC3\x84\xC3\xB6\xC3\xBC") : QStringLiteral("D%1").arg(i);
            ids << addDevice(QStringLiteral("02-00-00-00-3%1-0%2").arg(sessions).arg(i), name, 1);
            QVERIFY(ids.last());
        }
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), sessions);
        list.startRemoteProgramForDevices(ids);
        QTRY_VERIFY(!list.isStartingListed());
        QCOMPARE(list.sessionCount(), sessions);
        QVERIFY(list.openSearchSocket());
        QVERIFY(list.isSearchSocketOpen());

        QUdpSocket software;
        QVERIFY(software.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        software.writeDatagram(QByteArray("\xFF", 1), kBind, MyDeviceListWidget::SearchPort);
        software.writeDatagram(QByteArray("\xFF\xED", 2), kBind, MyDeviceListWidget::SearchPort);
        // Only the third is a search; answers to the strays would show up
        // among the packets.
        software.writeDatagram(QByteArray("\xFF\xEC\x00", 3), kBind, MyDeviceListWidget::SearchPort);
        QList<QByteArray> got;
        QElapsedTimer t;
        t.start();
        while (got.size() < headers.size() && t.elapsed() < 10000) {
            QTest::qWait(5);
            while (software.hasPendingDatagrams())
                got << software.receiveDatagram().data();
        }
        QStringList seen;
        for (const QByteArray &p : got)
            seen << QString::fromLatin1(p.left(8).toHex());
        QCOMPARE(seen, headers);
        if (sessions) {
            // The non-ASCII name: its length byte counts its 6 bytes.
            bool found = false;
            for (const QByteArray &p : got) {
                const int at = p.indexOf(QByteArray::fromHex("06c384c3b6c3bc"));
                found = found || at > 0;
            }
            QVERIFY(found);
            // Each record: port, kind, ids, six MAC bytes, length, name.
            const QByteArray first = got.first();
            const quint16 port = quint16(quint8(first.at(8)) | (quint8(first.at(9)) << 8));
            QVERIFY(port >= 20000);
        }
        list.stopAllRemoteProgram();
        QVERIFY(!list.isSearchSocketOpen());
    }

    void searchPortTaken()
    {
        const quint64 a = addDevice("02-00-00-00-40-01", "A", 1);
        QVERIFY(a);
        QUdpSocket holder;
        QVERIFY(holder.bind(kBind, MyDeviceListWidget::SearchPort));
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 1);
        QSignalSpy offered(&list, &MyDeviceListWidget::readyStartRemoteProgram);
        list.on_listItem_showMenu(list.model()->index(0));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("Start Remote Program")));
        QCOMPARE(offered.count(), 1);
        auto *session = offered.at(0).at(1).value<RemoteProgramPrcss *>();
        QCOMPARE(session->startOnPort(20060), quint16(20060));
        list.setRemoteProgramPort(offered.at(0).at(0).value<MyDeviceInfo *>(), session, 20060);
        QCOMPARE(list.messagePanel()->messageLabel()->text(),
                 QStringLiteral("The port is occupied. Can't start remote programming in two processes at the same time."));
        QCOMPARE(list.sessionCount(), 0);
        QVERIFY(list.rpDevices().isEmpty());
        QCOMPARE(nameOf(list, a), QStringLiteral("A"));
    }
};

QTEST_MAIN(TstRemoteProgramControl)
#include "tst_RemoteProgramControl.moc"
