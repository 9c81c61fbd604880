#include "GroupStandinFixture.h"

#include "DGroupAuthDevInfoList.h"
#include "DGroupDeviceAddUserPage.h"
#include "DGroupDeviceAuthUserListWidget.h"
#include "DGroupDeviceDelUserPage.h"
#include "DGroupDeviceUnAuthUserListWidget.h"
#include "DGroupDevInfoList.h"
#include "DGroupUserAddDevicePage.h"
#include "DGroupUserAuthDeviceListWidget.h"
#include "DGroupUserDelDevicePage.h"
#include "DGroupUserInfoList.h"
#include "DGroupUserUnAuthDeviceListWidget.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "UserSight.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include <memory>

namespace {
// A hint page that is not visible yields an empty text, so a message left in its label from before
// can't pass as one being shown.
QString shownHint(HintMsgPage* hint)
{
    return hint->isVisible() ? hint->messageLabel()->text() : QString();
}
} // namespace

class TestGroupAuthorize : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;
    // Runs on through all tests and is not reset by init(), so each batch of devices starts where
    // the last ended: after a batch of 1 and one of 501, the next starts at 502.
    int deviceSerial = 0;

    // Devices in the group: ids from first to last as the stand-in numbers them.
    QList<quint64> addDevices(quint64 gid, int count, int online)
    {
        QString rest;
        const int first = deviceSerial;
        deviceSerial += count;
        if (!fx.standin.commandOk(
                QStringLiteral("adddevices - %1 %2 dev %3 %4").arg(count).arg(online).arg(first).arg(gid), &rest))
            return {};
        DGroupDevInfoList list(gid);
        list.updateList();
        QList<quint64> ids = list.getDeviceHash().keys();
        return ids;
    }

    // The list object is gone when this returns, so only what updateList() leaves outside it
    // matters. Call it after the members have been added on the service, or the newcomers are not
    // in what it fetches.
    void cacheMembers(quint64 gid)
    {
        DGroupUserInfoList members(gid);
        members.updateList();
    }

    // Request payload sizes of the latest k requests of that command.
    QList<int> lastPayloadSizes(const QString& cmd, int k)
    {
        QString rest;
        if (!fx.standin.commandOk(QStringLiteral("payloads ") + cmd, &rest))
            return {};
        // The first word of the reply is not a payload and is dropped. Each other word is one
        // request in hex, two digits a byte. With three payloads and k = 2, mid() starts at index
        // 1; with fewer than k, qMax keeps the start at 0 and all are returned.
        QStringList hex = rest.split(QLatin1Char(' '));
        hex.removeFirst();
        QList<int> out;
        for (const QString& h : hex.mid(qMax(0, hex.size() - k)))
            out << QByteArray::fromHex(h.toLatin1()).size();
        return out;
    }

    // Authorisation rows the service holds for that device, by the sqlite3 tool.
    int authRowsOfDevice(quint64 deviceId)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QDir(fx.standin.dataDir()).filePath(QStringLiteral("groups.sqlite")),
                 QStringLiteral("SELECT COUNT(*) FROM auth WHERE device_id = %1;").arg(deviceId)});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return -1;
        return p.readAllStandardOutput().trimmed().toInt();
    }

    // The row count alone is not enough, as it may be reached while a page is still loading. For
    // wanted == 0 both conditions can hold before the first fetch has even begun, so such a caller
    // must wait for the fetch itself first.
    static bool waitFilled(PagedListWidget* list, const std::function<int()>& rows, int wanted)
    {
        return QTest::qWaitFor([&] { return rows() == wanted && !list->loadingPage(); }, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob")}), qPrintable(fx.standin.errorString()));
        QVERIFY(fx.signIn(QStringLiteral("alice")));
        // authRowsOfDevice() depends on this tool. Checking here makes its absence stop the run
        // with a clear message instead of showing up as a row count of -1.
        QProcess probe;
        probe.start(QStringLiteral("sqlite3"), {QStringLiteral("-version")});
        QVERIFY2(probe.waitForFinished(5000) && probe.exitCode() == 0, "the sqlite3 tool is needed");
    }
    void init()
    {
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("pagesize 500")));
        // The cache tables outlive a single test, so they are emptied along with the service;
        // otherwise rows of earlier groups would remain in the client.
        deleteAllGroupInfo();
        deleteAllGroupUserInfo();
        deleteAllGroupDevInfo();
        enterOnlineMode();
    }

    void usersForADeviceInBatches_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("refusedNth");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<int>("authorised");
        QTest::newRow("1,200 in three") << 1200 << 0 << QList<int>{500, 500, 200} << 1200;
        // The refusal of the second request ends the run: the last 200 users are not sent, and the
        // first 500 stay authorised, as nothing is rolled back.
        QTest::newRow("second refused") << 1200 << 2 << QList<int>{500, 500} << 500;
        QTest::newRow("500 in one") << 500 << 0 << QList<int>{500} << 500;
    }
    // Selects all members on the page that adds users to a device and submits once. The page has
    // to split them into requests of at most 500 and stop at the first refusal. What was sent is
    // checked by number and size of requests, and what took effect by the rows in the service's
    // database.
    void usersForADeviceInBatches()
    {
        QFETCH(int, members);
        QFETCH(int, refusedNth);
        QFETCH(QList<int>, sent);
        QFETCH(int, authorised);
        const quint64 gid = fx.newGroup(QStringLiteral("batches"));
        const QList<quint64> devices = addDevices(gid, 1, 1);
        QCOMPARE(devices.size(), 1);
        const quint64 device = devices.first();
        // The account itself is one of the members.
        QVERIFY(fx.standin.commandOk(QStringLiteral("addmember %1 900000 3 %2").arg(gid).arg(members - 1)));
        cacheMembers(gid);
        if (refusedNth)
            QVERIFY(fx.standin.commandOk(QStringLiteral("refuse 1a35 %1 %2").arg(refusedNth).arg(24)));
        QWidget host;
        host.resize(400, 640);
        host.show();
        // The page deletes itself once a success hint is confirmed. QPointer turns null then,
        // which is what the last check of this test waits for.
        QPointer<DGroupDeviceAddUserPage> page = new DGroupDeviceAddUserPage(&host, gid, device);
        page->show();
        DGroupDeviceUnAuthUserListWidget* list = page->listWidget();
        QVERIFY(waitFilled(list, [list] { return list->fullList().size(); }, members));
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Add users(0/%1)").arg(members));
        QVERIFY(list->slider()->isVisible());
        page->slot_selectAllBtn_clicked();
        QCOMPARE(page->selectText(), QStringLiteral("Select None"));
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Add users(%1/%1)").arg(members));
        // Taken just before the click, so the difference afterwards counts this submission's
        // requests alone.
        const int before = fx.count("1a35");
        page->on_addUser_clicked();
        QCOMPARE(fx.count("1a35") - before, sent.size());
        QList<int> sizes;
        // A request is 18 bytes plus 9 for each user: 500 users make 4518 bytes and 200 make 1818.
        // The sizes thus show how many users went into each request, which the number of requests
        // alone would not.
        for (int n : sent)
            sizes << 18 + 9 * n;
        QCOMPARE(lastPayloadSizes("1a35", sent.size()), sizes);
        QCOMPARE(authRowsOfDevice(device), authorised);
        // After a refusal, confirming the hint leaves the page open with all 1,200 still selected,
        // including the 500 already authorised by the first request.
        if (refusedNth) {
            QCOMPARE(shownHint(page->hintPage()), resultCodeText(24));
            USER_CLICK(page->hintPage()->okButton());
            QVERIFY(page && page->isVisible());
            QCOMPARE(list->selectedCount(), quint16(members));
            return;
        }
        QCOMPARE(shownHint(page->hintPage()), QStringLiteral("Add users successfully!"));
        USER_CLICK(page->hintPage()->okButton());
        QTRY_VERIFY(!page);
    }

    // The same splitting seen from the member's side: one member is given many devices. 501 is the
    // smallest number that needs a second request, so that request carries a single device.
    void devicesForAMemberInBatches()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("memberbatches"));
        const quint64 bob = fx.ids.value("bob");
        QVERIFY(fx.addMember(gid, QStringLiteral("bob"), 3));
        cacheMembers(gid);
        QCOMPARE(addDevices(gid, 501, 2).size(), 501);
        QWidget host;
        host.resize(400, 640);
        host.show();
        QPointer<DGroupUserAddDevicePage> page = new DGroupUserAddDevicePage(&host, gid, bob);
        page->show();
        DGroupUserUnAuthDeviceListWidget* list = page->listWidget();
        QVERIFY(waitFilled(list, [list] { return list->fullList().size(); }, 501));
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Add Devices(0/501)"));
        page->slot_selectAllBtn_clicked();
        const int before = fx.count("1a33");
        page->on_addDevice_clicked();
        QCOMPARE(fx.count("1a33") - before, 2);
        // Full batch first, then the remainder: 18 + 9 * 500 = 4518 bytes, and 18 + 9 * 1 = 27.
        QCOMPARE(lastPayloadSizes("1a33", 2), (QList<int>{18 + 9 * 500, 27}));
        QString rest;
        QVERIFY(fx.standin.commandOk(QStringLiteral("authorised %1 %2").arg(gid).arg(bob), &rest));
        QCOMPARE(rest.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 501);
        QCOMPARE(shownHint(page->hintPage()), QStringLiteral("Add devices successfully."));
        USER_CLICK(page->hintPage()->okButton());
        QTRY_VERIFY(!page);

        // The withdrawal page lists them, and an empty selection sends nothing.
        DGroupUserDelDevicePage del(&host, gid, bob);
        del.show();
        DGroupUserAuthDeviceListWidget* owned = del.listWidget();
        QVERIFY(waitFilled(owned, [owned] { return owned->fullList().size(); }, 501));
        QCOMPARE(owned->titleLabel()->text(), QStringLiteral("Delete Devices(0/501)"));
        // The request count is taken after the list has loaded, so that a request sent by the
        // click would be the only thing to change it.
        const int asked = fx.count("1a34");
        del.on_btnDelDevice_clicked();
        QCOMPARE(shownHint(del.hintPage()), QStringLiteral("Select devices, please."));
        QCOMPARE(fx.count("1a34"), asked);
    }

    void nothingChecked_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cmd");
        QTest::newRow("add users") << 0 << "Add Users" << "Please select users to add!" << "1a35";
        QTest::newRow("delete users") << 1 << "Delete Users" << "Please select the users to delete!" << "1a36";
        QTest::newRow("add devices") << 2 << "Add Device" << "Select devices, please." << "1a33";
        QTest::newRow("delete devices") << 3 << "Delete Device" << "Select devices, please." << "1a34";
    }
    // Submits each of the four pages with no row selected. The page must answer with its own hint,
    // send no request of its command and stay open after the hint is confirmed. The base class
    // pointer lets one body serve all four kinds.
    void nothingChecked()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, cmd);
        const quint64 gid = fx.newGroup(QStringLiteral("nothing"));
        const quint64 device = addDevices(gid, 1, 1).value(0);
        QWidget host;
        host.resize(400, 640);
        host.show();
        // Declared after host, so the page is destroyed first and leaves its parent's child list.
        // In the opposite order host would delete the page as its child, and the unique_ptr would
        // delete it again.
        std::unique_ptr<DGroupAuthorizePage> page;
        if (kind == 0)
            page.reset(new DGroupDeviceAddUserPage(&host, gid, device));
        else if (kind == 1)
            page.reset(new DGroupDeviceDelUserPage(&host, gid, device));
        else if (kind == 2)
            page.reset(new DGroupUserAddDevicePage(&host, gid, currentUserId()));
        else
            page.reset(new DGroupUserDelDevicePage(&host, gid, currentUserId()));
        page->show();
        QCOMPARE(page->navigationBar()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively) != nullptr, true);
        QTRY_VERIFY(!page->pagedList()->loadingPage());
        const int asked = fx.count(cmd);
        page->submit();
        QCOMPARE(shownHint(page->hintPage()), text);
        QCOMPARE(fx.count(cmd), asked);
        USER_CLICK(page->hintPage()->okButton());
        QVERIFY(page->isVisible());
        Q_UNUSED(title);
    }

    void listTitlesAndSliders_data()
    {
        QTest::addColumn<int>("widget");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("slider");
        // 0 authorised devices of a member, 1 authorised users of a device
        QTest::newRow("owned devices, none") << 0 << 0 << false << "Owned Devices(0)" << false;
        // The pairs of 6 and 7 devices, and of 30 and 31 users, sit on either side of the row
        // count at which the slider appears.
        QTest::newRow("owned devices, 6") << 0 << 6 << false << "Owned Devices(6/6)" << false;
        QTest::newRow("owned devices, 7") << 0 << 7 << false << "Owned Devices(7/7)" << true;
        QTest::newRow("owned devices, checkable") << 0 << 7 << true << "Delete Devices(0/7)" << true;
        QTest::newRow("device users, none") << 1 << 0 << false << "Belongs to the users(0/0)" << false;
        QTest::newRow("device users, 30") << 1 << 30 << false << "Belongs to the user(1/30)" << false;
        QTest::newRow("device users, 31") << 1 << 31 << false << "Belongs to the user(1/31)" << true;
        QTest::newRow("device users, checkable") << 1 << 31 << true << "Belongs to the user(0/31)" << true;
    }
    // Authorises exactly the wanted number of rows through the client's own call, then opens the
    // list and compares its title and slider. The two kinds of list also differ in what an empty
    // one signals, so each branch ends with its own check of the refreshed spy.
    void listTitlesAndSliders()
    {
        QFETCH(int, widget);
        QFETCH(int, rows);
        QFETCH(bool, checkable);
        QFETCH(QString, title);
        QFETCH(bool, slider);
        const quint64 gid = fx.newGroup(QStringLiteral("titles"));
        const quint64 me = currentUserId();
        QWidget host;
        host.resize(400, 640);
        host.show();
        if (widget == 0) {
            // At least one device is created even for rows == 0, so the empty case is a member who
            // owns none of the group's devices rather than a group without devices.
            const QList<quint64> devices = addDevices(gid, qMax(rows, 1), 1);
            // With 0x1A33 the third argument is the member and the list holds devices; with
            // 0x1A35, further down, it is the device and the list holds users. A result of 1 means
            // success.
            if (rows > 0)
                QCOMPARE(authorizeDevice(0x1A33, gid, me, devices.mid(0, rows), QList<quint8>()), quint8(1));
            DGroupUserAuthDeviceListWidget list(&host, gid, me);
            list.setCheckable(checkable);
            QSignalSpy refreshed(&list, &DGroupUserAuthDeviceListWidget::signal_listButton_clicked);
            QSignalSpy fetched(list.listObject(), &DGroupAuthDevInfoList::signal_updateList_finished);
            list.show();
            // This wait has to come before waitFilled(): with rows == 0 a list that has not loaded
            // yet already has the wanted size.
            QVERIFY(fetched.wait(10000));
            QVERIFY(waitFilled(&list, [&list] { return list.fullList().size(); }, rows));
            QTRY_COMPARE(list.titleLabel()->text(), title);
            QCOMPARE(list.slider()->isVisible(), slider);
            // An empty owned list reports no title refresh.
            QCOMPARE(refreshed.isEmpty(), rows == 0);
            return;
        }
        const quint64 device = addDevices(gid, 1, 1).value(0);
        QList<quint64> users;
        // The signed-in account takes one of the rows, so only rows - 1 members are added. For 31
        // rows these are ids 800000 to 800029, and the account itself makes the 31st. For one row
        // no other member is needed, and for none nobody is authorised.
        if (rows > 1) {
            QVERIFY(fx.standin.commandOk(QStringLiteral("addmember %1 800000 3 %2").arg(gid).arg(rows - 1)));
            for (int i = 0; i < rows - 1; ++i)
                users << 800000 + quint64(i);
        }
        if (rows > 0) {
            users << me;
            QCOMPARE(authorizeDevice(0x1A35, gid, device, users, QList<quint8>()), quint8(1));
        }
        cacheMembers(gid);
        DGroupDeviceAuthUserListWidget list(&host, gid, device);
        list.setCheckable(checkable);
        QSignalSpy refreshed(&list, &DGroupDeviceAuthUserListWidget::signal_listButton_clicked);
        QSignalSpy fetched(list.listObject(), &DGroupAuthUserInfoList::signal_updateList_finished);
        list.show();
        QVERIFY(fetched.wait(10000));
        QVERIFY(waitFilled(&list, [&list] { return list.fullList().size(); }, rows));
        QTRY_COMPARE(list.titleLabel()->text(), title);
        QCOMPARE(list.slider()->isVisible(), slider);
        // Also an empty list ends its title refresh with the null record.
        QVERIFY(!refreshed.isEmpty());
        QCOMPARE(refreshed.last().first().value<DGroupAuthUserInfo*>(), static_cast<DGroupAuthUserInfo*>(nullptr));
    }

    // Refreshes asked for while a fetch is running must be merged into a single fetch after it.
    // The service counts the requests: one before the refreshes, still one right after them, and
    // two at the end, when the third device has arrived.
    void refreshDuringAFetchRunsOnceAfterIt()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("refreshes"));
        const quint64 me = currentUserId();
        const QList<quint64> devices = addDevices(gid, 3, 1);
        QCOMPARE(authorizeDevice(0x1A33, gid, me, devices.mid(0, 2), QList<quint8>()), quint8(1));
        // Holding back the reply by 400 ms leaves time for the timer, which looks every 10 ms, to
        // act while the first fetch is still open.
        QVERIFY(fx.standin.commandOk(QStringLiteral("delay 1a16 400")));
        // Taken before the widget is created, so the widget's own first fetch is included in the
        // difference.
        const int before = fx.count("1a16");
        QWidget host;
        DGroupUserAuthDeviceListWidget list(&host, gid, me);
        // Stays -1 until the timer has done its work, so the wait below can tell "not yet" from
        // any real count.
        int askedAtRefresh = -1;
        auto refreshWhenAsked = std::make_shared<QTimer>();
        refreshWhenAsked->setInterval(10);
        QObject::connect(refreshWhenAsked.get(), &QTimer::timeout, &host, [&, refreshWhenAsked] {
            if (fx.count("1a16") <= before)
                return;
            // Stopped before the calls below, so that the body runs once even if one of them lets
            // the event loop deliver another timeout.
            refreshWhenAsked->stop();
            // The service gains a device meanwhile; two refreshes, one fetch after.
            authorizeDevice(0x1A33, gid, me, devices.mid(2, 1), QList<quint8>());
            list.refresh();
            list.refresh();
            askedAtRefresh = fx.count("1a16");
        });
        refreshWhenAsked->start();
        QTRY_VERIFY_WITH_TIMEOUT(askedAtRefresh >= 0, 10000);
        QCOMPARE(askedAtRefresh, before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(list.fullList().size(), 3, 10000);
        // Three rows may be there before the fetch has fully ended. Waiting for idle first means
        // that a surplus third request would have had its chance to start before the count is
        // compared.
        QTRY_VERIFY(list.listObject()->isIdle());
        QCOMPARE(fx.count("1a16"), before + 2);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("Owned Devices(3/3)"));

        // Withdrawn devices leave the rows without a fetch.
        list.removeDevices({devices.at(0), quint64(12345)});
        // One of the two ids is a row and 12345 is not, so three rows become two; an unknown id is
        // passed over.
        QCOMPARE(list.fullList().size(), 2);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("Owned Devices(2/2)"));
        // The device has to be gone from the list object behind the widget too, not just from the
        // rows; value() gives a null pointer for a missing key.
        QVERIFY(!list.listObject()->getAuthDeviceHash().value(devices.at(0)));
        QCOMPARE(fx.count("1a16"), before + 2);
    }
};

QTEST_MAIN(TestGroupAuthorize)
#include "tst_GroupAuthorize.moc"
