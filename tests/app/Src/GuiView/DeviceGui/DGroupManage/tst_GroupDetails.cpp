#include "GroupStandinFixture.h"

#include "DGroupAuthDevInfo.h"
#include "DGroupDelDevicePage.h"
#include "DGroupDeleteDeviceListWidget.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceAuthUserListWidget.h"
#include "DGroupDeviceDetailPage.h"
#include "DGroupDeviceListWidget.h"
#include "DGroupMemberListPage.h"
#include "GroupDeviceModel.h"
#include "DGroupUserAuthDeviceListWidget.h"
#include "DGroupUserDetailPage.h"
#include "DGroupUserInfo.h"
#include "DGroupUserInfoList.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "KitUtils.h"
#include "RequestWait.h"

#include <QFontMetrics>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

class TestGroupDetails : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;
    int serial = 0;

    QList<quint64> addDevices(quint64 gid, int count, const QString& prefix)
    {
        const int first = serial;
        serial += count;
        if (!fx.standin.commandOk(
                QStringLiteral("adddevices - %1 1 %2 %3 %4").arg(count).arg(prefix).arg(first).arg(gid)))
            return {};
        DGroupDevInfoList list(gid);
        list.updateList();
        return list.getDeviceHash().keys();
    }

    // The list's first fetch may end before the caller gets here (the page
    // opens while an event loop turns), so wait on its state, not a signal.
    static bool waitFetched(PagedListWidget* list)
    {
        return QTest::qWaitFor([list] { return list->isFetched() && !list->loadingPage(); },
                               CloudStandinProcess::scaledTimeout(15000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob")}), qPrintable(fx.standin.errorString()));
        QVERIFY(fx.signIn(QStringLiteral("alice")));
        // Role names in English.
        clientLanguage = 0;
    }
    void init()
    {
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        deleteAllGroupUserInfo();
        deleteAllGroupDevInfo();
        enterOnlineMode();
    }

    void nameWrapping_data()
    {
        QTest::addColumn<double>("halves");
        QTest::addColumn<int>("lines");
        QTest::newRow("narrower than half the page") << 0.5 << 1;
        QTest::newRow("about two and a half halves") << 2.5 << 3;
    }
    void nameWrapping()
    {
        QFETCH(double, halves);
        QFETCH(int, lines);
        const QFontMetrics metrics(QLabel().font());
        QString name;
        while (metrics.horizontalAdvance(name + QLatin1Char('m')) <= int(halves * 200))
            name += QLatin1Char('m');
        const QString wrapped = DGroupDeviceDetailPage::wrappedName(name);
        QCOMPARE(wrapped.count(QLatin1Char('\r')) + 1, lines);
        QCOMPARE(QString(wrapped).remove(QLatin1Char('\r')), name);
    }

    void deviceNameIsEscapedInItsMessage()
    {
        DGroupDevInfo device(1, 2);
        device.deviceName = QStringLiteral("<b>press</b> & co");
        device.deviceType = 2;
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupDeviceDetailPage page(&host, &device, false);
        page.show();
        QVERIFY(!page.userList());
        QCOMPARE(page.titleRow()->title(), device.deviceName);
        page.on_btnTitleInfo_clicked();
        const QString text = page.hintPage()->messageLabel()->text();
        QVERIFY2(text.contains(QStringLiteral("&lt;b&gt;press&lt;/b&gt; &amp; co")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("<b>")));
    }

    void detailPagesOpenEachOtherOneStepDeep()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("details"));
        const quint64 me = currentUserId();
        const QList<quint64> devices = addDevices(gid, 2, QStringLiteral("plc"));
        QCOMPARE(devices.size(), 2);
        QCOMPARE(authorizeDevice(0x1A33, gid, me, devices, QList<quint8>()), quint8(1));
        DGroupUserInfoList members(gid);
        members.updateList();
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupUserDetailPage page(&host, gid, me, true);
        page.show();
        QCOMPARE(page.headRow()->title(), QStringLiteral("alice"));
        QCOMPARE(page.permissionsRow()->rightTextLabel()->text(), QStringLiteral("Admin"));
        DGroupUserAuthDeviceListWidget* list = page.deviceList();
        QVERIFY(list);
        QVERIFY(waitFetched(list));
        QCOMPARE(list->fullList().size(), 2);
        DGroupAuthDevInfo* first = list->listObject()->getAuthDeviceHash().value(devices.at(0));
        page.on_deviceListBtn_clicked(first);
        QPointer<DGroupDeviceDetailPage> detail = page.deviceDetailPage();
        QVERIFY(detail && detail->isVisible());
        QVERIFY(!detail->userList());
        QCOMPARE(detail->deviceId(), devices.at(0));
        // A second row replaces the page; the member page cannot be reached from it.
        page.on_deviceListBtn_clicked(list->listObject()->getAuthDeviceHash().value(devices.at(1)));
        QVERIFY(!detail);
        detail = page.deviceDetailPage();
        QCOMPARE(detail->deviceId(), devices.at(1));
        DGroupAuthUserInfo someone;
        someone.userId = me;
        detail->on_userListBtn_clicked(&someone);
        QVERIFY(!detail->userDetailPage());
        detail->on_btnPrePage_clicked();
        QTRY_VERIFY(!detail);
        QVERIFY(!page.deviceDetailPage());

        // Roles by id, and the device list kept up to date.
        page.updateUserRole(fx.ids.value("bob"), 3);
        QCOMPARE(page.permissionsRow()->rightTextLabel()->text(), QStringLiteral("Admin"));
        page.updateUserRole(me, 2);
        QCOMPARE(page.permissionsRow()->rightTextLabel()->text(), QStringLiteral("Manager"));
        page.removeDevices({devices.at(0)});
        QCOMPARE(list->fullList().size(), 1);
        page.setDeviceDetailEnabled(false);
        page.on_deviceListBtn_clicked(list->listObject()->getAuthDeviceHash().value(devices.at(1)));
        QVERIFY(!page.deviceDetailPage());
    }

    void memberMissingFromTheCache()
    {
        QWidget host;
        host.resize(400, 640);
        DGroupUserDetailPage page(&host, 4242, 999, false);
        QVERIFY(!page.deviceList());
        QVERIFY(page.headRow()->title().isEmpty());
        QVERIFY(page.permissionsRow()->rightTextLabel()->text().isEmpty());
        page.refreshDevices();
        page.removeDevices({1, 2});
    }

    void screenKeepsTheMemberPageUpToDate_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<int>("left");
        // 0 devices leaving the group, 1 the shown member, 2 another member
        QTest::newRow("devices left the group") << 0 << 1;
        QTest::newRow("withdrawn from the shown member") << 1 << 1;
        QTest::newRow("withdrawn from another member") << 2 << 2;
    }
    void screenKeepsTheMemberPageUpToDate()
    {
        QFETCH(int, who);
        QFETCH(int, left);
        const quint64 gid = fx.newGroup(QStringLiteral("screenpages"));
        const quint64 me = currentUserId();
        const QList<quint64> devices = addDevices(gid, 2, QStringLiteral("d"));
        QCOMPARE(authorizeDevice(0x1A33, gid, me, devices, QList<quint8>()), quint8(1));
        DGroupUserInfoList members(gid);
        members.updateList();
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupMemberListPage screen(&host, gid, 1);
        screen.show();
        DGroupUserInfo row;
        row.groupId = gid;
        row.userId = me;
        screen.on_userListBtn_clicked(&row);
        DGroupUserDetailPage* page = screen.userDetailPage();
        QVERIFY(page);
        QVERIFY(waitFetched(page->deviceList()));
        QCOMPARE(page->deviceList()->fullList().size(), 2);
        const quint64 userId = who == 0 ? 0 : who == 1 ? me : fx.ids.value("bob");
        screen.updateUserDetailDevices(userId, {devices.at(0)});
        QCOMPARE(page->deviceList()->fullList().size(), left);
        screen.updateUserAuthorization(me, 2);
        QCOMPARE(page->permissionsRow()->rightTextLabel()->text(), QStringLiteral("Manager"));
    }

    void batchRemovalSendsEveryCheckedOfflineDevice()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("removals"));
        QVERIFY(fx.standin.commandOk(QStringLiteral("adddevices - 3 0 off 700 %1").arg(gid)));
        QVERIFY(fx.standin.commandOk(QStringLiteral("adddevices - 2 1 on 710 %1").arg(gid)));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupMemberListPage screen(&host, gid, 1);
        screen.show();
        QTRY_COMPARE(screen.deviceList()->rows().size(), 5);
        screen.deviceList()->on_listItem_showMenu(screen.deviceList()->model()->index(0));
        QAction* batch = screen.deviceList()->contextMenu()->actions().last();
        QCOMPARE(batch->text(), QStringLiteral("Batch Removal"));
        emit screen.deviceList()->contextMenu()->triggered(batch);
        QTRY_VERIFY(screen.removalPage());
        DGroupDelDevicePage* page = screen.removalPage();
        DGroupDeleteDeviceListWidget* list = page->listWidget();
        QVERIFY(waitFetched(list));
        QCOMPARE(list->fullList().size(), 3);
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Remove Devices(0/3)"));
        const int asked = fx.count("1a38");
        page->on_btnDelDevice_clicked();
        QCOMPARE(page->hintPage()->messageLabel()->text(), QStringLiteral("Select devices, please."));
        QCOMPARE(fx.count("1a38"), asked);
        page->on_hintMsgPage(false);
        QVERIFY(page->isVisible());
        page->slot_selectAllBtn_clicked();
        QCOMPARE(page->selectText(), QStringLiteral("Select None"));
        page->on_btnDelDevice_clicked();
        QCOMPARE(fx.count("1a38"), asked + 1);
        QString rest;
        QVERIFY(fx.standin.commandOk(QStringLiteral("payloads 1a38"), &rest));
        QCOMPARE(QByteArray::fromHex(rest.split(QLatin1Char(' ')).last().toLatin1()).size(), 8 + 2 + 3 * 8);
        QCOMPARE(page->hintPage()->messageLabel()->text(),
                 QStringLiteral("Remove successfully.The device to be added to the system can only be "
                                "re-registered or transferred."));
        QPointer<DGroupDelDevicePage> guard(page);
        page->on_hintMsgPage(true);
        QTRY_VERIFY(!guard);
        // The service keeps only the online devices in the group.
        screen.reloadDeviceList();
        QTRY_COMPARE(screen.deviceList()->rows().size(), 2);
    }
};

QTEST_MAIN(TestGroupDetails)
#include "tst_GroupDetails.moc"
