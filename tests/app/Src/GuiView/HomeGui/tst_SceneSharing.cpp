#include "../PanelAnswerer.h"
#include "CloudStandinProcess.h"
#include "ScenePeerProcess.h"

#include "AssemblyData.h"
#include "ClientSession.h"
#include "ContextMenu.h"
#include "Data/SceneInfo.h"
#include "FindUserPage.h"
#include "GroupButton.h"
#include "HandleButton.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "ListPage.h"
#include "ListWidget.h"
#include "LoadingPage.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "RequestWait.h"
#include "ProjectManagementPage.h"
#include "SearchBar.h"
#include "UserInfoPage.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Sharing a cloud scene from its management page, against the stand-in.
class TstSceneSharing : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir home;
    QTemporaryDir files;
    QByteArray oldHome;
    QHash<QString, quint64> ids;

    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    int requests(const char* cmd)
    {
        return ok(QStringLiteral("count %1").arg(QLatin1String(cmd))).section(QLatin1Char(' '), 0, 0).toInt();
    }
    QByteArray lastPayload(const char* cmd)
    {
        return QByteArray::fromHex(ok(QStringLiteral("scenerequest %1").arg(QLatin1String(cmd))).toLatin1());
    }
    SceneInfo cloudScene(const QString& name, quint64 owner = 0)
    {
        SceneInfo s;
        s.kind = 1;
        s.access = 2;
        s.name = name;
        s.sceneId = ok(QStringLiteral("addscene alice %1 %2").arg(name, files.path())).toULongLong();
        s.ownerId = owner ? owner : ids.value(QStringLiteral("alice"));
        s.ownerName = QStringLiteral("alice");
        return s;
    }
    static std::unique_ptr<ProjectManagementPage> pageFor(SceneInfo* scene)
    {
        std::unique_ptr<ProjectManagementPage> page(new ProjectManagementPage(nullptr, QString(), scene));
        page->show();
        return page;
    }
    static QString shownText(HintMsgPage* panel)
    {
        return panel && panel->isVisible() ? panel->messageLabel()->text() : QString();
    }
    // Types into the share page and presses Enter; every panel is answered
    // by `answer` (OK or Cancel after `presses` presses of the permission
    // button). Returns the panel texts in order.
    static QStringList search(FindUserPage* page, const QString& text, int presses = 0, bool confirm = true)
    {
        QStringList seen;
        QTimer timer;
        HintMsgPage* panel = page->hintPanel();
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!panel->isVisible() || panel->property("answered").toBool())
                return;
            panel->setProperty("answered", true);
            seen << panel->messageLabel()->text();
            const bool question = panel->cancelButton()->isVisible();
            if (question && panel->extraButton()->isVisible())
                for (int i = 0; i < presses; ++i)
                    USER_CLICK(panel->extraButton());
            QPushButton* b = (question && !confirm) ? panel->cancelButton() : panel->okButton();
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        });
        QObject::connect(panel, &HintMsgPage::submitClicked, [panel] { panel->setProperty("answered", false); });
        QObject::connect(panel, &HintMsgPage::cancelClicked, [panel] { panel->setProperty("answered", false); });
        timer.start(5);
        QString typed = text;
        page->on_searchBar(typed);
        return seen;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<QString>("QString&");
        QVERIFY(home.isValid() && files.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QFile f(files.path() + QStringLiteral("/runtime.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\n");
        f.close();

        // An address of its own: the other account's client connects to it too.
        standin.setHost(QStringLiteral("127.0.40.1"));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        for (const char* u : {"alice", "bob", "carol", "dave", "erin", "frank"}) {
            const QString name = QLatin1String(u);
            ids.insert(name, ok(QStringLiteral("adduser %1 pw-%1 %1@example.test").arg(name)).toULongLong());
            QVERIFY(ids.value(name));
        }
        enterLocalMode();
        QList<quint64> groups;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-alice"), groups, 0);
        QCOMPARE(r.first, quint8(1));
        setCurrentUserId(r.second);
        setCurrentUserName(QStringLiteral("alice"));
        enterOnlineMode();
        // Nothing here looks at the overlay after an answer.
        UserInfoPage::setReplyPause(0);
    }

    void cleanupTestCase()
    {
        UserInfoPage::setReplyPause(-1);
        qputenv("HOME", oldHome);
    }

    // Every refusal leaves the page without a users list.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("local") << "local" << "The scene can only be shared after uploading!";
        QTest::newRow("not the owner") << "other" << "No permissions.";
        QTest::newRow("monitor query failed") << "monitorfail" << "Operation failed. ";
        QTest::newRow("monitoring") << "monitoring" << "Operation failed. You should turn off the scene alarm first.";
        QTest::newRow("users list failed") << "listfail" << "";
        QTest::newRow("own entry missing") << "noself" << "Failed to get users.";
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        SceneInfo scene = cloudScene(QStringLiteral("R%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')));
        if (kind == QLatin1String("local"))
            scene.kind = 0;
        if (kind == QLatin1String("other"))
            scene.ownerId = ids.value(QStringLiteral("bob"));
        if (kind == QLatin1String("monitoring"))
            QVERIFY(standin.commandOk(QStringLiteral("scenemonitor %1 on").arg(scene.sceneId)));
        if (kind == QLatin1String("listfail")) {
            QVERIFY(standin.commandOk(QStringLiteral("scenereply 1C21 4 -")));
            message = resultCodeText(4);
        }
        if (kind == QLatin1String("noself")) {
            // One page holding only bob.
            AssemblyData d;
            d.appendUInt16(quint16(1));
            d.appendUInt16(quint16(1));
            d.appendUInt64(ids.value(QStringLiteral("bob")));
            d.appendString(QStringLiteral("bob"));
            d.appendString(QStringLiteral("b"));
            d.appendUInt8(quint8(0));
            d.appendUInt8(quint8(0));
            d.appendUInt8(quint8(1));
            QVERIFY(standin.commandOk(QStringLiteral("scenereply 1C21 1 %1")
                                          .arg(QString::fromLatin1(QByteArray(d.data(), d.length()).toHex()))));
        }
        const int before = requests("1C21");
        auto page = pageFor(&scene);
        // The page's own monitoring query has gone; this fails Share's.
        if (kind == QLatin1String("monitorfail"))
            QVERIFY(standin.commandOk(QStringLiteral("scenereply 1C07 2 -")));
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        QCOMPARE(shownText(page->hintPanel()), message);
        QVERIFY(!page->usersListPage());
        QVERIFY(!page->findChild<LoadingPage*>());
        const bool asked = kind == QLatin1String("listfail") || kind == QLatin1String("noself");
        QCOMPARE(requests("1C21"), before + (asked ? 1 : 0));
    }

    // Searching and sharing: own account and existing users refused before
    // any request, the permission follows the button, Cancel sends nothing.
    void shareWithUsers()
    {
        SceneInfo scene = cloudScene(QStringLiteral("Line"));
        auto page = pageFor(&scene);
        QSignalSpy shared(page.get(), &ProjectManagementPage::sceneShare);
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        ListPage* list = page->usersListPage();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->rows()->count(), 0);
        QCOMPARE(list->emptyLabel()->text(), QStringLiteral("No Shared Members"));
        QCOMPARE(ProjectManagementPage::ownUserEntry().accountName, QStringLiteral("alice"));
        USER_CLICK(list->actionButton());
        FindUserPage* find = page->shareUserPage();
        QVERIFY(find && find->isVisible());

        const int searches = requests("2200");
        QCOMPARE(search(find, QStringLiteral("ALICE")), QStringList{"Can not share to yourself."});
        QCOMPARE(search(find, QString()), QStringList{"Input user's account!"});
        QCOMPARE(requests("2200"), searches);

        struct Case {
            const char* user;
            int presses;
            quint8 permission;
        };
        for (const Case& c : {Case{"bob", 0, 1}, Case{"carol", 1, 2}, Case{"dave", 2, 1}}) {
            const QString user = QLatin1String(c.user);
            QCOMPARE(search(find, user, c.presses),
                     QStringList{QStringLiteral("Share the scene to him/her?")});
            const QByteArray p = lastPayload("1C12");
            QCOMPARE(p.size(), 18);
            QCOMPARE(quint8(p.at(17)), c.permission);
            QCOMPARE(page->sceneUsers().value(ids.value(user)).permission, c.permission);
            // The share page closes and the list shows the user.
            QTRY_VERIFY(!find->isVisible());
            QVERIFY(list->rowByTitle(user));
            USER_CLICK(list->actionButton());
        }
        QCOMPARE(shared.count(), 3);
        QCOMPARE(shared.at(0).at(0).toULongLong(), scene.sceneId);

        const int shares = requests("1C12");
        QCOMPARE(search(find, QStringLiteral("BoB")), QStringList{"Already shared to the user."});
        QCOMPARE(search(find, QStringLiteral("erin"), 0, false), QStringList{"Share the scene to him/her?"});
        QCOMPARE(requests("1C12"), shares);
        QCOMPARE(shared.count(), 4);
        QVERIFY(find->isVisible());
        QCOMPARE(search(find, QStringLiteral("nobody")).size(), 1);
        QVERIFY(find->isVisible());

        // Closing and opening Share again reuses the users without a request.
        find->on_btnPrePage_clicked();
        QTRY_VERIFY(!find->isVisible());
        list->on_btnPrePage_clicked();
        QTRY_VERIFY(!page->usersListPage());
        QCOMPARE(page->statusRow()->rightTextLabel()->text(), QStringLiteral("Shared"));
        QVERIFY(standin.commandOk(QStringLiteral("share %1 erin 1").arg(scene.sceneId)));
        const int lists = requests("1C21");
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        QVERIFY(page->usersListPage());
        QCOMPARE(requests("1C21"), lists);
        QCOMPARE(page->usersListPage()->rows()->count(), 3);
        QVERIFY(!page->sceneUsers().contains(ids.value(QStringLiteral("erin"))));
    }

    // A scene made by remote programming is shared read and write, without
    // the choice.
    void remoteSceneSharesReadWrite()
    {
        SceneInfo scene = cloudScene(QStringLiteral("Remote"));
        scene.createdByRemote = 1;
        auto page = pageFor(&scene);
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        QVERIFY(page->usersListPage());
        USER_CLICK(page->usersListPage()->actionButton());
        FindUserPage* find = page->shareUserPage();
        bool choice = true;
        QTimer peek;
        connect(&peek, &QTimer::timeout, [&] {
            if (find->hintPanel()->isVisible() && find->hintPanel()->cancelButton()->isVisible())
                choice = find->hintPanel()->extraButton()->isVisible();
        });
        peek.start(1);
        QCOMPARE(search(find, QStringLiteral("frank"), 1), QStringList{"Share the scene to him/her?"});
        QVERIFY(!choice);
        QCOMPARE(quint8(lastPayload("1C12").at(17)), quint8(2));
    }

    // The user's page: permission switch, unshare with its wait, transfer.
    void userPageActions()
    {
        SceneInfo scene = cloudScene(QStringLiteral("Users"));
        for (const char* u : {"bob", "carol"})
            QVERIFY(standin.commandOk(QStringLiteral("share %1 %2 1").arg(scene.sceneId).arg(QLatin1String(u))));
        auto page = pageFor(&scene);
        QSignalSpy none(page.get(), &ProjectManagementPage::noSharedUser);
        QSignalSpy moved(page.get(), &ProjectManagementPage::updateSceneListByTransfer);
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        ListPage* list = page->usersListPage();
        QVERIFY(list);
        QCOMPARE(list->rows()->count(), 2);

        // Row 0 is bob (smaller id).
        USER_CLICK(qobject_cast<HandleButton*>(list->rows()->widgetAt(0)));
        UserInfoPage* user = page->userPage();
        QVERIFY(user && user->isVisible());
        QVERIFY(!list->isVisible());
        QCOMPARE(user->user().accountName, QStringLiteral("bob"));
        QCOMPARE(user->permissionRow()->rightTextLabel()->text(), QStringLiteral("ReadOnly"));

        // A refused switch keeps ReadOnly; the next asks ReadWrite again.
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1C16 4 -")));
        user->on_btnTransferAuthority_clicked();
        QCOMPARE(user->user().permission, quint8(1));
        QCOMPARE(shownText(user->resultPanel()), resultCodeText(4));
        user->on_btnTransferAuthority_clicked();
        QCOMPARE(user->user().permission, quint8(2));
        QCOMPARE(user->permissionRow()->rightTextLabel()->text(), QStringLiteral("ReadWrite"));
        QCOMPARE(quint8(lastPayload("1C16").at(17)), quint8(2));

        // Back while the unshare waits is refused. Nothing answers it, so its
        // local time-out need not take the usual ten seconds.
        QVERIFY(standin.commandOk(QStringLiteral("silent 1C13 on")));
        setRequestTimeoutFor(0x1C13, 200);
        const int unshares = requests("1C13");
        QString during;
        QTimer::singleShot(0, user, [&] {
            user->on_btnPrePage_clicked();
            during = shownText(user->resultPanel());
        });
        QPointer<UserInfoPage> guard(user);
        user->on_btnCancelShare_clicked();
        QCOMPARE(during, QStringLiteral("The operation is running. Please wait."));
        QVERIFY(guard);
        setRequestTimeoutFor(0x1C13, -1);
        QVERIFY(standin.commandOk(QStringLiteral("silent 1C13 off")));
        // The client may give up before the stand-in has taken it; once it
        // has, it carried the silent one out: share again.
        QTRY_VERIFY(requests("1C13") > unshares);
        QVERIFY(standin.commandOk(QStringLiteral("share %1 bob 2").arg(scene.sceneId)));

        // Unshare bob, then carol through the row menu: the last one emits
        // noSharedUser.
        user->on_btnCancelShare_clicked();
        QTRY_VERIFY(!guard);
        QVERIFY(list->isVisible());
        QCOMPARE(list->rows()->count(), 1);
        QCOMPARE(none.count(), 0);
        // The action goes with its row when the list is rebuilt.
        auto* unshare = new QAction(QStringLiteral("Unshare"), list->rows()->widgetAt(0));
        page->on_userListPageContextMenuTriggered(unshare);
        QTRY_COMPARE(none.count(), 1);
        QTRY_COMPARE(list->rows()->count(), 0);
        QVERIFY(page->sceneUsers().isEmpty());

        // Closing the list with nobody left: "Unshared".
        list->on_btnPrePage_clicked();
        QTRY_VERIFY(!page->usersListPage());
        QCOMPARE(page->statusRow()->rightTextLabel()->text(), QStringLiteral("Unshared"));
        QCOMPARE(moved.count(), 0);
    }

    // Ownership moves to bob: he is the owner, the scene is "Be shared",
    // no Delete and no Alarm Monitor, a menu of Remark and Save as ...
    void transferOwnership()
    {
        SceneInfo scene = cloudScene(QStringLiteral("Moved"));
        QVERIFY(standin.commandOk(QStringLiteral("share %1 bob 1").arg(scene.sceneId)));
        auto page = pageFor(&scene);
        QSignalSpy moved(page.get(), &ProjectManagementPage::updateSceneListByTransfer);
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        QVERIFY(page->usersListPage());
        USER_CLICK(qobject_cast<HandleButton*>(page->usersListPage()->rows()->widgetAt(0)));
        UserInfoPage* user = page->userPage();
        QVERIFY(user);

        QVERIFY(standin.commandOk(QStringLiteral("scenespace bob full")));
        user->on_changeOwner_clicked();
        QCOMPARE(shownText(user->confirmPanel()), QStringLiteral("Transfer the management authority?"));
        USER_CLICK(user->confirmPanel()->okButton());
        QTRY_COMPARE(shownText(user->resultPanel()),
                     QStringLiteral("Failed to transfer the scene ownership. There is not enough cloud space for "
                                    "the user 'bob'."));
        QVERIFY(page->deleteButton()->isVisible());
        QVERIFY(standin.commandOk(QStringLiteral("scenespace bob ok")));
        user->resultPanel()->hide();

        user->on_changeOwner_clicked();
        USER_CLICK(user->confirmPanel()->okButton());
        QTRY_VERIFY(!page->usersListPage());
        QCOMPARE(scene.ownerId, ids.value(QStringLiteral("bob")));
        QCOMPARE(scene.ownerName, QStringLiteral("bob"));
        QCOMPARE(moved.count(), 1);
        QVERIFY(!page->deleteButton()->isVisible());
        QVERIFY(!page->alarmMonitorRow()->isVisible());
        QCOMPARE(page->statusRow()->rightTextLabel()->text(), QStringLiteral("Be shared"));
        QCOMPARE(page->ownerRow()->rightTextLabel()->text(), QStringLiteral("bob"));
        QCOMPARE(page->menuIds(), (QList<int>{ProjectManagementPage::MenuRemark, ProjectManagementPage::MenuSaveAs}));
        QVERIFY(!page->isOwnScene());
        // Only the owner shares.
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        QCOMPARE(shownText(page->hintPanel()), QStringLiteral("No permissions."));
    }

    // The other account's client, signed in from a process of its own,
    // follows each step: the shared scene appears in its Shared list, a
    // permission change reaches it, an unshare closes its open page and
    // removes its copy, a transfer moves the scene into its Remote list.
    // A refused transfer reaches it not at all.
    void otherClientFollows()
    {
        const QString peerName = QStringLiteral("grace");
        QVERIFY(ok(QStringLiteral("adduser grace pw-grace grace@example.test")).toULongLong());
        QVERIFY(ok(QStringLiteral("addscene grace Press %1").arg(files.path())).toULongLong());
        SceneInfo scene = cloudScene(QStringLiteral("Kiln"));
        const QString id = QString::number(scene.sceneId);
        const int wait = CloudStandinProcess::scaledTimeout(20000);

        ScenePeerProcess peer;
        // It takes pushes in every 50 ms instead of every second.
        QVERIFY(peer.start(standin.host(), standin.port(), peerName, QStringLiteral("pw-grace"), 50));
        auto seen = [&peer] {
            return peer.lines().join(QLatin1Char('\n')) + QStringLiteral("\n-- its log --\n") + peer.log();
        };
        auto shows = [&](const QString& line) { return peer.waitForLast(line, wait); };
        // Its own scene listed: the signed-in lists have loaded.
        QVERIFY2(shows(QStringLiteral("lists remote=Press shared=")), qPrintable(seen()));
        QCOMPARE(peer.all(QStringLiteral("signed-in")), QStringList{"signed-in grace"});

        // Shared read only.
        auto page = pageFor(&scene);
        page->on_contexMenu_clicked(ProjectManagementPage::MenuShare);
        ListPage* list = page->usersListPage();
        QVERIFY(list);
        USER_CLICK(list->actionButton());
        FindUserPage* find = page->shareUserPage();
        QVERIFY(find);
        QCOMPARE(search(find, peerName), QStringList{"Share the scene to him/her?"});
        QVERIFY2(shows(QStringLiteral("lists remote=Press shared=Kiln")), qPrintable(seen()));
        QVERIFY2(shows(QStringLiteral("access 1c12 %1 1").arg(id)), qPrintable(seen()));

        // Read and write: the push arrives, the lists stay.
        QTRY_VERIFY(!find->isVisible());
        USER_CLICK(qobject_cast<HandleButton*>(list->rows()->widgetAt(0)));
        QPointer<UserInfoPage> user(page->userPage());
        QVERIFY(user);
        user->on_btnTransferAuthority_clicked();
        QCOMPARE(user->user().permission, quint8(2));
        QVERIFY2(shows(QStringLiteral("access 1c16 %1 2").arg(id)), qPrintable(seen()));
        QCOMPARE(peer.last(QStringLiteral("lists ")), QStringLiteral("lists remote=Press shared=Kiln"));

        // The other client holds a copy, as an earlier download left it, and
        // opens the scene; the unshare closes its page and removes the copy.
        const QString copy = peer.home() + QStringLiteral("/Documents/Projects/grace/") + id;
        QVERIFY(QDir().mkpath(copy + QStringLiteral("/Kiln")));
        QVERIFY(QFile::copy(files.path() + QStringLiteral("/runtime.ini"), copy + QStringLiteral("/Kiln/runtime.ini")));
        peer.send(QStringLiteral("open ") + id);
        QVERIFY2(shows(QStringLiteral("page ") + id), qPrintable(seen()));
        user->on_btnCancelShare_clicked();
        QTRY_VERIFY(!user);
        QCOMPARE(list->rows()->count(), 0);
        QVERIFY2(shows(QStringLiteral("page none")), qPrintable(seen()));
        QVERIFY2(shows(QStringLiteral("lists remote=Press shared=")), qPrintable(seen()));
        QVERIFY2(shows(QStringLiteral("access 1c13 %1 0").arg(id)), qPrintable(seen()));
        QVERIFY(!QDir(copy).exists());

        // Shared again, then handed over: refused while the other account
        // has no cloud space, then done.
        USER_CLICK(list->actionButton());
        QCOMPARE(search(find, peerName), QStringList{"Share the scene to him/her?"});
        QVERIFY2(shows(QStringLiteral("lists remote=Press shared=Kiln")), qPrintable(seen()));
        QTRY_VERIFY(!find->isVisible());
        USER_CLICK(qobject_cast<HandleButton*>(list->rows()->widgetAt(0)));
        user = page->userPage();
        QVERIFY(user);
        QVERIFY(standin.commandOk(QStringLiteral("scenespace grace full")));
        user->on_changeOwner_clicked();
        USER_CLICK(user->confirmPanel()->okButton());
        QTRY_COMPARE(shownText(user->resultPanel()),
                     QStringLiteral("Failed to transfer the scene ownership. There is not enough cloud space for "
                                    "the user 'grace'."));
        user->resultPanel()->hide();
        QVERIFY(standin.commandOk(QStringLiteral("scenespace grace ok")));
        user->on_changeOwner_clicked();
        USER_CLICK(user->confirmPanel()->okButton());
        QTRY_VERIFY(!page->usersListPage());
        QCOMPARE(page->ownerRow()->rightTextLabel()->text(), peerName);
        QCOMPARE(page->statusRow()->rightTextLabel()->text(), QStringLiteral("Be shared"));
        QVERIFY2(shows(QStringLiteral("lists remote=Kiln,Press shared=")), qPrintable(seen()));
        QVERIFY2(shows(QStringLiteral("access 1c15 %1 0").arg(id)), qPrintable(seen()));

        // Every push once, in order: the refused transfer sent none.
        const QStringList pushes{QStringLiteral("access 1c12 %1 1").arg(id), QStringLiteral("access 1c16 %1 2").arg(id),
                                 QStringLiteral("access 1c13 %1 0").arg(id), QStringLiteral("access 1c12 %1 1").arg(id),
                                 QStringLiteral("access 1c15 %1 0").arg(id)};
        QCOMPARE(peer.all(QStringLiteral("access ")), pushes);
        QCOMPARE(peer.all(QStringLiteral("transferred ")), QStringList{QStringLiteral("transferred ") + id});
        QVERIFY(peer.all(QStringLiteral("error ")).isEmpty());
        peer.stop();
        QVERIFY(!peer.isRunning());
    }
};

QTEST_MAIN(TstSceneSharing)
#include "tst_SceneSharing.moc"
