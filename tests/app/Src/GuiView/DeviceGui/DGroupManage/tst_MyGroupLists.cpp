#include "GroupStandinFixture.h"

#include "AddDGroupPage.h"
#include "CppSQLite3Query.h"
#include "LocalDBOperator.h"
#include "DGroupInfo.h"
#include "DGroupInfoList.h"
#include "DGroupListFrame.h"
#include "DGroupSearchUserPage.h"
#include "DGroupSetManagerPage.h"
#include "DGroupUserInfo.h"
#include "DGroupUserInfoList.h"
#include "DGroupUserListWidget.h"
#include "DGroupUserModel.h"
#include "DevicePage.h"
#include "HintMsgPage.h"
#include "MyDGroupListWidget.h"
#include "MyDGroupModel.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "UserSight.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include <memory>

namespace {
// Keeps the order of the rows, so comparing the result checks the sorting as well as the contents.
QStringList namesOf(const QList<DGroupInfo*>& list)
{
    QStringList out;
    for (const DGroupInfo* g : list)
        out << g->groupName;
    return out;
}

QStringList namesOf(const QList<DGroupUserInfo*>& list)
{
    QStringList out;
    for (const DGroupUserInfo* u : list)
        out << u->userName;
    return out;
}

// No menu at all and a menu without entries both give an empty list, so a test can expect "no
// menu" by comparing with an empty QStringList.
QStringList textsOf(const QMenu* menu)
{
    QStringList out;
    if (menu) {
        for (const QAction* a : menu->actions())
            out << a->text();
    }
    return out;
}

// The row of that group or user in a model.
template <class Model, class Pred>
QModelIndex indexWhere(Model* model, Pred pred)
{
    // Model rows and entries of list() share their positions, so the number found in one is used
    // for the other. The first match wins, and without a match the index is invalid, to be checked
    // before use.
    for (int i = 0; i < model->rowCount(); ++i) {
        if (pred(model->list().at(i)))
            return model->index(i);
    }
    return QModelIndex();
}
} // namespace

class TestMyGroupLists : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;

    // A group list widget showing the account's groups from the service.
    bool fetched(MyDGroupListWidget& list)
    {
        // The spy needs the shared group list, which exists while a list widget is in use and is
        // gone after clear(). It is created before the fetch, and its count is looked at first,
        // because wait() only notices signals that come after it has started.
        QSignalSpy spy(MyDGroupListWidget::groupList(), &DGroupInfoList::signal_updateList_finished);
        list.fetchGroupList();
        return spy.count() > 0 || spy.wait(CloudStandinProcess::scaledTimeout(10000));
    }
    // A member list widget once its first fetch has been shown.
    static bool loaded(DGroupUserListWidget& list, int rows)
    {
        // Both conditions are needed: rows may be in place while the member list is still busy,
        // and an idle list may not have its rows yet. The limit is scaled for slow builds.
        return QTest::qWaitFor([&] { return list.rows().size() == rows && list.memberList()->isIdle(); },
                               CloudStandinProcess::scaledTimeout(15000));
    }
    // Runs a search without a real dialog: opens the prompt, fills in its line and delivers the OK
    // answer by hand. It returns void because QVERIFY leaves a function with a plain return.
    void search(MyDGroupListWidget& list, const QString& text)
    {
        list.on_searchBtn_clicked();
        QVERIFY(list.searchPrompt() && list.searchPrompt()->isVisible());
        list.searchPrompt()->inputLine()->setText(text);
        list.on_hintMsgPage(true);
    }

