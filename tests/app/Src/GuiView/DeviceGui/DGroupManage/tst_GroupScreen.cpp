#include "GroupStandinFixture.h"

#include "ContextMenu.h"
#include "DGroupAddManagerPage.h"
#include "DGroupAudioSettingsPage.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupAuthDevInfoList.h"
#include "DGroupAuthUserInfoList.h"
#include "DGroupDeleteVerifyPage.h"
#include "DGroupDeviceAuthUserListWidget.h"
#include "DGroupDeviceDetailPage.h"
#include "DGroupDeviceUnAuthUserListWidget.h"
#include "DGroupTransferDeviceListWidget.h"
#include "DGroupUserAuthDeviceListWidget.h"
#include "DGroupUserUnAuthDeviceListWidget.h"
#include "DGroupDeviceListWidget.h"
#include "DGroupInfo.h"
#include "DGroupListFrame.h"
#include "DGroupMemberListPage.h"
#include "DGroupProcessor.h"
#include "DGroupUserInfo.h"
#include "DGroupUserListWidget.h"
#include "DevicePage.h"
#include "GroupButton.h"
#include "GroupDeviceModel.h"
#include "HintMsgPage.h"
#include "MyDGroupListWidget.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "UserSight.h"

#include <QAction>
#include <QImage>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {
// A null menu gives an empty list, so a menu that was not built fails the comparison of its
// entries instead of crashing the run.
QStringList textsOf(const QMenu* menu)
{
    QStringList out;
    if (menu) {
        for (const QAction* a : menu->actions())
            out << a->text();
    }
    return out;
}

// Probes the button ids 0 to 9 and skips the ids without a button, so gaps between ids are fine.
// The texts come out in id order, whatever the layout; a button with id 10 or above would not be
// seen here.
QStringList moreTexts(ContextMenu* menu)
{
    QStringList out;
    for (int id = 0; id < 10; ++id) {
        if (QPushButton* b = menu->button(id))
            out << b->text();
    }
    return out;
}

// Keeps the order of the rows, so one comparison checks both the sorting and the content. The rows
// still belong to the list they came from.
QStringList namesOf(const QList<DGroupDevInfo*>& rows)
{
    QStringList out;
    for (const DGroupDevInfo* d : rows)
        out << d->deviceName;
    return out;
}

// Answers the first question with OK or Cancel buttons that shows under
// that widget.
void answerSoon(QWidget* under, bool ok)
{
    // Polls, because the question is created later, inside the call the test is about to make. As
    // a child of the widget the timer goes with it if no question ever shows.
    auto* timer = new QTimer(under);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, under, [under, timer, ok] {
        for (HintMsgPage* p : under->findChildren<HintMsgPage*>()) {
            // A visible Cancel button tells a question from a plain message, which is passed over
            // here and can be read with shownHint().
            if (p->isVisible() && p->cancelButton() && p->cancelButton()->isVisible()) {
                // Deletion is queued before the click, so nothing captured has to be touched once
                // the click has let the waiting caller go on.
                timer->deleteLater();
                USER_CLICK((ok ? p->okButton() : p->cancelButton()));
                return;
            }
        }
    });
    timer->start();
}

