#include "CloudStandinProcess.h"

#include "ClickedLabel.h"
#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"
#include "RemotePrgPortTable.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "LocalAddresses.h"
#include "MyDeviceInfo.h"
#include "MyDeviceListWidget.h"
#include "MyDeviceModel.h"
#include "NetworkConfig.h"
#include "RemoteProgramPrcss.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QNetworkDatagram>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {
// Sessions and the search socket bind to this loopback address, and so do the sockets that tests
// use to make a port taken. A holder on another address would not collide with them.
const QHostAddress kBind(QStringLiteral("127.0.0.184"));

// Each call opens a new object on the same store, and QSettings objects within one process see
// each other's changes at once. QSettings can't be copied, so the temporary is returned directly;
// a named local would not compile.
QSettings settings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// Reads the account's rows into a map keyed by device id, so the order in which the database
// returns them plays no part in the comparisons.
QMap<quint64, quint16> savedPorts(quint64 account)
{
    QMap<quint64, quint16> out;
    CppSQLite3Query q;
    selectRemotePrgPortInfo(q, account);
    while (!q.eof()) {
        RemotePrgPortRow row;
        readRemotePrgPortInfo(q, row);
        out.insert(row.deviceId, row.rpPort);
        q.nextRow();
    }
    // The rows are already copied into the map, so the statement can be finalized here, before
    // finishQuery() ends the read.
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return out;
}

// Replaces the account's saved rows with the given ones. The delete runs first and in the same
// transaction as the inserts, so old rows don't mix with new ones. An empty map leaves the account
// without rows, which is how init() uses it.
void setSavedPorts(quint64 account, const QMap<quint64, quint16> &rows)
{
    beginRemotePrgPortTransaction();
    deleteRemotePrgPortInfo(account, 0, 0, 1);
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        saveRemotePrgPortInfo(account, it.key(), it.value());
    commitRemotePrgPortTransaction();
}

// Answers the next modal question shown under the widget.
void answerQuestion(QWidget *window, bool ok)
{
    // Has to be armed before the call that opens the question, because that call returns only once
    // the question is answered; the timer then fires inside the question's own event loop. It
    // fires once, and with the window as its context it is dropped if the window goes first.
    QTimer::singleShot(50, window, [window, ok]() {
        // Message pages without a cancel button are not questions and are passed over. isHidden()
        // looks at the page's own state, so the test does not depend on whether the window around
        // it is shown.
        for (HintMsgPage *page : window->findChildren<HintMsgPage *>()) {
            if (page->isHidden() || page->cancelButton()->isHidden())
                continue;
            if (ok)
                USER_CLICK(page->okButton());
            else
                USER_CLICK(page->cancelButton());
            // One question per call: the first open page found is answered and the rest are left
            // alone.
            return;
        }
    });
}