private slots:
    void initTestCase()
    {
        // A spy or a queued connection can store a signal's arguments only if their types are
        // known to the meta-object system, so this comes before any test that reads them back.
        qRegisterMetaType<QAction*>();
        qRegisterMetaType<QString>("QString&");
        qRegisterMetaType<DGroupInfo*>();
        qRegisterMetaType<DGroupUserInfo*>();
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol"),
                           QStringLiteral("Sal")}),
                 qPrintable(fx.standin.errorString()));
        QVERIFY(fx.signIn(QStringLiteral("alice")));
    }
    void init()
    {
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        deleteAllGroupInfo();
        deleteAllGroupUserInfo();
        enterOnlineMode();
    }

    // A row with a null search text runs no search, while an empty text runs one. The slider
    // column doubles as the expected maximum, with 0 for a hidden slider.
    void groupRows_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("searchText"); // null: no search
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("slider"); // 0: hidden
        QTest::newRow("none") << QStringList() << QString() << QStringList() << "No Groups" << 0;
        QTest::newRow("sorted by lower-cased name")
            << QStringList{"beta", "Alpha", "alpha2"} << QString() << QStringList{"Alpha", "alpha2", "beta"}
            << "My Groups(3)" << 0;
        const QStringList seven{"g1", "g2", "g3", "g4", "g5", "g6", "g7"};
        QTest::newRow("seven rows, no slider") << seven << QString() << seven << "My Groups(7)" << 0;
        // Eight rows is the first count that needs the slider; the row before shows that seven
        // still fit. Its expected maximum is the number of rows.
        QTest::newRow("eight rows, slider") << (QStringList(seven) << "g8") << QString()
                                            << (QStringList(seven) << "g8") << "My Groups(8)" << 8;
        // QString("") is empty but not null, so the search does run. It matches each group, and
        // the title shows the search prefix with nothing after it.
        QTest::newRow("empty search shows all") << QStringList{"beta", "Alpha"} << QString("")
                                                << QStringList{"Alpha", "beta"} << "Search: " << 0;
        QTest::newRow("search ignores case") << QStringList{"beta", "Alpha", "alpha2"} << QString("ALP")
                                             << QStringList{"Alpha", "alpha2"} << "Search: ALP" << 0;
        QTest::newRow("search without hits") << QStringList{"beta"} << QString("zz") << QStringList()
                                             << "Search: zz" << 0;
    }
    void groupRows()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, searchText);
        QFETCH(QStringList, shown);
        QFETCH(QString, title);
        QFETCH(int, slider);
        for (const QString& n : names)
            QVERIFY(fx.newGroup(n));
        QWidget page;
        page.resize(400, 640);
        MyDGroupListWidget list(&page, 500);
        page.show();
        // The title has to read as empty before anything is fetched, even when the service already
        // has groups.
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("No Groups"));
        QVERIFY(fetched(list));
        if (!searchText.isNull())
            search(list, searchText);
        QCOMPARE(namesOf(list.model()->list()), shown);
        QCOMPARE(list.titleLabel()->text(), title);
        // The button offers "Clear" only during a search over a list that has groups; otherwise it
        // has no text.
        QCOMPARE(list.searchButton()->text(), searchText.isNull() || names.isEmpty() ? QString() : QString("Clear"));
        QCOMPARE(list.slider()->isVisible(), slider > 0);
        if (slider) {
            QCOMPARE(list.slider()->maximum(), slider);
            QCOMPARE(list.slider()->value(), slider);
            // The scroll range is the height of the rows minus what the view shows, and never
            // below zero. Eight rows of 60 pixels in a view 420 high, for example, would leave 60
            // to scroll.
            QCOMPARE(list.scrollBar()->maximum(), qMax(0, slider * list.rowHeight() - list.listView()->height()));
        }
        // The cache follows the service.
        CppSQLite3Query q;
        // Counts the cached groups by stepping through to the end. The query is finalized before
        // the operator is told that it is finished.
        queryAllGroupInfo(q);
        int cached = 0;
        while (!q.eof()) {
            ++cached;
            LocalDBOperator::nextRow(q);
        }
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        QCOMPARE(cached, names.size());
        // While a search is active, the same button ends it, and all the groups and the normal
        // title come back.
        if (!searchText.isNull() && !names.isEmpty()) {
            list.on_searchBtn_clicked();
            QCOMPARE(list.titleLabel()->text(), QStringLiteral("My Groups(%1)").arg(names.size()));
            QCOMPARE(list.model()->rowCount(), names.size());
        }
        // Clearing the widget also does away with the shared list, so the static accessor returns
        // null afterwards.
        list.clear();
        QVERIFY(!MyDGroupListWidget::groupList());
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("No Groups"));
    }

    // The entries depend on the account's role in the group. The last column is the role passed on
    // with a chosen entry: 0 gets the member's menu and is passed on as 3.
    void groupMenu_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("reported");
        QTest::newRow("owner") << 1
                               << QStringList{"Information", "Authority", "Transfer Group Ownership", "Dissolve Group"}
                               << 1;
        QTest::newRow("manager") << 2 << QStringList{"Information", "Authority", "Quit Group"} << 2;
        QTest::newRow("member") << 3 << QStringList{"Information", "Quit Group"} << 3;
        QTest::newRow("none") << 0 << QStringList{"Information", "Quit Group"} << 3;
        // An unknown role pushed for the account stores 0.
        QTest::newRow("role 7 stores 0") << 7 << QStringList{"Information", "Quit Group"} << 3;
    }
    void groupMenu()
    {
        QFETCH(int, role);
        QFETCH(QStringList, entries);
        QFETCH(int, reported);
        QWidget page;
        MyDGroupListWidget list(&page, 400);
        // This group is made locally and never exists on the service, so the test is about the
        // widget alone.
        DGroupInfo g(kGroupTag | 77);
        g.groupName = QStringLiteral("plant");
        g.userRole = GroupRoleAdmin;
        list.addOrUpdateGroup(&g);
        list.setGroupRole(g.groupId, quint8(role));
        // The role has to reach the widget's row and the record in the shared list alike. Values
        // up to 3 are kept, and anything larger becomes 0, so 7 is stored as 0.
        QCOMPARE(int(list.groups().first()->userRole), role <= 3 ? role : 0);
        QCOMPARE(int(MyDGroupListWidget::groupList()->findGroup(g.groupId)->userRole), role <= 3 ? role : 0);
        list.on_listItem_showMenu(list.model()->index(0));
        QCOMPARE(textsOf(list.contextMenu()), entries);
        // Opened again and again, the menu leaves no actions behind.
        const int actions = list.findChildren<QAction*>().size();
        for (int i = 0; i < 3; ++i)
            list.on_listItem_showMenu(list.model()->index(0));
        QCOMPARE(list.findChildren<QAction*>().size(), actions);
        QCOMPARE(textsOf(list.contextMenu()), entries);
        QSignalSpy spy(&list, &MyDGroupListWidget::contextMenuTriggered);
        QAction* last = list.contextMenu()->actions().last();
        emit list.contextMenu()->triggered(last);
        // wait() is satisfied only by a signal that comes after it starts. The widget therefore
        // has to report the choice later, from the event loop, and not inside the emit above.
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.first().at(0).value<QAction*>(), last);
        QCOMPARE(spy.first().at(1).toULongLong(), g.groupId);
        QCOMPARE(spy.first().at(2).toInt(), reported);
        // A tap reports the global list's record.
        QSignalSpy taps(&list, &MyDGroupListWidget::signal_listButton_clicked);
        list.on_listItem_clicked(list.model()->index(0));
        QCOMPARE(taps.count(), 1);
        QCOMPARE(taps.first().at(0).value<DGroupInfo*>(), MyDGroupListWidget::groupList()->findGroup(g.groupId));
        list.closePopup();
        QVERIFY(!list.contextMenu());
        list.clear();
    }

    // Online members come first, then names in order without regard to case, which puts Sal after
    // carol and not before bob. The title counts online members against all those listed, so carol
    // alone and offline gives "0/1".
    void memberRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("managers");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("title");
        // alice is signed in (online); the others are offline.
        QTest::newRow("group screen") << 0 << false << QStringList{"alice", "bob", "carol", "Sal"}
                                      << "Users(1/4)";
        QTest::newRow("manager setting") << 1 << false << QStringList{"alice", "bob", "carol", "Sal"}
                                         << "Users(1/4)";
        QTest::newRow("ownership transfer lists managers") << 2 << true << QStringList{"carol"}
                                                           << "Managers(0/1)";
    }
    void memberRows()
    {
        QFETCH(int, mode);
        QFETCH(bool, managers);
        QFETCH(QStringList, order);
        QFETCH(QString, title);
        const quint64 gid = fx.newGroup(QStringLiteral("workshop"));
        QVERIFY(gid);
        // Added in a different order from the expected one, so the rows can't come out right
        // merely by keeping the order they were added in.
        QVERIFY(fx.addMember(gid, QStringLiteral("Sal"), 3));
        QVERIFY(fx.addMember(gid, QStringLiteral("bob"), 3));
        QVERIFY(fx.addMember(gid, QStringLiteral("carol"), 2));
        QWidget host;
        host.resize(400, 640);
        DGroupUserListWidget list(&host, gid);
        // Mode and title kind are set before the fetch has been shown. managersTitle is a plain
        // field, so the title has to be refreshed by hand after the change, and it still counts 0
        // of 0.
        list.setListMode(quint8(mode));
        list.managersTitle = managers;
        list.updateTitle();
        QCOMPARE(list.frame()->titleLabel()->text(), managers ? QString("Managers(0/0)") : QString("Users(0/0)"));
        host.show();
        QVERIFY(loaded(list, order.size()));
        QCOMPARE(namesOf(list.model()->list()), order);
        QCOMPARE(list.frame()->titleLabel()->text(), title);
        for (const DGroupUserInfo* u : list.rows())
            QCOMPARE(int(u->viewMode), mode);
        // Members are cached as fetched.
        QCOMPARE(isGroupUserInCache(gid, fx.ids.value("bob")), true);
        // A search for AL matches alice and Sal, ignoring case.
        if (mode != 2) {
            list.on_searchBtn_clicked();
            list.hintPage()->inputLine()->setText(QStringLiteral("AL"));
            list.on_hintMsgPage(true);
            QCOMPARE(namesOf(list.model()->list()), (QStringList{"alice", "Sal"}));
            QCOMPARE(list.frame()->titleLabel()->text(), QStringLiteral("Search: AL"));
            QCOMPARE(list.frame()->searchButton()->text(), QStringLiteral("Clear"));
            list.on_searchBtn_clicked();
            QCOMPARE(list.frame()->titleLabel()->text(), title);
        }
        // A position equal to the number of rows shown changes nothing.
        DGroupUserInfo role(gid);
        role.userRole = GroupRoleManager;
        // Copies the roles out as values. The rows are pointers to live records, so keeping those
        // would compare each record with itself later.
        const QList<GroupRole> before = [&] {
            QList<GroupRole> r;
            for (const DGroupUserInfo* u : list.shownRows())
                r << u->userRole;
            return r;
        }();
        // Valid positions run from 0 to size - 1. With four rows, 4 and -1 are both outside, and
        // the manager role offered here must not land on any row.
        list.setUserRoleAt(list.shownRows().size(), &role);
        list.setUserRoleAt(-1, &role);
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(list.shownRows().at(i)->userRole, before.at(i));
        // Removing someone not listed leaves rows and cache alone.
        list.removeUser(gid, 999999);
        QCOMPARE(list.rows().size(), order.size());
    }

    // State 1 is online, while 2 and 0 both count as offline. Pairs are tried in both directions
    // because a sort needs a comparison that says yes one way and no the other.
    void memberOrder_data()
    {
        QTest::addColumn<QString>("aName");
        QTest::addColumn<int>("aOnline");
        QTest::addColumn<QString>("bName");
        QTest::addColumn<int>("bOnline");
        QTest::addColumn<bool>("aFirst");
        QTest::newRow("online alice before offline Bob") << "alice" << 1 << "Bob" << 2 << true;
        QTest::newRow("offline Bob after online alice") << "Bob" << 2 << "alice" << 1 << false;
        QTest::newRow("Alice before bob, both online") << "Alice" << 1 << "bob" << 1 << true;
        QTest::newRow("bob after Alice, both online") << "bob" << 1 << "Alice" << 1 << false;
        // By name "a" would come first, but only "b" is online, so the state decides and the
        // answer is false.
        QTest::newRow("state 0 counts as offline") << "a" << 0 << "b" << 1 << false;
    }
    void memberOrder()
    {
        QFETCH(QString, aName);
        QFETCH(int, aOnline);
        QFETCH(QString, bName);
        QFETCH(int, bOnline);
        QFETCH(bool, aFirst);
        DGroupUserInfo a, b;
        a.userName = aName;
        a.online = quint8(aOnline);
        b.userName = bName;
        b.online = quint8(bOnline);
        // Calls the comparison directly on two records that belong to no list, so neither a fetch
        // nor a widget is involved.
        QCOMPARE(DGroupUserListWidget::lessMemberByOnlineAndName(&a, &b), aFirst);
    }

    // The viewer is 1 for the creator, 2 for a manager and 3 for a plain member. In mode 1 only
    // the creator may change who is a manager, and removal is offered only for someone ranking
    // below the viewer, so neither a manager facing another manager nor the creator on the own row
    // gets it.
    void memberMenu_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("viewer");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("entries");
        const QStringList auth{"Authorize", "Deauthorize"};
        QTest::newRow("screen, creator on member") << 0 << 1 << "bob" << auth;
        QTest::newRow("screen, manager on own row") << 0 << 2 << "carol" << auth;
        QTest::newRow("screen, member gets none") << 0 << 3 << "bob" << QStringList();
        QTest::newRow("setting, creator on manager")
            << 1 << 1 << "carol" << (QStringList(auth) << "Revoke Manager" << "Remove From Group");
        QTest::newRow("setting, creator on member")
            << 1 << 1 << "bob" << (QStringList(auth) << "Set Manager" << "Remove From Group");
        QTest::newRow("setting, manager on member") << 1 << 2 << "bob" << (QStringList(auth) << "Remove From Group");
        QTest::newRow("setting, manager on manager") << 1 << 2 << "carol" << auth;
        QTest::newRow("setting, creator on own row") << 1 << 1 << "alice" << auth;
        QTest::newRow("transfer, no menu") << 2 << 0 << "carol" << QStringList();
    }
    void memberMenu()
    {
        QFETCH(int, mode);
        QFETCH(int, viewer);
        QFETCH(QString, row);
        QFETCH(QStringList, entries);
        const quint64 gid = fx.newGroup(QStringLiteral("menus"));
        QVERIFY(fx.addMember(gid, QStringLiteral("bob"), 3));
        QVERIFY(fx.addMember(gid, QStringLiteral("carol"), 2));
        QWidget host;
        DGroupUserListWidget list(&host, gid);
        list.setListMode(quint8(mode));
        // The role is given to the widget by hand while the signed-in account stays alice, who
        // created the group. The menu has to go by the role that was set.
        list.setViewerRole(quint8(viewer));
        // Mode 2 lists managers only, which leaves carol. The other modes list alice, bob and
        // carol.
        QVERIFY(loaded(list, mode == 2 ? 1 : 3));
        const QModelIndex index =
            indexWhere(list.model(), [&](const DGroupUserInfo* u) { return u->userName == row; });
        QVERIFY(index.isValid());
        list.on_listItem_showMenu(index);
        QCOMPARE(textsOf(list.contextMenu()), entries);
        // Without entries there is no action to trigger, and the code below takes the first one
        // from the menu.
        if (entries.isEmpty())
            return;
        // The widget remembers the row and the user the menu was opened on, and the signal below
        // has to carry that same user.
        QCOMPARE(list.menuRow, qint64(index.row()));
        QCOMPARE(list.menuUserId(), fx.ids.value(row));
        QSignalSpy spy(&list, &DGroupUserListWidget::contextMenuTriggered);
        emit list.contextMenu()->triggered(list.contextMenu()->actions().first());
        // Unlike the group list's menu, this one reports within the emit, so the count is checked
        // without waiting.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(1).toULongLong(), gid);
        QCOMPARE(spy.first().at(2).toULongLong(), fx.ids.value(row));
    }

    void addButtonLimit()
    {
        // 500 members: the add button refuses with the limit text; 499: it
        // opens the invitation.
        const quint64 gid = fx.newGroup(QStringLiteral("crowd"));
        // The stand-in builds the whole list for every page it sends: with
        // its usual 20 a sanitizer build needs longer than the client waits.
        QVERIFY(fx.standin.commandOk(QStringLiteral("pagesize 250")));
        QStringList setUp;
        // Adds m000 to m498. Together with alice, who made the group, that gives 500 members. Each
        // name needs two commands, first the account and then its membership, and they are sent as
        // one batch to save time.
        for (int i = 0; i < 499; ++i) {
            const QString name = QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0'));
            setUp << QStringLiteral("adduser %1 pw-%1 %1@example.test").arg(name)
                  << QStringLiteral("addmember %1 %2 3").arg(gid).arg(name);
        }
        QString failed;
        QVERIFY2(fx.standin.commandsOk(setUp, &failed), qPrintable(failed));
        QWidget host;
        host.resize(400, 640);
        DGroupUserListWidget list(&host, gid);
        host.show();
        QVERIFY(loaded(list, 500));
        QCOMPARE(list.frame()->slider()->isVisible(), true);
        QCOMPARE(list.frame()->slider()->maximum(), 500);
        list.on_addBtn_clicked();
        // At the limit only the message may appear; an invitation page must not have been created
        // at all.
        QVERIFY(!list.invitePage());
        QVERIFY(list.hintPage()->isVisible());
        QCOMPARE(list.hintPage()->messageLabel()->text(), resultCodeText(27));
        // OK on the limit message runs no search.
        USER_CLICK(list.hintPage()->okButton());
        QVERIFY(!list.isSearchMode());
        // Taking one row away brings the list to 499, just under the limit, and the same button
        // now opens the invitation.
        list.removeUser(gid, list.rows().last()->userId);
        QCOMPARE(list.rows().size(), 499);
        list.on_addBtn_clicked();
        QVERIFY(list.invitePage());
        // The invitation is a child of the list's host and not of the list itself.
        QCOMPARE(list.invitePage()->parentWidget(), &host);
    }

    void roleGoesToTheMemberWhileTheListResorts()
    {
        // The manager request waits; meanwhile an online change re-sorts the
        // list. The new role goes to the member it was asked for.
        const quint64 gid = fx.newGroup(QStringLiteral("resort"));
        QVERIFY(fx.addMember(gid, QStringLiteral("bob"), 3));
        QVERIFY(fx.addMember(gid, QStringLiteral("carol"), 3));
        QWidget host;
        host.resize(400, 640);
        // The member list under test is the one inside this page, because the page handles the
        // menu choice and sends the manager request.
        DGroupSetManagerPage page(&host, gid, 1);
        host.show();
        DGroupUserListWidget* list = page.userList();
        QVERIFY(loaded(*list, 3));
        QCOMPARE(namesOf(list->model()->list()), (QStringList{"alice", "bob", "carol"}));
        const QModelIndex bobRow =
            indexWhere(list->model(), [](const DGroupUserInfo* u) { return u->userName == "bob"; });
        list->on_listItem_showMenu(bobRow);
        QAction* set = nullptr;
        for (QAction* a : list->contextMenu()->actions())
            set = a->text() == "Set Manager" ? a : set;
        QVERIFY(set);
        // Its reply is kept until carol has come online during the wait and
        // moved above bob.
        QVERIFY(fx.standin.commandOk(QStringLiteral("hold 1A30")));
        // The number of requests so far is noted before the menu entry is triggered, so the timer
        // can tell when the new one has arrived.
        const quint64 carol = fx.ids.value("carol");
        const int asked = fx.count("1a30");
        QTimer onlineWhenAsked;
        onlineWhenAsked.setInterval(20);
        // Polls every 20 ms until the request is in. It stops itself first so that it acts once,
        // then changes carol's state, and releases the reply last. Releasing it earlier could let
        // the role be set before the rows have moved.
        QObject::connect(&onlineWhenAsked, &QTimer::timeout, list, [&] {
            if (fx.count("1a30") <= asked)
                return;
            onlineWhenAsked.stop();
            list->setOnlineState(carol, 1);
            fx.standin.commandOk(QStringLiteral("hold 1A30 off"));
        });
        onlineWhenAsked.start();
        QSignalSpy updates(&page, &DGroupSetManagerPage::userUpdateFromGroup);
        emit list->contextMenu()->triggered(set);
        QVERIFY(updates.wait(10000));
        QCOMPARE(updates.first().at(1).toULongLong(), fx.ids.value("bob"));
        QCOMPARE(updates.first().at(2).toULongLong(), quint64(1));
        QCOMPARE(page.hintPage()->messageLabel()->text(), QStringLiteral("Set manager successfully."));
        // Bob was in row 1 when his menu was opened, and carol is in row 1 when the reply comes.
        // Code that had kept the row number would have promoted her.
        QCOMPARE(namesOf(list->model()->list()), (QStringList{"alice", "carol", "bob"}));
        for (const DGroupUserInfo* u : list->rows()) {
            if (u->userName == "bob")
                QCOMPARE(u->userRole, GroupRoleManager);
            if (u->userName == "carol")
                QCOMPARE(u->userRole, GroupRoleOperator);
        }
        // The service and the cache have to agree with the rows: bob is now 2 and carol is still
        // 3.
        QCOMPARE(fx.members(gid).value(fx.ids.value("bob")), 2);
        QCOMPARE(fx.members(gid).value(carol), 3);
        DGroupUserInfo cached;
        cached.loadFromDB(gid, fx.ids.value("bob"));
        QCOMPARE(cached.userRole, GroupRoleManager);
    }

    void closedDuringFetchLeavesNothingBehind()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("parked"));
        // Its reply is kept until the list has closed.
        QVERIFY(fx.standin.commandOk(QStringLiteral("hold 1A15")));
        // Taken as a baseline, because the registry is shared and may already hold lists from
        // earlier tests.
        const int parkedBefore = RetiredListRegistry::parkedCount();
        const int asked = fx.count("1a15");
        // Watches the inner member list separately, since it is expected to outlive the widget
        // that made it.
        QPointer<DGroupUserInfoList> held;
        bool waitedWhenClosed = false;
        // -1 means the widget has not been closed yet. A real count is never negative, so the wait
        // below can use it as its signal.
        int parkedWhenClosed = -1;
        QWidget host;
        QPointer<DGroupUserListWidget> list = new DGroupUserListWidget(&host, gid);
        held = list->memberList();
        // The fetch waits inside the list's own start; the close comes from
        // within that wait, as a page closing meanwhile would.
        auto closeWhenAsked = std::make_shared<QTimer>();
        closeWhenAsked->setInterval(20);
        QObject::connect(closeWhenAsked.get(), &QTimer::timeout, &host, [&, closeWhenAsked] {
            if (!list || fx.count("1a15") <= asked)
                return;
            closeWhenAsked->stop();
            // Read before the delete, as proof that the fetch was still open when the widget went
            // away.
            waitedWhenClosed = !held->isIdle();
            delete list.data();
            parkedWhenClosed = RetiredListRegistry::parkedCount();
            // The fetch waits inside this call: its reply may go now.
            fx.standin.commandOk(QStringLiteral("hold 1A15 off"));
        });
        closeWhenAsked->start();
        QTRY_VERIFY_WITH_TIMEOUT(parkedWhenClosed >= 0, 10000);
        QVERIFY(waitedWhenClosed);
        // The busy list was handed to the registry instead of being destroyed under its own
        // pending fetch, which makes exactly one more parked list.
        QCOMPARE(parkedWhenClosed, parkedBefore + 1);
        // The parked list must still exist when its reply arrives. Only after it is idle may the
        // sweep destroy it, and then the count returns to the baseline.
        QVERIFY(QTest::qWaitFor([&] { return held && held->isIdle(); }, 10000));
        RetiredListRegistry::sweep();
        QVERIFY(!held);
        QCOMPARE(RetiredListRegistry::parkedCount(), parkedBefore);
    }

    void devicePageGroupSection()
    {
        // The Device tab holds the group list in place of an empty label;
        // the add page is refused at 500 groups.
        for (int i = 0; i < 3; ++i)
            QVERIFY(fx.newGroup(QStringLiteral("grp%1").arg(i)));
        QWidget window;
        window.resize(400, 640);
        DevicePage page(&window, 1);
        window.show();
        MyDGroupListWidget* groups = DevicePage::myGroupList();
        QVERIFY(groups);
        QCOMPARE(page.sectionWidget(DevicePage::GroupSection), static_cast<QWidget*>(groups));
        // The login change is what makes the page load its groups. The rows arrive later, so the
        // size is polled.
        page.on_loginModeChange();
        QTRY_COMPARE(groups->groups().size(), 3);
        page.on_groupToolBtn_clicked();
        QCOMPARE(page.currentSectionKind(), DevicePage::GroupSection);
        groups->on_addBtn_clicked();
        QTRY_VERIFY(page.openAddGroupPage());
        QVERIFY(page.openAddGroupPage()->isVisible());
        // Closed by hand so that the check at the end, that no add page has opened, starts from
        // none.
        delete page.openAddGroupPage();

        // The stop-audio button follows the offline alarm.
        page.playAlarmAudio(QStringLiteral("/nonexistent.wav"));
        QVERIFY(!groups->stopAudioButton()->isVisible());

        // A pushed role for the account reaches the row.
        const quint64 gid = groups->groups().first()->groupId;
        page.on_np_curUserRoleChanged(gid, 2);
        QCOMPARE(int(groups->groups().first()->userRole), 2);
        // A deletion notice has to remove the group from the rows and from the cache, leaving two
        // of the three.
        page.on_groupDeleted(gid);
        QCOMPARE(groups->groups().size(), 2);
        QVERIFY(!isGroupInCache(gid));

        // The deletion above was local only: the service still has all three.
        // The rest are made on the service directly; the list fetch is tested,
        // in pages of 250 (the stand-in builds the whole list for each page).
        QVERIFY(fx.standin.commandOk(QStringLiteral("pagesize 250")));
        QStringList more;
        // 3 to 498 is 496 groups, and with the three already on the service that makes 499. One
        // more through the fixture then reaches the limit of 500.
        for (int i = 3; i < 499; ++i)
            more << QStringLiteral("addgroup alice grp%1").arg(i);
        QString failed;
        QVERIFY2(fx.standin.commandsOk(more, &failed), qPrintable(failed));
        // Set up before the fetch for the same reason as in fetched(): the signal may come before
        // the call returns.
        QSignalSpy again(MyDGroupListWidget::groupList(), &DGroupInfoList::signal_updateList_finished);
        groups->fetchGroupList();
        QVERIFY(again.count() > 0 || again.wait(CloudStandinProcess::scaledTimeout(20000)));
        QCOMPARE(groups->groups().size(), 499);
        QVERIFY(fx.newGroup(QStringLiteral("grp500")));
        groups->fetchGroupList();
        QTRY_COMPARE(groups->groups().size(), 500);
        // Queued before the click because the refusal waits in a loop of its own until it is
        // answered. The timer fires inside that loop and ends it; without it the click would not
        // return.
        QTimer::singleShot(0, &page, [&page] { page.hintMsgPanel()->quitLoop(); });
        page.on_btnAddGroupPage_clicked();
        QVERIFY(!page.openAddGroupPage());
        // The panel keeps its text after its loop has ended, so the message can still be read
        // here.
        QCOMPARE(page.hintMsgPanel()->messageLabel()->text(), resultCodeText(29));
    }
};

QTEST_MAIN(TestMyGroupLists)
#include "tst_MyGroupLists.moc"