// Returns the text of the first visible message, or a null string if there is none. A widget
// counts as visible only when its parents are shown too, so the host must be shown before this can
// find anything.
QString shownHint(QWidget* under)
{
    for (HintMsgPage* p : under->findChildren<HintMsgPage*>()) {
        if (p->isVisible())
            return p->messageLabel()->text();
    }
    return QString();
}
} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, init()
// before each case and each data row. A slot with the suffix _data fills the table for the case of
// the same name, and QFETCH reads one row of it.
class TestGroupScreen : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;
    // Not reset between cases, so devices added in one run get different addresses until the low
    // 16 bits used below wrap round.
    int macSerial = 0;

    quint64 addDevice(quint64 gid, const QString& name, int online)
    {
        ++macSerial;
        // The serial's two low bytes become the last two pairs, each padded to two hex digits:
        // serial 258 is 0x0102 and gives 02-1b-00-00-01-02.
        const QString mac = QStringLiteral("02-1b-00-00-%1-%2")
                                .arg((macSerial >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                .arg(macSerial & 0xFF, 2, 16, QLatin1Char('0'));
        QString rest;
        // arg(mac, name) fills %1 and %2 together; the later calls take the lowest marker left, so
        // the online state goes to %3 and the group id to %4.
        if (!fx.standin.commandOk(QStringLiteral("adddevice - %1 %2 %3 %4").arg(mac, name).arg(online).arg(gid), &rest))
            return 0;
        return rest.toULongLong();
    }

    // A group of bob's with alice in it at that role (1: alice's own group).
    quint64 groupWithAlice(const QString& name, int role)
    {
        if (role == 1)
            return fx.newGroup(name);
        QString rest;
        if (!fx.standin.commandOk(QStringLiteral("addgroup bob %1").arg(name), &rest))
            return 0;
        const quint64 gid = rest.toULongLong();
        // A group that exists but could not take alice counts as a failure as well, so callers
        // have just the one value 0 to test for.
        return fx.addMember(gid, QStringLiteral("alice"), role) ? gid : 0;
    }

    // Waits for the list's first fetch, which starts shortly after it is built.
    static bool waitLoaded(DGroupDeviceListWidget* list)
    {
        // The spy must be attached before the fetch ends, so call this straight after building the
        // list. If the event loop has already run the fetch to its end, the signal is missed and
        // the wait gives false after ten seconds.
        QSignalSpy done(list->deviceList(), &DGroupDevInfoList::signal_updateList_finished);
        return done.wait(10000);
    }

private slots:
    void initTestCase()
    {
        // Signal spies store arguments as QVariant, so the pointer types carried by the lists'
        // signals have to be known to the meta-type system before the first spy is made.
        qRegisterMetaType<QAction*>();
        qRegisterMetaType<DGroupDevInfo*>();
        qRegisterMetaType<DGroupUserInfo*>();
        // Alice is the account behind currentUserId() in all cases. Bob owns the groups in which
        // she is not the creator, and carol supplies the id of somebody else.
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol")}),
                 qPrintable(fx.standin.errorString()));
        QVERIFY(fx.signIn(QStringLiteral("alice")));
    }
    void init()
    {
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        // An answer forced in one row must not reach the next: the "refused" row of quitGroup sets
        // 1a06 to 24, and the row after it expects an ordinary quit.
        for (const char* cmd : {"1a06", "1a12", "1a14", "1a16", "1a38"}) {
            QVERIFY(fx.standin.commandOk(QStringLiteral("answer %1 off").arg(cmd)));
            QVERIFY(fx.standin.commandOk(QStringLiteral("delay %1 0").arg(cmd)));
        }
        deleteAllGroupInfo();
        deleteAllGroupUserInfo();
        deleteAllGroupDevInfo();
        enterOnlineMode();
    }

    // --- the screen ----------------------------------------------------------

    void moreMenuByRole_data()
    {
        // Roles are 1 for the owner, 2 for a manager, 3 for a member and 0 for none. The lists are
        // compared as a whole, so the order of the entries matters as much as their presence.
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("owner") << 1
                               << QStringList{"Information", "Authority", "Transfer Group Ownership", "Dissolve Group",
                                              "Device Transfer", "Audio Settings"};
        QTest::newRow("manager") << 2 << QStringList{"Information", "Authority", "Quit Group"};
        QTest::newRow("member") << 3 << QStringList{"Information", "Quit Group"};
        QTest::newRow("none") << 0 << QStringList{"Information"};
    }
    void moreMenuByRole()
    {
        QFETCH(int, role);
        QFETCH(QStringList, entries);
        QWidget host;
        host.resize(400, 640);
        // No group 77 is created for this case: the entries are expected to follow from the role
        // handed to the constructor.
        DGroupMemberListPage page(&host, 77, quint8(role));
        QCOMPARE(moreTexts(page.moreMenu()), entries);
        QVERIFY(!page.moreMenu()->isVisible());
    }

    // The account's role can change in two ways, by a push that names a user and by
    // setCurrentUserRole(). Both must lead to a rebuilt menu while the screen stays open.
    void roleChangesRebuildTheMenu()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("rolemenu"), 3);
        QVERIFY(gid);
        QWidget host;
        host.resize(400, 640);
        DGroupMemberListPage page(&host, gid, 3);
        QVERIFY(!moreTexts(page.moreMenu()).contains("Authority"));
        // A push making the account a manager, then taking it back.
        page.updateUserAuthorization(currentUserId(), 2);
        // The page passes its role on to both lists. The device list, for one, picks its own menu
        // entries by it, so a role that stopped at the page would leave menus that disagree.
        QCOMPARE(int(page.role()), 2);
        QCOMPARE(int(page.userList()->viewerRole()), 2);
        QCOMPARE(int(page.deviceList()->viewerRole()), 2);
        QCOMPARE(moreTexts(page.moreMenu()), (QStringList{"Information", "Authority", "Quit Group"}));
        page.setCurrentUserRole(3);
        QCOMPARE(moreTexts(page.moreMenu()), (QStringList{"Information", "Quit Group"}));
        // Another member's role leaves the account's menu alone.
        page.updateUserAuthorization(fx.ids.value("carol"), 2);
        // The push carries role 2, yet the page stays at 3 because the id is not the account's
        // own.
        QCOMPARE(int(page.role()), 3);
    }

    // Remarks take the place of the group name in the title, and the name then moves to the
    // description. Three blanks count as no remarks, so the title falls back to the name and the
    // description stays empty.
    void headerAndTabs_data()
    {
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("no remarks") << "" << "hdr-group" << "";
        QTest::newRow("blank remarks") << "   " << "hdr-group" << "";
        QTest::newRow("remarks") << "mine" << "mine" << "Group:hdr-group";
    }
    void headerAndTabs()
    {
        QFETCH(QString, remarks);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QWidget host;
        host.resize(400, 640);
        DGroupMemberListPage page(&host, 78, 1);
        DGroupInfo info(78);
        info.groupName = QStringLiteral("hdr-group");
        info.remarks = remarks;
        QSignalSpy updated(&page, &DGroupMemberListPage::signal_update);
        page.on_updateGroupInfo(info);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(page.headerRow()->title(), title);
        QCOMPARE(page.headerRow()->description(), description);
        // The tab height is a share of the host's height, cut to a whole number: 640 * 0.06 = 38.4
        // gives 38.
        QCOMPARE(page.userTab()->height(), int(640 * 0.06));

        // The page was built under a hidden host and appears along with it. Without this,
        // isVisible() would be false for both lists and the checks below could not tell them
        // apart.
        host.show();
        QCOMPARE(page.shownList(), static_cast<QWidget*>(page.userList()));
        QVERIFY(!page.deviceList()->isVisible());
        // Choosing the tab that is already open must keep its list in place rather than toggle it.
        page.on_btnUser_clicked();
        QCOMPARE(page.shownList(), static_cast<QWidget*>(page.userList()));
        page.on_btnDevice_clicked();
        QCOMPARE(page.shownList(), static_cast<QWidget*>(page.deviceList()));
        QVERIFY(page.deviceList()->isVisible());
        QVERIFY(!page.userList()->isVisible());
        // The chosen tab is told from the other one by the colour in its style sheet, so both
        // sheets have to change with the click.
        QVERIFY(page.deviceTab()->styleSheet().contains("#0090ff"));
        QVERIFY(page.userTab()->styleSheet().contains("#9e9e9e"));
    }

    void quitGroup_data()
    {
        // An answer of -1 leaves the service to reply as usual; a value from 0 up is forced as the
        // result code of request 1a06.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("authorised"); // devices of the group alice may use
        QTest::newRow("cancel sends nothing") << false << -1 << false << 3 << 0;
        QTest::newRow("quit") << true << -1 << true << 3 << 0;
        QTest::newRow("refused") << true << 24 << false << 3 << 0;
        QTest::newRow("quit with authorised devices") << true << -1 << true << 2 << 2;
    }
    void quitGroup()
    {
        QFETCH(bool, ok);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, role);
        QFETCH(int, authorised);
        const quint64 gid = groupWithAlice(QStringLiteral("quitter"), role);
        QVERIFY(gid);
        // Three devices in the group; a manager authorises herself on some.
        QList<quint64> devices;
        for (int i = 0; i < 3; ++i) {
            devices << addDevice(gid, QStringLiteral("unit-%1").arg(i), 1);
            QVERIFY(devices.last());
        }
        // Leaves out the first device on purpose: with two authorised devices the expected ids are
        // those of unit-1 and unit-2, so a signal that listed all three would fail. With none
        // authorised the expected list is empty.
        const QList<quint64> expectedIds = devices.mid(1, authorised);
        if (authorised > 0)
            QCOMPARE(authorizeDevice(0x1A33, gid, currentUserId(), expectedIds, QList<quint8>()), quint8(1));
        if (answer >= 0)
            QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a06 %1").arg(answer)));
        const int asked = fx.count("1a06");
        QWidget host;
        host.resize(400, 640);
        host.show();
        // Created on the heap because the screen deletes itself after a successful quit. The
        // guarded pointer turns null at that moment, which is what the case waits for.
        QPointer<DGroupMemberListPage> page = new DGroupMemberListPage(&host, gid, role);
        page->show();
        QStringList order;
        QList<quint64> stoppedIds;
        // Both signals write into one list, because their order is part of the check and two
        // separate spies would not show which came first.
        connect(page.data(), &DGroupMemberListPage::stopAlarmWithNoDev, this, [&order, &stoppedIds](QList<quint64> ids) {
            order << "stop";
            stoppedIds = ids;
        });
        connect(page.data(), &DGroupMemberListPage::groupDeleted, this, [&order, gid](quint64 id) {
            order << (id == gid ? "deleted" : "other");
        });
        // Has to be armed first: the next call stays inside the question until it is answered, and
        // the checks after it rely on the whole exchange being over.
        answerSoon(&host, ok);
        page->on_contexMenu_clicked(DGroupMemberListPage::QuitGroup);
        if (!ok) {
            QCOMPARE(fx.count("1a06"), asked);
            QVERIFY(page);
            QVERIFY(order.isEmpty());
            return;
        }
        QCOMPARE(fx.count("1a06"), asked + 1);
        if (closes) {
            // The stop comes before the deletion because a host may close the screen as soon as it
            // hears that the group is gone, as the device tab does.
            QCOMPARE(order, (QStringList{"stop", "deleted"}));
            QCOMPARE(stoppedIds, expectedIds);
            // The screen is not gone when the call returns. Retrying lets the event loop run until
            // the deletion has taken place.
            QTRY_VERIFY(!page);
            QVERIFY(!fx.members(gid).contains(currentUserId()));
        } else {
            QVERIFY(order.isEmpty());
            QVERIFY(page && page->isVisible());
            // A refusal keeps the screen open with the text for the result code, and leaves it not
            // busy so that the member can try again.
            QCOMPARE(shownHint(page), resultCodeText(quint8(answer)));
            QVERIFY(!page->isBusy());
        }
    }

    void dissolveWithCachedDevicesIsRefused()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("dissolver"), 1);
        QVERIFY(gid);
        QVERIFY(addDevice(gid, QStringLiteral("keeper"), 1));
        // Fills the local store, from which the refusal is decided. The page is not given this
        // list; the two share just the cached rows of the group.
        DGroupDevInfoList devices(gid);
        devices.updateList();
        QVERIFY(!devices.isEmptyInCache());
        const int asked = fx.count("1a05");
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupMemberListPage page(&host, gid, 1);
        page.show();
        page.on_contexMenu_clicked(DGroupMemberListPage::DissolveGroup);
        QCOMPARE(shownHint(&page), QStringLiteral("The group which owns devices can not be dissolved."));
        QVERIFY(!page.dissolvePage());
        QVERIFY(!page.isBusy());
        // The refusal is made before anything is sent, so the count of 1a05 has to stay where it
        // was.
        QCOMPARE(fx.count("1a05"), asked);
    }

    void devicePageOpensAndClosesTheScreen()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("opened"), 3);
        QVERIFY(gid);
        QWidget window;
        window.resize(400, 640);
        DevicePage tab(&window, 1);
        window.show();
        DGroupInfo info(gid);
        // The screen opens with the role found in the clicked entry, and GroupRoleOperator reads
        // back as 3.
        info.userRole = GroupRoleOperator;
        // A null entry is accepted and opens nothing.
        tab.on_groupListButton_clicked(nullptr);
        QVERIFY(!tab.openMemberListPage());
        tab.on_groupListButton_clicked(&info);
        QPointer<DGroupMemberListPage> screen = tab.openMemberListPage();
        QVERIFY(screen);
        QCOMPARE(screen->groupId(), gid);
        QCOMPARE(int(screen->role()), 3);
        QVERIFY(screen->isVisible());
        // Pushes for another group leave it; the group's own reach it.
        tab.on_np_curUserRoleChanged(gid + 1, 2);
        QCOMPARE(int(screen->role()), 3);
        tab.on_np_curUserRoleChanged(gid, 2);
        QCOMPARE(int(screen->role()), 2);
        // A dissolved group's screen closes.
        tab.on_groupDeleted(gid + 1);
        QVERIFY(tab.openMemberListPage());
        tab.on_groupDeleted(gid);
        // The tab forgets the screen at once, while the widget itself goes later from the event
        // loop. That is why the pointer held here is checked separately, with a retry.
        QVERIFY(!tab.openMemberListPage());
        QTRY_VERIFY(!screen);

        // So does the screen of a group the account was removed from.
        tab.on_groupListButton_clicked(&info);
        screen = tab.openMemberListPage();
        tab.on_np_curUserRemoved(gid);
        QVERIFY(!tab.openMemberListPage());
        QTRY_VERIFY(!screen);
    }

    // --- the device list -----------------------------------------------------

    void deviceListTitleAndOrder()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("devtitle"), 1);
        QVERIFY(gid);
        QWidget host;
        host.resize(400, 640);
        {
            // The inner block destroys this list before the second one is built under the same
            // host.
            DGroupDeviceListWidget empty(&host, gid);
            QVERIFY(waitLoaded(&empty));
            // The title counts the online devices first and all devices second.
            QCOMPARE(empty.frame()->titleLabel()->text(), QStringLiteral("Devices(0/0)"));
            // isHidden() is asked because the host is not shown here: isVisible() would be false
            // whatever the list had done with the slider.
            QVERIFY(empty.frame()->slider()->isHidden());
            empty.on_searchBtn_clicked();
            QVERIFY(!empty.searchPage());
        }
        QVERIFY(addDevice(gid, QStringLiteral("Beta"), 2));
        QVERIFY(addDevice(gid, QStringLiteral("alpha"), 2));
        QVERIFY(addDevice(gid, QStringLiteral("Zeta"), 1));
        const quint64 lost = addDevice(gid, QStringLiteral("gamma"), 2);
        DGroupDeviceListWidget list(&host, gid);
        QVERIFY(waitLoaded(&list));
        QCOMPARE(list.frame()->titleLabel()->text(), QStringLiteral("Devices(1/4)"));
        // Online devices come first, then names without regard to case. A plain comparison would
        // put "Beta" before "alpha", as capitals have the lower codes.
        QCOMPARE(namesOf(list.rows()), (QStringList{"Zeta", "alpha", "Beta", "gamma"}));

        // A state push re-sorts; an unknown device going offline is ignored.
        const int fetches = fx.count("1a12");
        list.setOnlineStates({qMakePair(lost, quint8(1)), qMakePair(quint64(999), quint8(2))});
        // With gamma online the first part is gamma and Zeta and the second alpha and Beta, which
        // makes two of four. The rows are sorted again from what is already held, so the request
        // count stays put.
        QCOMPARE(namesOf(list.rows()), (QStringList{"gamma", "Zeta", "alpha", "Beta"}));
        QCOMPARE(list.frame()->titleLabel()->text(), QStringLiteral("Devices(2/4)"));
        QCOMPARE(fx.count("1a12"), fetches);
        // An unknown device coming online fetches the list again.
        QVERIFY(addDevice(gid, QStringLiteral("delta"), 1));
        // The id 999 just sets off the fetch; the fifth row is delta, added on the service a
        // moment earlier. The fetch is finished when this call returns, so the count and the rows
        // can be read directly.
        list.setOnlineState(quint64(999), 1);
        QCOMPARE(fx.count("1a12"), fetches + 1);
        QCOMPARE(list.rows().size(), 5);

        // Search by part of the name in any case; a rebuild leaves it.
        list.on_searchBtn_clicked();
        QVERIFY(list.searchPage());
        list.searchPage()->inputLine()->setText(QStringLiteral("ET"));
        // Stands for OK on the search page, which is when the text is taken, so it must be filled
        // in first. "ET" is found in Zeta and Beta but not in delta, and the hits keep the order
        // of the list.
        list.on_hintMsgPage(true);
        QVERIFY(list.isSearchMode());
        QCOMPARE(namesOf(list.searchRows()), (QStringList{"Zeta", "Beta"}));
        QCOMPARE(list.frame()->titleLabel()->text(), QStringLiteral("Search: ET"));
        list.slot_updateWidget();
        QVERIFY(!list.isSearchMode());
        QVERIFY(list.searchRows().isEmpty());
    }

    // "Remove" needs both the creator's role and an offline device, whereas "Batch Removal"
    // depends on the role alone. "Claim Device" is offered whatever the role, even with none.
    void deviceMenus_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("online");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("creator, online")
            << 1 << 1 << QStringList{"Claim Device", "Authorize", "Deauthorize", "Batch Removal"};
        QTest::newRow("creator, offline")
            << 1 << 2 << QStringList{"Claim Device", "Authorize", "Deauthorize", "Remove", "Batch Removal"};
        QTest::newRow("manager, online") << 2 << 1 << QStringList{"Claim Device", "Authorize", "Deauthorize"};
        QTest::newRow("manager, offline") << 2 << 2 << QStringList{"Claim Device", "Authorize", "Deauthorize"};
        QTest::newRow("member, online") << 3 << 1 << QStringList{"Claim Device"};
        QTest::newRow("member, offline") << 3 << 2 << QStringList{"Claim Device"};
        QTest::newRow("no role") << 0 << 2 << QStringList{"Claim Device"};
    }
    void deviceMenus()
    {
        QFETCH(int, role);
        QFETCH(int, online);
        QFETCH(QStringList, entries);
        const quint64 gid = groupWithAlice(QStringLiteral("menus"), 1);
        const quint64 id = addDevice(gid, QStringLiteral("dev"), online);
        QVERIFY(id);
        QWidget host;
        host.resize(400, 640);
        DGroupDeviceListWidget list(&host, gid);
        // Alice owns the group in all rows, so the role under test is the one set here and not the
        // one the service knows.
        list.setViewerRole(quint8(role));
        QTRY_COMPARE(list.rows().size(), 1);
        // Opening the menu also notes which device it belongs to, since the action that comes back
        // later does not say.
        list.on_listItem_showMenu(list.model()->index(0));
        QCOMPARE(textsOf(list.contextMenu()), entries);
        QCOMPARE(list.menuDeviceId(), id);
        // Every entry but "Remove" goes to the host with both ids.
        QSignalSpy chosen(&list, &DGroupDeviceListWidget::contextMenuTriggered);
        // Emitting the menu's own signal stands for a click. The first entry is "Claim Device" in
        // all rows; the group id and the device id follow the action as arguments 1 and 2.
        emit list.contextMenu()->triggered(list.contextMenu()->actions().first());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().at(1).toULongLong(), gid);
        QCOMPARE(chosen.first().at(2).toULongLong(), id);
    }

    void removeThroughTheMenu_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("removed") << -1;
        QTest::newRow("refused") << 24;
    }
    void removeThroughTheMenu()
    {
        QFETCH(int, answer);
        const quint64 gid = groupWithAlice(QStringLiteral("remover"), 1);
        const quint64 id = addDevice(gid, QStringLiteral("gone"), 2);
        QVERIFY(addDevice(gid, QStringLiteral("stays"), 2));
        QVERIFY(id);
        if (answer >= 0)
            QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a38 %1").arg(answer)));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupDeviceListWidget list(&host, gid);
        list.setViewerRole(1);
        QTRY_COMPARE(list.rows().size(), 2);
        // The row is found by id, so this case does not lean on the sort order.
        int row = list.rows().at(0)->deviceId == id ? 0 : 1;
        list.on_listItem_showMenu(list.model()->index(row));
        QSignalSpy chosen(&list, &DGroupDeviceListWidget::contextMenuTriggered);
        // For a creator and an offline device "Remove" is the fourth entry, after "Claim Device",
        // "Authorize" and "Deauthorize". The text is checked so that a changed menu fails here and
        // does not trigger another action.
        QAction* remove = list.contextMenu()->actions().at(3);
        QCOMPARE(remove->text(), QStringLiteral("Remove"));
        const int asked = fx.count("1a38");
        emit list.contextMenu()->triggered(remove);
        // The list handles removal itself, so the host is not told. The request has been sent and
        // answered by the time the emit returns.
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(fx.count("1a38"), asked + 1);
        QVERIFY(list.resultPage() && list.resultPage()->isVisible());
        // Reads the local store afresh: a refused removal has to leave the device's row there,
        // while an accepted one has to take it out along with the row on screen.
        DGroupDevInfo cached;
        cached.loadFromDB(gid, id);
        if (answer >= 0) {
            QCOMPARE(list.resultPage()->messageLabel()->text(), resultCodeText(quint8(answer)));
            QCOMPARE(list.rows().size(), 2);
            QCOMPARE(cached.deviceId, id);
            return;
        }
        QCOMPARE(list.resultPage()->messageLabel()->text(),
                 QStringLiteral("Remove successfully.The device to be added to the system can only be "
                                "re-registered or transferred."));
        QCOMPARE(namesOf(list.rows()), QStringList{"stays"});
        QCOMPARE(list.frame()->titleLabel()->text(), QStringLiteral("Devices(0/1)"));
        QVERIFY(cached.deviceId != id);
        // The service's announcement of the same removal changes nothing more.
        list.removeDevice(id);
        QCOMPARE(namesOf(list.rows()), QStringList{"stays"});
        QCOMPARE(list.frame()->titleLabel()->text(), QStringLiteral("Devices(0/1)"));
    }

    // Deletes the widget while its fetch still waits for a reply. That waiting call will return
    // into the list object, so the object must outlive the widget: it is parked in
    // RetiredListRegistry and freed by a sweep once it is idle.
    void closedDuringFetchParksTheList()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("parkdev"), 1);
        QVERIFY(addDevice(gid, QStringLiteral("slow"), 1));
        // Its reply is kept until the list has closed.
        QVERIFY(fx.standin.commandOk(QStringLiteral("hold 1a12")));
        // Lists from earlier cases may still be parked, so the checks compare with this starting
        // count and not with zero.
        const int parkedBefore = RetiredListRegistry::parkedCount();
        const int asked = fx.count("1a12");
        QWidget host;
        QPointer<DGroupDeviceListWidget> list = new DGroupDeviceListWidget(&host, gid);
        QPointer<DGroupDevInfoList> held = list->deviceList();
        // The results are gathered in flags and checked outside, because a failing QVERIFY inside
        // the timer's function would leave that function and not the test. The count of -1 means
        // the list has not been closed yet.
        bool waitedWhenClosed = false;
        int parkedWhenClosed = -1;
        bool keptBySweep = false;
        bool released = false;
        // The function holds a reference to the timer it runs on. It is released when the host
        // goes and the connection with it.
        auto closeWhenAsked = std::make_shared<QTimer>();
        closeWhenAsked->setInterval(20);
        QObject::connect(closeWhenAsked.get(), &QTimer::timeout, &host, [&, closeWhenAsked] {
            // Closing has to wait until the service has counted the request. Before that the list
            // could still be idle, and there would be nothing to park.
            if (!list || fx.count("1a12") <= asked)
                return;
            // Stopped first, so that another tick during the calls below cannot run the closing a
            // second time.
            closeWhenAsked->stop();
            waitedWhenClosed = !held->isIdle();
            delete list.data();
            parkedWhenClosed = RetiredListRegistry::parkedCount();
            // A sweep while the fetch still waits leaves it alone.
            RetiredListRegistry::sweep();
            keptBySweep = !held.isNull();
            // The fetch waits inside this call: its reply may go now.
            released = fx.standin.commandOk(QStringLiteral("hold 1a12 off"));
        });
        closeWhenAsked->start();
        QTRY_VERIFY_WITH_TIMEOUT(parkedWhenClosed >= 0, 10000);
        QVERIFY(waitedWhenClosed);
        QVERIFY(keptBySweep);
        QVERIFY(released);
        QCOMPARE(parkedWhenClosed, parkedBefore + 1);
        // The released reply lets the fetch finish, but the object stays parked until the next
        // sweep. The wait therefore asks for an object that is both alive and idle.
        QVERIFY(QTest::qWaitFor([&] { return held && held->isIdle(); }, 10000));
        RetiredListRegistry::sweep();
        QVERIFY(!held);
        // Lists parked by earlier cases may have gone with the same sweep.
        QVERIFY(RetiredListRegistry::parkedCount() <= parkedBefore);
    }

    // The authorisation and transfer lists park their list object the same
    // way when they close while its fetch waits.
    void closedDuringFetchParksTheOtherLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::newRow("users of a device") << 0 << "1a14";
        QTest::newRow("members to authorise for a device") << 1 << "1a14";
        QTest::newRow("devices of a member") << 2 << "1a16";
        QTest::newRow("devices to authorise for a member") << 3 << "1a16";
        QTest::newRow("devices to transfer") << 4 << "1a12";
    }
    void closedDuringFetchParksTheOtherLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, command);
        const quint64 gid = groupWithAlice(QStringLiteral("parked%1").arg(kind), 1);
        const quint64 device = addDevice(gid, QStringLiteral("slow"), 1);
        QVERIFY(gid && device);
        const quint64 me = currentUserId();
        // Its reply is kept until the list has closed.
        QVERIFY(fx.standin.commandOk(QStringLiteral("hold %1").arg(command)));
        const int parkedBefore = RetiredListRegistry::parkedCount();
        const int asked = fx.count(command);
        QWidget host;
        QPointer<QWidget> list;
        QPointer<QObject> held;
        // The list classes differ between the kinds, so each branch wraps its own isIdle() in a
        // function. The guarded pointer inside makes the answer false, not a crash, once the
        // object is gone.
        std::function<bool()> idle;
        switch (kind) {
        case 0: {
            auto* w = new DGroupDeviceAuthUserListWidget(&host, gid, device);
            held = w->listObject();
            idle = [w = QPointer<DGroupAuthUserInfoList>(w->listObject())] { return w && w->isIdle(); };
            list = w;
            break;
        }
        case 1: {
            auto* w = new DGroupDeviceUnAuthUserListWidget(&host, gid, device);
            held = w->listObject();
            idle = [w = QPointer<DGroupAuthUserInfoList>(w->listObject())] { return w && w->isIdle(); };
            list = w;
            break;
        }
        case 2: {
            auto* w = new DGroupUserAuthDeviceListWidget(&host, gid, me);
            held = w->listObject();
            idle = [w = QPointer<DGroupAuthDevInfoList>(w->listObject())] { return w && w->isIdle(); };
            list = w;
            break;
        }
        case 3: {
            auto* w = new DGroupUserUnAuthDeviceListWidget(&host, gid, me);
            held = w->listObject();
            idle = [w = QPointer<DGroupAuthDevInfoList>(w->listObject())] { return w && w->isIdle(); };
            list = w;
            break;
        }
        default: {
            auto* w = new DGroupTransferDeviceListWidget(&host, gid, 0);
            held = w->deviceList();
            idle = [w = QPointer<DGroupDevInfoList>(w->deviceList())] { return w && w->isIdle(); };
            list = w;
            // This list does not fetch on its own, unlike the other four. The call is put off to
            // the event loop because it waits for the held reply: made here, it would block before
            // the closing timer exists.
            QTimer::singleShot(0, w, [w] { w->fetchDevices(); });
            break;
        }
        }
        QVERIFY(held);
        bool waitedWhenClosed = false;
        int parkedWhenClosed = -1;
        bool keptBySweep = false;
        bool released = false;
        auto closeWhenAsked = std::make_shared<QTimer>();
        closeWhenAsked->setInterval(20);
        QObject::connect(closeWhenAsked.get(), &QTimer::timeout, &host, [&, closeWhenAsked] {
            if (!list || fx.count(command) <= asked)
                return;
            closeWhenAsked->stop();
            // Asked before the widget is deleted, as proof that the fetch was really waiting; an
            // idle list would make the parking checks below meaningless.
            waitedWhenClosed = !idle();
            delete list.data();
            parkedWhenClosed = RetiredListRegistry::parkedCount();
            RetiredListRegistry::sweep();
            keptBySweep = !held.isNull();
            // The fetch waits inside this call: its reply may go now.
            released = fx.standin.commandOk(QStringLiteral("hold %1 off").arg(command));
        });
        closeWhenAsked->start();
        QTRY_VERIFY_WITH_TIMEOUT(parkedWhenClosed >= 0, 10000);
        QVERIFY(waitedWhenClosed);
        QVERIFY(keptBySweep);
        QVERIFY(released);
        QCOMPARE(parkedWhenClosed, parkedBefore + 1);
        QVERIFY(QTest::qWaitFor([&] { return held && idle(); }, 10000));
        RetiredListRegistry::sweep();
        QVERIFY(!held);
        QVERIFY(RetiredListRegistry::parkedCount() <= parkedBefore);
    }

    // Dissolving an empty group goes through the verification page; the
    // screen stays busy meanwhile and closes when the page reports.
    void dissolveThroughTheVerificationPage()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("dissolved"), 1);
        QVERIFY(gid);
        QWidget host;
        host.resize(400, 640);
        host.show();
        QPointer<DGroupMemberListPage> page = new DGroupMemberListPage(&host, gid, 1);
        page->show();
        QSignalSpy deleted(page.data(), &DGroupMemberListPage::groupDeleted);
        page->on_contexMenu_clicked(DGroupMemberListPage::DissolveGroup);
        QPointer<DGroupDeleteVerifyPage> verify = page->dissolvePage();
        QVERIFY(verify);
        // The busy state is what blocks the quit tried next: its question is answered with OK, yet
        // 1a06 is not sent.
        QVERIFY(page->isBusy());
        // Quitting meanwhile asks but sends nothing.
        const int quits = fx.count("1a06");
        answerSoon(&host, true);
        page->on_contexMenu_clicked(DGroupMemberListPage::QuitGroup);
        QCOMPARE(fx.count("1a06"), quits);
        QVERIFY(page);
        // Typing back the code the page itself shows is what lets the submission through.
        verify->codeEdit()->setText(verify->verifyCode());
        verify->on_btnSubmit_clicked();
        QCOMPARE(verify->hintPage()->messageLabel()->text(), QStringLiteral("Delete the group successfully."));
        // Acknowledging the message lets the screen report the deletion and close. Both are
        // awaited with retries, since they may need turns of the event loop.
        USER_CLICK(verify->hintPage()->okButton());
        QTRY_COMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().toULongLong(), gid);
        QTRY_VERIFY(!page);
        QString rest;
        // The lookup by owner and name has to fail, which shows that the group is gone from the
        // service and not just from the screen.
        QVERIFY(!fx.standin.commandOk(QStringLiteral("groupof alice dissolved"), &rest));
    }

    // --- the offline sound ---------------------------------------------------

    void audioSettings_data()
    {
        // Only the exact lower-case "yes" switches the sound on. A null string stands for a key
        // that is not stored at all, which reads as off.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("never set") << QString() << false;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("Yes reads as off") << "Yes" << false;
        QTest::newRow("no") << "no" << false;
    }
    void audioSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.remove(QStringLiteral("501dvcOffAudioEn"));
        settings.remove(QStringLiteral("501dvcOffAudioFile"));
        // Keys begin with the group id, so group 502 serves as a control: its "yes" must survive
        // everything done to group 501.
        settings.setValue(QStringLiteral("502dvcOffAudioEn"), QStringLiteral("yes"));
        if (!stored.isNull())
            settings.setValue(QStringLiteral("501dvcOffAudioEn"), stored);
        settings.sync();
        QWidget host;
        host.resize(400, 640);
        DGroupAudioSettingsPage page(501, &host);
        QCOMPARE(page.switchButton()->isChecked(), on);
        QCOMPARE(page.pathEdit()->isEnabled(), on);
        QCOMPARE(page.chooseButton()->isEnabled(), on);
        QVERIFY(page.pathEdit()->text().isEmpty());

        // Each change is written at once; the other group keeps its own.
        host.show();
        USER_CLICK(page.switchButton());
        // A new QSettings object shows that the click has been stored and not just drawn. Two
        // clicks return to the starting state, but written out: a key that was missing or held
        // "Yes" goes to "yes" and then ends as "no".
        QCOMPARE(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value("501dvcOffAudioEn").toString(),
                 on ? QStringLiteral("no") : QStringLiteral("yes"));
        QCOMPARE(page.chooseButton()->isEnabled(), !on);
        USER_CLICK(page.switchButton());
        QCOMPARE(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value("501dvcOffAudioEn").toString(),
                 on ? QStringLiteral("yes") : QStringLiteral("no"));
        QVERIFY(DGroupAudioSettingsPage::isAudioEnabled(502));
        QCOMPARE(DGroupAudioSettingsPage::isAudioEnabled(501), on);
    }

    void audioFileChoice()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString kept = dir.filePath(QStringLiteral("kept.mp3"));
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).setValue("503dvcOffAudioEn", "yes");
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).setValue("503dvcOffAudioFile", kept);
        QWidget host;
        host.resize(400, 640);
        DGroupAudioSettingsPage page(503, &host);
        QCOMPARE(page.pathEdit()->text(), kept);
        // Typing into the field stores nothing.
        page.pathEdit()->setText(QStringLiteral("typed.mp3"));
        QCOMPARE(DGroupAudioSettingsPage::audioFile(503), kept);

        // Choosing a file blocks inside the dialog, so the answer is queued beforehand and runs in
        // the dialog's own event loop. An empty name cancels; any other is selected and accepted.
        // The dialog must also open in the folder of the file stored so far.
        auto answerDialog = [&page](const QString& chosen) {
            QTimer::singleShot(0, &page, [&page, chosen] {
                QFileDialog* dialog = page.findChild<QFileDialog*>();
                QVERIFY(dialog);
                QCOMPARE(dialog->directory().absolutePath(), QFileInfo(DGroupAudioSettingsPage::audioFile(503)).absolutePath());
                if (chosen.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(chosen);
                    // accept() is protected in QFileDialog, so it is called by name through the
                    // meta-object system.
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            });
        };
        answerDialog(QString());
        page.on_btnChoose_clicked();
        QCOMPARE(DGroupAudioSettingsPage::audioFile(503), kept);
        // Cancelling restores nothing: the stored file stays as it was, and so does the text typed
        // into the field.
        QCOMPARE(page.pathEdit()->text(), QStringLiteral("typed.mp3"));

        const QString chosen = dir.filePath(QStringLiteral("alarm.mp3"));
        answerDialog(chosen);
        page.on_btnChoose_clicked();
        QCOMPARE(DGroupAudioSettingsPage::audioFile(503), chosen);
        QCOMPARE(page.pathEdit()->text(), chosen);
    }

    // With no file chosen yet the chooser opens in the documents folder,
    // not in the current folder (the program's).
    void audioChooserStartsInDocuments()
    {
        QTemporaryDir programFolder;
        const QString docs = QDir::homePath() + QStringLiteral("/Documents");
        // The folder has to exist, as the dialog could not open in it otherwise.
        QVERIFY(QDir().mkpath(docs));
        const QString before = QDir::currentPath();
        // Moves the current folder somewhere else, so that a chooser starting there cannot pass
        // for one that starts in the documents folder.
        QVERIFY(QDir::setCurrent(programFolder.path()));
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove("506dvcOffAudioFile");
        QWidget host;
        host.resize(400, 640);
        DGroupAudioSettingsPage page(506, &host);
        // Stays empty if no dialog turns up, which makes the comparison at the end fail.
        QString opened;
        QTimer::singleShot(0, &page, [&page, &opened] {
            if (QFileDialog* dialog = page.findChild<QFileDialog*>()) {
                opened = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        page.on_btnChoose_clicked();
        // Put back before the comparison: a failing QCOMPARE leaves the function at once, and
        // later cases would then run from the temporary folder.
        QDir::setCurrent(before);
        QCOMPARE(opened, QFileInfo(docs).absoluteFilePath());
    }

    void audioPageFromTheMenuStaysHeld()
    {
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupMemberListPage page(&host, 504, 1);
        page.show();
        page.on_contexMenu_clicked(DGroupMemberListPage::AudioSettings);
        QPointer<DGroupAudioSettingsPage> audio = page.audioPage();
        QVERIFY(audio && audio->isVisible());
        QCOMPARE(audio->groupId(), quint64(504));
        QSignalSpy local(audio.data(), &BasePage::sendLocalMsg);
        audio->on_btnPrePage_clicked();
        // Going back hides the audio page but does not delete it, so the screen can go on holding
        // it.
        QVERIFY(!audio->isVisible());
        QCOMPARE(local.count(), 1);
        QCOMPARE(local.first().first().toInt(), 3);
        // Another sub-page going does not drop the hidden audio page.
        page.on_contexMenu_clicked(DGroupMemberListPage::TransferOwnership);
        QVERIFY(page.ownershipPage());
        // Deleting the page directly stands for a sub-page that closes itself. The screen must
        // forget that one page and keep its pointer to the hidden audio page.
        delete page.ownershipPage();
        QVERIFY(!page.ownershipPage());
        QCOMPARE(page.audioPage(), audio.data());
    }

    void offscreenGrabs()
    {
        const quint64 gid = groupWithAlice(QStringLiteral("grabbed"), 1);
        QVERIFY(addDevice(gid, QStringLiteral("Press"), 1));
        QVERIFY(addDevice(gid, QStringLiteral("Oven"), 2));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupMemberListPage page(&host, gid, 1);
        page.resize(400, 640);
        page.show();
        DGroupInfo info(gid);
        info.groupName = QStringLiteral("grabbed");
        page.on_updateGroupInfo(info);
        // Both first fetches have to be in before anything is drawn, or the pictures would depend
        // on how fast the replies came.
        QTRY_COMPARE(page.userList()->rows().size(), 1);
        QTRY_COMPARE(page.deviceList()->rows().size(), 2);
        // Header, tabs and the list below them, as drawn.
        QCOMPARE(page.headerRow()->height(), int(640 * 0.099));
        QCOMPARE(page.userTab()->height(), int(640 * 0.06));
        QCOMPARE(page.userTab()->text(), QStringLiteral("Users"));
        QCOMPARE(page.deviceTab()->text(), QStringLiteral("Devices"));
        QCOMPARE(page.userList()->frame()->titleLabel()->text(), QStringLiteral("Users(1/1)"));
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so
        // tabs that directly follow the header satisfy this.
        QVERIFY(page.userTab()->geometry().top() >= page.headerRow()->geometry().bottom());
        QImage users = page.grab().toImage();
        // A grabbed picture is measured in device pixels, so it equals the widget's size at a
        // pixel ratio of 1.
        QCOMPARE(users.size(), QSize(400, 640));
        page.on_btnDevice_clicked();
        QCOMPARE(page.deviceList()->frame()->titleLabel()->text(), QStringLiteral("Devices(1/2)"));
        QImage devices = page.grab().toImage();
        QVERIFY(users != devices);

        // The first row is Press although Oven comes first by name, because Press is the one
        // online.
        DGroupDevInfo* row = page.deviceList()->rows().first();
        page.on_deviceListBtn_clicked(row);
        DGroupDeviceDetailPage* detail = page.deviceDetailPage();
        QVERIFY(detail && detail->isVisible());
        QCOMPARE(detail->titleRow()->title(), QStringLiteral("Press"));
        QVERIFY(detail->userList());
        QCOMPARE(detail->grab().toImage().isNull(), false);
    }
};

// Supplies main() with an application object, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestGroupScreen)
#include "tst_GroupScreen.moc"