// Finds a menu entry by its exact text, or gives null. Since the match is exact, looking up an
// entry such as "End Remote Prg(20050)" also checks the port shown in it.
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
    // Becomes the working directory in initTestCase() and is removed with its contents when the
    // test object is destroyed.
    QTemporaryDir work;
    // Account id returned by the login. The saved port rows are stored under it, so it has to be
    // set before init() runs for the first time.
    quint64 alice = 0;

    // Adds a device to the account and returns its id, or 0 if the command fails or its answer is
    // not a number; callers check for 0 before going on. The online argument is 1 for an online
    // device and 2 for an offline one.
    quint64 addDevice(const QString &mac, const QString &name, int online)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("adddevice alice %1 %2 %3").arg(mac, name).arg(online), &rest))
            return 0;
        return rest.toULongLong();
    }
    // The name as the list holds it, including a mark such as "(rp:20001)" while a session runs.
    // An unknown id gives an empty string.
    static QString nameOf(MyDeviceListWidget &list, quint64 id)
    {
        for (MyDeviceInfo *d : list.myDevices()) {
            if (d->deviceId == id)
                return d->deviceName;
        }
        return QString();
    }
    // Gives 0 for a device without a port and also for an id that is not in the list, so a zero
    // alone does not prove that the device is listed.
    static quint16 portOf(MyDeviceListWidget &list, quint64 id)
    {
        for (MyDeviceInfo *d : list.myDevices()) {
            if (d->deviceId == id)
                return d->rpPort;
        }
        return 0;
    }
    // Looks the entry up by id and then takes its position in myDevices(), which the tests use as
    // the model row. An unknown id searches for a null pointer and gives -1, which makes an
    // invalid index.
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
        // Registered under the spelling with the reference, because a queued connection looks up
        // its argument types by the name in the signal's signature.
        qRegisterMetaType<InputPacket>("InputPacket&");
        // The two pointer types are arguments of readyStartRemoteProgram. QSignalSpy can record
        // them only as known metatypes, and the tests read them back with value<>().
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
        // The login is made in local mode; online mode and the current user are set only after it
        // has succeeded, since the account id comes from its result.
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        alice = r.second;
        enterOnlineMode();
        setCurrentUserId(alice);
        setCurrentUserName(QStringLiteral("alice"));
        // These setters are static and apply to the sessions and lists created afterwards, so one
        // call here covers all tests.
        RemoteProgramPrcss::setBindAddress(kBind);
        MyDeviceListWidget::setSearchAddress(kBind);
        LocalAddresses::setList({QHostAddress(QStringLiteral("127.0.0.1")), kBind});
        // Starts from the default timing and changes one value, so that a stopped session is
        // released soon and tests waiting for that don't take long.
        RemoteProgramPrcss::Timing timing;
        timing.stopPause = 5;
        RemoteProgramPrcss::setTiming(timing);
        createRemotePrgPortInfoTable();
    }

    // QtTest calls this before each test function and again before each data row. Tests compare
    // exact list sizes and saved rows, so nothing may be left over from the one before.
    void init()
    {
        QVERIFY(standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        setSavedPorts(alice, {});
        settings().remove(QStringLiteral("last rp port"));
        settings().remove(QStringLiteral("RpAutoRun"));
        // The timing is static and outlives the list that used it. autoRun(), offlineResume() and
        // sessionLimit() change it, and the defaults have to be back for the next test.
        MyDeviceListWidget::setRpTiming(MyDeviceListWidget::RpTiming());
    }

    // Types the port into the start-all panel and confirms it.
    static void startAllWith(MyDeviceListWidget &list, const QString &typed)
    {
        // The button only opens the panel. The run begins with the click on OK and continues in
        // the event loop, so the helper returns once isStartingAll() is false again; for a refused
        // port it is false straight away.
        list.on_rpAllBtn_clicked();
        QVERIFY(list.portPanel());
        QVERIFY(!list.portPanel()->isHidden());
        QCOMPARE(list.portPanel()->messageLabel()->text(),
                 QStringLiteral("Be sure to start remote programming of all online devices?\n Input Local Port:"));
        list.portPanel()->inputLine()->setText(typed);
        list.window()->show();
        USER_CLICK(list.portPanel()->okButton());
        QTRY_VERIFY_WITH_TIMEOUT(!list.isStartingAll(), 60000);
    }

    // "held" lists the ports taken beforehand, "ports" the ones expected for A and B in that
    // order. An empty message means that the run starts; otherwise it is the refusal expected, and
    // both ports stay 0.
    void startAllFromTypedPort_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("The valid port is between 1025 and 65530.");
        // 65530 is the last valid port, so in the first row A gets 65530 and B would get 65531,
        // which is past the end, and goes on from 20000. 1024 and 65531 are the nearest values
        // outside the range on either side.
        QTest::newRow("65530 then 20000") << "65530" << QList<int>() << QList<int>{65530, 20000} << QString();
        QTest::newRow("taken skipped") << "20000" << QList<int>{20000, 20001} << QList<int>{20002, 20003}
                                       << QString();
        QTest::newRow("first valid") << "1025" << QList<int>() << QList<int>{1025, 1026} << QString();
        QTest::newRow("1024") << "1024" << QList<int>() << QList<int>{0, 0} << range;
        QTest::newRow("65531") << "65531" << QList<int>() << QList<int>{0, 0} << range;
    }

    // Start-all from a typed port: ports from it upwards, over 65530 from
    // 20000 again; afterwards the account's saved rows are exactly one per
    // running session and the typed port is remembered.
    void startAllFromTypedPort()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, held);
        QFETCH(QList<int>, ports);
        QFETCH(QString, message);
        const quint64 a = addDevice("02-00-00-00-50-01", "A", 1);
        const quint64 b = addDevice("02-00-00-00-50-02", "B", 1);
        // C is offline and gets no port in any row, yet it takes part through its saved row, which
        // a successful run removes.
        const quint64 c = addDevice("02-00-00-00-50-03", "C", 2);
        QVERIFY(a && b && c);
        // Differs from each typed port on purpose: typing the remembered port again would select
        // the saved ports, the case that startAllFromSavedPorts() covers.
        settings().setValue(QStringLiteral("last rp port"), 30000);
        setSavedPorts(alice, {{a, 25000}, {c, 25001}});
        // Sockets can't be copied into a list, hence the shared pointers. They stay bound until
        // the function ends, so the ports remain taken during the whole run.
        QList<QSharedPointer<QUdpSocket>> holders;
        for (int port : held) {
            holders << QSharedPointer<QUdpSocket>::create();
            QVERIFY(holders.last()->bind(kBind, quint16(port)));
        }
        // The page is declared before the list built on it, so the list is destroyed first. The
        // other tests keep the same order.
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 3);

        startAllWith(list, typed);
        QCOMPARE(portOf(list, a), quint16(ports.at(0)));
        QCOMPARE(portOf(list, b), quint16(ports.at(1)));
        QCOMPARE(portOf(list, c), quint16(0));
        // A refused port changes nothing: no session, the saved rows as seeded, and still 30000 as
        // the remembered port.
        if (!message.isEmpty()) {
            QCOMPARE(list.messagePanel()->messageLabel()->text(), message);
            QCOMPARE(list.sessionCount(), 0);
            QCOMPARE(savedPorts(alice), (QMap<quint64, quint16>{{a, 25000}, {c, 25001}}));
            QCOMPARE(settings().value(QStringLiteral("last rp port")).toInt(), 30000);
            QVERIFY(!list.isStartAll());
            return;
        }
        QCOMPARE(list.sessionCount(), 2);
        QCOMPARE(nameOf(list, a), QStringLiteral("A(rp:%1)").arg(ports.at(0)));
        QCOMPARE(list.session(b)->localPort(), quint16(ports.at(1)));
        // A's row moved from 25000 to its new port, B gained one, and C's row 25001 is gone
        // although C took no part in the run.
        QCOMPARE(savedPorts(alice), (QMap<quint64, quint16>{{a, quint16(ports.at(0))}, {b, quint16(ports.at(1))}}));
        QCOMPARE(settings().value(QStringLiteral("last rp port")).toInt(), typed.toInt());
        // True even though C has no session: offline devices don't count against it.
        QVERIFY(list.isStartAll());
        QVERIFY(list.isSearchSocketOpen());
        QVERIFY(remoteProgramRunning);
    }

    // The typed port equal to the last one: saved ports again, new ports
    // for the others past every saved one, a mark for a saved port that is
    // taken; then the button asks and stops them all.
    void startAllFromSavedPorts()
    {
        const quint64 a = addDevice("02-00-00-00-51-01", "A", 1);
        const quint64 b = addDevice("02-00-00-00-51-02", "B", 1);
        const quint64 c = addDevice("02-00-00-00-51-03", "C", 2);
        const quint64 d = addDevice("02-00-00-00-51-04", "D", 1);
        QVERIFY(a && b && c && d);
        // The same number is typed below, and that equality selects the saved ports. No session
        // ends up on 21000 itself.
        settings().setValue(QStringLiteral("last rp port"), 21000);
        setSavedPorts(alice, {{a, 20005}, {c, 20000}, {d, 20007}});
        QUdpSocket holder;
        QVERIFY(holder.bind(kBind, 20007));
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 4);

        startAllWith(list, QStringLiteral("21000"));
        QCOMPARE(list.sessionCount(), 2);
        QCOMPARE(portOf(list, a), quint16(20005));
        // B has no saved row. The count begins at 20000, but that port belongs to C's row even
        // while C is offline, so B gets 20001.
        QCOMPARE(portOf(list, b), quint16(20001));
        // D's saved port 20007 is held by another socket. D is not moved to a different port: it
        // gets the failure mark, has no session and keeps its row.
        QCOMPARE(nameOf(list, d), QStringLiteral("D(rp:20007, fail.)"));
        QVERIFY(!list.session(d));
        QCOMPARE(savedPorts(alice), (QMap<quint64, quint16>{{a, 20005}, {b, 20001}, {c, 20000}, {d, 20007}}));
        QCOMPARE(settings().value(QStringLiteral("last rp port")).toInt(), 21000);
        // D's failure does not prevent this state, so the next click on the button asks about
        // stopping instead of opening the port panel.
        QVERIFY(list.isStartAll());
        QCOMPARE(list.rpDevices().size(), 2);

        // Cancel keeps them; OK ends every session and every mark.
        answerQuestion(&page, false);
        list.on_rpAllBtn_clicked();
        QCOMPARE(list.sessionCount(), 2);
        answerQuestion(&page, true);
        list.on_rpAllBtn_clicked();
        QCOMPARE(list.sessionCount(), 0);
        QVERIFY(!list.isStartAll());
        QVERIFY(!list.isSearchSocketOpen());
        for (quint64 id : {a, b, d})
            QVERIFY(!nameOf(list, id).contains(QStringLiteral("(rp:")));
        QVERIFY(list.rpDevices().isEmpty());
    }

    // The first list lives in its own block so that it is gone before a device is added and a
    // second list is built on the same page. A null portPanel() shows that the panel was never
    // created, not merely hidden.
    void startAllRefusals()
    {
        QWidget page;
        page.resize(400, 640);
        {
            // Empty list: nothing at all.
            MyDeviceListWidget list(&page, 500);
            list.fetchDeviceList();
            list.on_rpAllBtn_clicked();
            QVERIFY(!list.portPanel());
            QVERIFY(list.messagePanel()->isHidden());
        }
        QVERIFY(addDevice("02-00-00-00-52-01", "Off", 2));
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 1);
        list.on_rpAllBtn_clicked();
        QVERIFY(!list.portPanel());
        QCOMPARE(list.messagePanel()->messageLabel()->text(),
                 QStringLiteral("No device online to start remote programming."));
        // Called directly, past the button and its check for online devices, the run still finds
        // nothing to start.
        list.AllRpStart();
        QCOMPARE(list.sessionCount(), 0);
    }

    // The title toggles "RpAutoRun"; the auto run waits for the list and
    // starts from the saved ports without touching "last rp port".
    void autoRun()
    {
        const quint64 a = addDevice("02-00-00-00-53-01", "A", 1);
        const quint64 b = addDevice("02-00-00-00-53-02", "B", 1);
        QVERIFY(a && b);
        settings().setValue(QStringLiteral("last rp port"), 23456);
        setSavedPorts(alice, {{a, 20010}});
        MyDeviceListWidget::RpTiming timing;
        timing.autoRunRetry = 20;
        MyDeviceListWidget::setRpTiming(timing);
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        // Before the list has loaded the run waits for it.
        list.setAutoRun(true);
        // Nothing has been fetched yet, so no session can start. The run tries again after the
        // short autoRunRetry set above and proceeds once the list is there.
        list.on_autoStartRpAll();
        QCOMPARE(list.sessionCount(), 0);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 2);
        // The title shows the saved "RpAutoRun" setting, which init() removed. The pending run
        // comes from setAutoRun() and is separate from it, so the title still says NO.
        QVERIFY(list.titleLabel()->text().endsWith(QStringLiteral("Auto Run: NO (Click me)")));
        list.on_Label_clicked();
        QCOMPARE(settings().value(QStringLiteral("RpAutoRun")).toInt(), 1);
        QVERIFY(list.titleLabel()->text().endsWith(QStringLiteral("Auto Run: YES (Click me)")));

        // Both conditions are needed: the second session may already be counted while the run is
        // still finishing its work on the saved rows.
        QTRY_VERIFY_WITH_TIMEOUT(list.sessionCount() == 2 && !list.isStartingAll(), 30000);
        QCOMPARE(portOf(list, a), quint16(20010));
        // Only 20010 is reserved by a saved row, so B gets the first port of the range.
        QCOMPARE(portOf(list, b), quint16(20000));
        QCOMPARE(savedPorts(alice), (QMap<quint64, quint16>{{a, 20010}, {b, 20000}}));
        QCOMPARE(settings().value(QStringLiteral("last rp port")).toInt(), 23456);
        // The flag is used up by the run, while the saved setting stays at 1 for another time.
        QVERIFY(!list.autoRun());
        QVERIFY(list.isSearchSocketOpen());

        // In search mode the title does nothing.
        list.on_searchBtn_clicked();
        list.messagePanel()->inputLine()->setText(QStringLiteral("A"));
        page.show();
        USER_CLICK(list.messagePanel()->okButton());
        QVERIFY(list.isSearchMode());
        list.on_Label_clicked();
        QCOMPARE(settings().value(QStringLiteral("RpAutoRun")).toInt(), 1);
        list.stopAllRemoteProgram();
    }

    void offlineResume_data()
    {
        QTest::addColumn<bool>("inTime");
        QTest::newRow("back in time") << true;
        QTest::newRow("too late") << false;
    }

    // A reload that finds a device offline ends its session; one that
    // finds it online again within the resume time gives it back on the
    // same port, and the saved row of that port then belongs to it.
    void offlineResume()
    {
        QFETCH(bool, inTime);
        const quint64 a = addDevice("02-00-00-00-54-01", "A", 1);
        const quint64 b = addDevice("02-00-00-00-54-02", "B", 1);
        QVERIFY(a && b);
        MyDeviceListWidget::RpTiming timing;
        // The long value can't run out during the test; the short one is over almost at once, and
        // the wait on resumableDevices() below makes sure of it before the device returns.
        timing.offlineResume = inTime ? 600000 : 1;
        MyDeviceListWidget::setRpTiming(timing);
        // The row for 20000 belongs to B although A is about to run on that port. A start by id
        // list leaves saved rows alone, so the row changes hands only if the session is resumed.
        setSavedPorts(alice, {{b, 20000}});
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 2);
        list.startRemoteProgramForDevices({a});
        QTRY_VERIFY(!list.isStartingListed());
        QCOMPARE(portOf(list, a), quint16(20000));

        QVERIFY(standin.commandOk(QStringLiteral("deviceonline %1 0").arg(a)));
        // The number of devices is the same before and after this reload, so the size can't show
        // that it is done; isLoaded() is awaited instead.
        list.fetchDeviceList();
        QTRY_VERIFY(list.isLoaded());
        QVERIFY(!list.session(a));
        QCOMPARE(nameOf(list, a), QStringLiteral("A"));
        QCOMPARE(portOf(list, a), quint16(0));
        if (inTime)
            QCOMPARE(list.resumableDevices(), QList<quint64>{a});
        else
            QTRY_VERIFY(list.resumableDevices().isEmpty());

        QVERIFY(standin.commandOk(QStringLiteral("deviceonline %1 1").arg(a)));
        list.fetchDeviceList();
        QTRY_VERIFY(list.isLoaded());
        QVERIFY(list.resumableDevices().isEmpty());
        if (!inTime) {
            QVERIFY(!list.session(a));
            QCOMPARE(savedPorts(alice), (QMap<quint64, quint16>{{b, 20000}}));
            return;
        }
        QVERIFY(list.session(a));
        QCOMPARE(list.session(a)->localPort(), quint16(20000));
        QCOMPARE(nameOf(list, a), QStringLiteral("A(rp:20000)"));
        QCOMPARE(portOf(list, a), quint16(20000));
        // The resumed session takes over the row of its port: B's row for 20000 is gone and A has
        // it now.
        QCOMPARE(savedPorts(alice), (QMap<quint64, quint16>{{a, 20000}}));
        list.stopAllRemoteProgram();
    }

    // At 500 sessions runs end before their next device and the menu's
    // start refuses; at 499 the menu offers the start page again.
    void sessionLimit()
    {
        QString rest;
        // One device more than the limit, all online, so that exactly one is left without a
        // session.
        QVERIFY(standin.commandOk(QStringLiteral("adddevices alice 501 1 L 0"), &rest));
        // Five hundred starts in a row need not pause between them here.
        MyDeviceListWidget::RpTiming timing;
        timing.devicePause = 0;
        MyDeviceListWidget::setRpTiming(timing);
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        list.fetchDeviceList();
        QTRY_COMPARE_WITH_TIMEOUT(list.myDevices().size(), 501, 30000);
        QList<quint64> ids;
        for (MyDeviceInfo *d : list.myDevices())
            ids << d->deviceId;
        // Devices are started in the order of the ids, which is why the last one is the one left
        // out.
        list.startRemoteProgramForDevices(ids);
        QTRY_VERIFY_WITH_TIMEOUT(!list.isStartingListed(), 120000);
        QCOMPARE(list.sessionCount(), MyDeviceListWidget::MaxSessions);
        const quint64 last = ids.last();
        QVERIFY(!list.session(last));

        QSignalSpy offered(&list, &MyDeviceListWidget::readyStartRemoteProgram);
        list.on_listItem_showMenu(list.model()->index(rowOf(list, last)));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("Start Remote Program")));
        QCOMPARE(list.messagePanel()->messageLabel()->text(),
                 QStringLiteral("500 devices are allowed to start remote programming at most."));
        QCOMPARE(offered.count(), 0);

        // Ending one session brings the count to 499, and the same menu entry that was refused
        // above now offers a session.
        list.stopRemoteProgramForDevices({ids.first()});
        QCOMPARE(list.sessionCount(), MyDeviceListWidget::MaxSessions - 1);
        list.on_listItem_showMenu(list.model()->index(rowOf(list, last)));
        list.on_contextMenuTriggered(action(list.contextMenu(), QStringLiteral("Start Remote Program")));
        QCOMPARE(offered.count(), 1);
        // Port 0 hands the offered session back unstarted, so that it is released and not left
        // waiting.
        list.setRemoteProgramPort(offered.at(0).at(0).value<MyDeviceInfo *>(),
                                  offered.at(0).at(1).value<RemoteProgramPrcss *>(), 0);
        list.stopAllRemoteProgram();
        QCOMPARE(list.sessionCount(), 0);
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

        // A is named twice and C is offline. Neither the repeat nor C uses up a port: with 20000
        // taken, A gets 20001 and B 20002.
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
        // The global flag stays set while at least one session is left and is cleared with the
        // last one, as the check after B's stop shows.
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
        // The test plays the part of the start page here. The device copy and the session it
        // received go back with port 0, and neither pointer may be used afterwards.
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
        // startOnPort() returns the port it actually got, so this comparison also proves that the
        // start succeeded before the session is handed over.
        QCOMPARE(session->startOnPort(20050), quint16(20050));
        list.setRemoteProgramPort(copy, session, 20050);
        QCOMPARE(list.sessionCount(), 1);
        // A start through the page leaves a blank before the closing bracket. Renaming the device
        // further down rebuilds the mark without it.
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
        // The list drops the session at once, but the object lives on until its stop has been
        // sent. QPointer turns null when it is deleted, so the release can be observed without
        // touching a dead object.
        QPointer<RemoteProgramPrcss> session(list.session(a));
        list.setDeviceOnlineState(a, 2);
        QCOMPARE(list.sessionCount(), 0);
        QCOMPARE(nameOf(list, a), QStringLiteral("A"));
        QCOMPARE(portOf(list, a), quint16(0));
        QTRY_VERIFY(session.isNull());  // released once its stop has gone
        QVERIFY(!remoteProgramRunning);
        // A push brings no resume.
        QVERIFY(list.resumableDevices().isEmpty());
    }

    void byteOrder()
    {
        // 258 is 0x0102, so the expected bytes show that the most significant byte comes first.
        // The port inside a search answer is read the other way round, see searchAnswers().
        QCOMPARE(uint16ToByteArray(258).toHex(), QByteArray("0102"));
        QCOMPARE(uint32ToByteArray(258).toHex(), QByteArray("00000102"));
        QCOMPARE(uint32ToByteArray(0x01020304).toHex(), QByteArray("01020304"));
    }

    void searchAnswers_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("searches");
        QTest::addColumn<QStringList>("headers");
        // After the two bytes ffec come three 16-bit numbers: all sessions, records in this
        // packet, and the packet's index from 0. A packet holds up to eight records, so nine
        // sessions give 0009 0008 0000 and then 0009 0001 0001.
        QTest::newRow("nine") << 9 << 1 << QStringList{"ffec000900080000", "ffec000900010001"};
        // Exactly one full packet, with no empty one after it.
        QTest::newRow("eight") << 8 << 1 << QStringList{"ffec000800080000"};
        QTest::newRow("none") << 0 << 1 << QStringList();
        // Each answer goes out whole before the next begins.
        QTest::newRow("nine, three searches")
            << 9 << 3
            << QStringList{"ffec000900080000", "ffec000900010001", "ffec000900080000", "ffec000900010001",
                           "ffec000900080000", "ffec000900010001"};
        // Two full packets per search. The index starts at 0 again for the second search, and the
        // packets of the two answers don't mix.
        QTest::newRow("sixteen, two searches")
            << 16 << 2
            << QStringList{"ffec001000080000", "ffec001000080001", "ffec001000080000", "ffec001000080001"};
    }

    // What a programming software's search gets back; stray datagrams get
    // nothing.
    void searchAnswers()
    {
        QFETCH(int, sessions);
        QFETCH(int, searches);
        QFETCH(QStringList, headers);
        QList<quint64> ids;
        for (int i = 0; i < sessions; ++i) {
            const QString name = i == 0 ? QString::fromUtf8("\xC3\x84\xC3\xB6\xC3\xBC") : QStringLiteral("D%1").arg(i);
            // The MAC is built from the session count and the index in two-digit hex, so it is
            // unique within a row: the first of nine is 02-00-00-00-09-00, the last of sixteen
            // 02-00-00-00-10-0F.
            ids << addDevice(QStringLiteral("02-00-00-00-%1-%2")
                                .arg(sessions, 2, 16, QLatin1Char('0'))
                                .arg(i, 2, 16, QLatin1Char('0')),
                            name, 1);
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
        // The start by id list is followed by an explicit opening of the search socket. It has to
        // succeed without sessions too, so that the "none" row tests a listening socket and not a
        // closed port.
        QVERIFY(list.openSearchSocket());
        QVERIFY(list.isSearchSocketOpen());

        QUdpSocket software;
        QVERIFY(software.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        // Two strays go first: one byte alone, and two bytes with the wrong second one. The real
        // search carries an extra zero byte and is still answered. Lengths are passed explicitly
        // because a zero byte would otherwise end the string.
        software.writeDatagram(QByteArray("\xFF", 1), kBind, MyDeviceListWidget::SearchPort);
        software.writeDatagram(QByteArray("\xFF\xED", 2), kBind, MyDeviceListWidget::SearchPort);
        // Only the third is a search; answers to the strays would show up
        // among the packets.
        for (int i = 0; i < searches; ++i)
            software.writeDatagram(QByteArray("\xFF\xEC\x00", 3), kBind, MyDeviceListWidget::SearchPort);
        QList<QByteArray> got;
        QElapsedTimer t;
        t.start();
        // Ends as soon as the expected number of packets is in, or after ten seconds. Packets are
        // read as they come, so the order of arrival is compared as well.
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
                // Looks for the length byte followed directly by the UTF-8 bytes: three letters of
                // two bytes each, so 6 and not 3. The header comes first, so a match can't be at
                // position 0.
                const int at = p.indexOf(QByteArray::fromHex("06c384c3b6c3bc"));
                found = found || at > 0;
            }
            QVERIFY(found);
            // Each record: port, kind, ids, six MAC bytes, length, name.
            const QByteArray first = got.first();
            // The first record follows the eight header bytes, and its port is stored low byte
            // first: 20000 is 0x4E20 and arrives as 20 4E. The casts to quint8 keep bytes above
            // 0x7F from being read as negative numbers.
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
        // Takes the search port on the address the list uses. The session's own port is free, so
        // startOnPort() succeeds and the failure shows only when the session is handed to the
        // list.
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
        // Without the search socket the list does not keep the running session: it shows the
        // message, ends up with no session and no device copy, and leaves the name unmarked.
        list.setRemoteProgramPort(offered.at(0).at(0).value<MyDeviceInfo *>(), session, 20060);
        QCOMPARE(list.messagePanel()->messageLabel()->text(),
                 QStringLiteral("The port is occupied. Can't start remote programming in two processes at the same time."));
        QCOMPARE(list.sessionCount(), 0);
        QVERIFY(list.rpDevices().isEmpty());
        QCOMPARE(nameOf(list, a), QStringLiteral("A"));
    }
};

// Provides main() with an application object and runs the private slots. The moc output is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstRemoteProgramControl)
#include "tst_RemoteProgramControl.moc"
