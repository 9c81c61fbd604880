/*
 * Drives a single home page object through listing, signing in, searching, running, deleting,
 * uploading, renaming and logging out, against a service process and folders made for the run. The
 * page, the service, the account and the folders are shared by the test functions, which Qt Test
 * runs in the order they are declared. Later functions rest on what earlier ones left:
 * signedInCategoriesAndPruning goes online and the cloud tests after it need that, while
 * cloudSceneRoundTrip leaves open the page that runtimeUploadAndDownload starts with. A new test
 * therefore belongs at a place where its scenes, open page and sign-in state fit, and should put
 * back what the next one counts on. Steps that block in a nested event loop are answered by timers
 * started beforehand.
 */
#include "../PanelAnswerer.h"
#include "AddProjectPage.h"
#include "CharacterKeypad_2.h"
#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "HmiProjectInfo.h"
#include "HomePage.h"
#include "InputPacket.h"
#include "LanTransferProtocol.h"
#include "MainWin.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "ProgramEntry.h"
#include "ProjectManagementPage.h"
#include "ProjectPage.h"
#include "ProjectWriter.h"
#include "SceneDetailsPage.h"
#include "SceneDistinction.h"
#include <QTextEdit>
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "SearchBar.h"
#include "TagApi.h"
#include "UdpTransferClientDlg.h"
#include "UdpTransferManager.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The scene tab over a temporary home and the stand-in service.
class TstSceneTab : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    // Serves as HOME and as the working directory while the tests run, so the account and scene
    // folders are made afresh for each run.
    QTemporaryDir home;
    // The project whose files are uploaded as the three cloud scenes. Later tests compare
    // downloaded and copied files with it byte for byte, so it must not change after initTestCase
    // has filled it.
    QTemporaryDir fixture;
    QByteArray oldHome;
    QString oldCwd;
    quint64 me = 0;
    // Ids the service gave out: Line and Lab belong to alice, Abacus belongs to bob and is shared
    // with her. With Lab monitored, they fill the Remote, Alarm and Shared categories with one
    // scene each.
    quint64 lineId = 0;
    quint64 labId = 0;
    quint64 sharedId = 0;
    HomePage* tab = nullptr;

    // Sends a command to the service and returns the rest of its answer. A failure returns a
    // marker text instead of stopping the test; toULongLong() turns that marker into 0, which is
    // why initTestCase checks that the three ids are not zero.
    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed %1>").arg(line);
        return rest;
    }
    // Makes a local scene folder. A null remark writes no version.ini, while an empty or blank one
    // does write the file, so a missing remark and a blank one can be told apart in the tests.
    static void mkLocal(const QString& name, const QString& remark = QString())
    {
        const QString dir = SceneFolder::projectsDir() + QStringLiteral("Local/") + name;
        QDir().mkpath(dir);
        if (!remark.isNull()) {
            QSettings ini(dir + QStringLiteral("/version.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Project Remarks"), remark);
        }
    }
    // Reads the row texts through the list's model, so the tests compare what the view displays,
    // in its order, and not the page's own bookkeeping. For the scene in folder beta this is its
    // remark, XaBy.
    QStringList shown(SceneDistinction* list)
    {
        QStringList out;
        QAbstractItemModel* m = reinterpret_cast<QAbstractItemModel*>(list->model());
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }
    QStringList combo()
    {
        QStringList out;
        for (int i = 0; i < tab->categoryBox()->count(); ++i)
            out << tab->categoryBox()->itemText(i);
        return out;
    }
    // Hex text instead of raw bytes, so that a failed QCOMPARE prints two readable digests.
    static QByteArray digest(const QString& file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }

private slots:
    // Builds the surroundings in a fixed order: home and working directory, client start, project
    // files, service with its users and scenes, sign-in, and last the page. The page comes last so
    // that its first listing already finds the local folders.
    void initTestCase()
    {
        // Qt looks up the argument types of queued signals by name, so the reference spelling is
        // registered as a name of its own.
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(home.isValid() && fixture.isValid());
        oldHome = qgetenv("HOME");
        // Home and working directory are moved before the client's start, so that what it derives
        // from either of them lies in the temporary folder. Both old values are kept for
        // cleanupTestCase.
        qputenv("HOME", home.path().toUtf8());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(home.path()));
        // The client's own start, which leaves the item types registered.
        ProgramEntry::finishStartUp(*qApp);
        // Warnings and errors go to the test log instead of a message box, which would wait for
        // someone to close it.
        MainWin::Prompts p;
        p.warning = [](QWidget*, const QString&, const QString& text) { qWarning() << text; };
        p.critical = [](const QString&, const QString& text) { qWarning() << text; };
        MainWin::setPrompts(p);
        // Folder changes are gathered for this long before one reload. folderChangesReloadOnce
        // needs it longer than the making of three folders takes, yet short enough to wait for.
        HomePage::reloadDelayMs = 300;

        ProjectWriter writer;
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        // Tag 24 is the one runtimeUploadAndDownload names as the text "24" to receive the lists
        // of addresses.
        ProjectWriter::Tag text;
        text.id = 24;
        text.name = QStringLiteral("addresses");
        text.dataType = 43;
        text.length = 20;
        writer.tags << text;
        QString error;
        QVERIFY2(writer.write(fixture.path(), &error), qPrintable(error));
        // With no version.ini in the fixture, one that is found in a scene folder was written
        // later. uploadLocalScene relies on this when it reads version 0, and
        // saveAsLocalAsksForAFreeName when it expects no such file.
        QFile::remove(fixture.path() + QStringLiteral("/version.ini"));
        {
            // QSettings writes its file when it is destroyed at the latest, so the inner block
            // makes sure that connect.ini is on disk before the service is told to take the
            // folder.
            QSettings ini(fixture.path() + QStringLiteral("/connect.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("connect count"), 0);
        }

        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        QVERIFY(standin.commandOk(QStringLiteral("adduser bob pw-b bob@example.test")));
        lineId = ok(QStringLiteral("addscene alice Line %1").arg(fixture.path())).toULongLong();
        labId = ok(QStringLiteral("addscene alice Lab %1").arg(fixture.path())).toULongLong();
        sharedId = ok(QStringLiteral("addscene bob Abacus %1").arg(fixture.path())).toULongLong();
        // An id of 0 means that ok() got a failure or a text that is no number.
        QVERIFY(lineId && labId && sharedId);
        QVERIFY(standin.commandOk(QStringLiteral("share %1 alice 2").arg(sharedId)));
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        // Signs in once directly, without the page, to get alice's user id. The page is built
        // afterwards in local mode and goes online in signedInCategoriesAndPruning.
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        me = r.second;
        setCurrentUserId(me);
        // The name is capitalised although the account is alice. The cloud folders checked later
        // lie under alice/, so these tests also cover the folding of the name to lower case in
        // paths.
        setCurrentUserName(QStringLiteral("Alice"));
        // The tab starts signed out.
        enterLocalMode();
        // Three cases for the shown name: no remark gives the folder name, a remark replaces it,
        // and a blank remark counts as none. Hence Zeta, XaBy and blank.
        mkLocal(QStringLiteral("Zeta"));
        mkLocal(QStringLiteral("beta"), QStringLiteral("XaBy"));
        mkLocal(QStringLiteral("blank"), QStringLiteral("   "));
        tab = new HomePage(nullptr);
        tab->show();
    }

    void cleanupTestCase()
    {
        // The page goes first, while the service, the home folder and HOME are still in place,
        // since those members outlive this function. Only then are the working directory and HOME
        // put back.
        delete tab;
        QDir::setCurrent(oldCwd);
        qputenv("HOME", oldHome);
    }

    void signedOutListsLocalScenes()
    {
        QCOMPARE(combo(), QStringList{QStringLiteral("All Scenes: 3")});
        // By the names shown, in code order; blanks are no name.
        QCOMPARE(tab->localNames(), (QStringList{"beta", "Zeta", "blank"}));
        // Same order as the folder names above, seen through the remarks: X (0x58) comes before Z
        // (0x5A), and both come before the small b (0x62). Sorting by folder name, or without
        // regard to case, would give another order.
        QCOMPARE(shown(tab->allList()), (QStringList{"XaBy", "Zeta", "blank"}));
        // Signed out, a refresh reports failure and makes no remote category, so remoteList()
        // stays null.
        QVERIFY(!tab->refreshRemoteLists());
        QVERIFY(!tab->remoteList());
    }

    // Loading the lists lets events through; a reload that one of them
    // starts, while the folders are read or while the items are built,
    // leaves each scene listed once and no item deleted under the list.
    void reloadWhileLoading_data()
    {
        // How far reloadCount() must have moved when the nested reload starts. The count rises
        // between reading the folders and building the items, so 0 hits the first phase and 1 the
        // second.
        QTest::addColumn<int>("after");
        QTest::newRow("while the folders are read") << 0;
        QTest::newRow("while the items are built") << 1;
    }

    void reloadWhileLoading()
    {
        QFETCH(int, after);
        const int before = tab->reloadCount();
        bool reloaded = false;
        QTimer nested;
        // With an interval of 0 the timer fires whenever the load lets events through, so the
        // lambda can look at the count from inside the running load.
        nested.setInterval(0);
        connect(&nested, &QTimer::timeout, tab, [&]() {
            if (!reloaded && tab->reloadCount() == before + after) {
                // Set before the inner load, which lets events through as well, so that at most
                // one nested reload is started.
                reloaded = true;
                tab->loadLocalScenes();
            }
        });
        nested.start();
        tab->loadLocalScenes();
        nested.stop();
        // Shows that the chosen phase was really hit; without the nested reload the checks below
        // would pass and prove nothing.
        QVERIFY(reloaded);
        QCOMPARE(tab->localNames(), (QStringList{"beta", "Zeta", "blank"}));
        QCOMPARE(tab->sceneList().size(), 3);
        QCOMPARE(shown(tab->allList()), (QStringList{"XaBy", "Zeta", "blank"}));
    }

    // Changes in the local folder within the delay cause one reload.
    void folderChangesReloadOnce()
    {
        // Counts are compared with this start value, because earlier tests have already caused
        // reloads.
        const int before = tab->reloadCount();
        for (const char* n : {"n1", "n2", "n3"})
            QVERIFY(QDir().mkpath(SceneFolder::projectsDir() + QStringLiteral("Local/") + QLatin1String(n)));
        QTRY_VERIFY_WITH_TIMEOUT(tab->localNames().contains(QStringLiteral("n3")), 15000);
        // Three new folders, one reload: the count is before + 1 and not before + 3.
        QCOMPARE(tab->reloadCount(), before + 1);
        // Removing them brings the local scenes back to three, which the total of six in the next
        // test depends on.
        for (const char* n : {"n1", "n2", "n3"})
            QVERIFY(QDir(SceneFolder::projectsDir() + QStringLiteral("Local/") + QLatin1String(n)).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(!tab->localNames().contains(QStringLiteral("n1")), 15000);
        QCOMPARE(tab->reloadCount(), before + 2);
    }

    // Signed in: local first, then Remote, Shared and Alarm; empty copies of
    // gone scenes are pruned only when there are more folders than scenes.
    void signedInCategoriesAndPruning()
    {
        const QString account = SceneFolder::projectsDir() + QStringLiteral("alice/");
        for (const char* f : {"9001", "9002", "9003"})
            QVERIFY(QDir().mkpath(account + QLatin1String(f)));
        // A file inside makes 9003 more than an empty copy, so it must survive although no such
        // scene exists.
        QFile keep(account + QStringLiteral("9003/file"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // Line's folder is empty too, but its scene still exists. With it there are four folders
        // for the three cloud scenes, enough for pruning to start: 9001 and 9002 go, 9003 and this
        // one stay.
        QVERIFY(QDir().mkpath(account + QString::number(lineId)));
        enterOnlineMode();
        // Monitoring moves Lab from Remote to Alarm. It is set before on_loginModeChange(), which
        // builds the categories from it; otherwise Lab would be listed with Line.
        tab->monitoredIds() = {labId};
        tab->on_loginModeChange();
        QVERIFY(tab->remoteList() && tab->sharedList() && tab->alarmList());
        QCOMPARE(tab->remoteIds(), QList<quint64>{lineId});
        QCOMPARE(tab->sharedIds(), QList<quint64>{sharedId});
        QCOMPARE(tab->alarmIds(), QList<quint64>{labId});
        // The total covers local and cloud scenes: 3 local + 1 remote + 1 shared + 1 alarm = 6.
        QCOMPARE(combo(), (QStringList{"All Scenes: 6", "Remote Scenes: 1", "Shared Scenes: 1", "Alarm Scenes: 1"}));
        QStringList keys;
        QList<int> kinds;
        for (HmiProjectInfo* i : tab->sceneList()) {
            keys << i->key;
            kinds << i->kind;
        }
        // Shared and alarm scenes have the remote_ prefix as well, so the key tells local from
        // cloud but not the category. The kind marks the alarm scene with 2, while the remote and
        // the shared one both have 1.
        QCOMPARE(keys, (QStringList{"local_beta", "local_Zeta", "local_blank", QStringLiteral("remote_%1").arg(lineId),
                                    QStringLiteral("remote_%1").arg(sharedId), QStringLiteral("remote_%1").arg(labId)}));
        QCOMPARE(kinds, (QList<int>{0, 0, 0, 1, 1, 2}));
        QVERIFY(!QDir(account + QStringLiteral("9001")).exists());
        QVERIFY(!QDir(account + QStringLiteral("9002")).exists());
        QVERIFY(QDir(account + QStringLiteral("9003")).exists());
        QVERIFY(QDir(account + QString::number(lineId)).exists());

        // Not more folders than scenes: nothing goes.
        QVERIFY(QDir(account + QStringLiteral("9003")).removeRecursively());
        // Now 9004 and Line's folder make two, no more than the cloud scenes, so the empty 9004
        // stays although it has no scene.
        QVERIFY(QDir().mkpath(account + QStringLiteral("9004")));
        QVERIFY(tab->refreshRemoteLists());
        QVERIFY(QDir(account + QStringLiteral("9004")).exists());
    }

    // A live switch to Chinese and back: every category follows at once,
    // each with the count it showed.
    void languageSwitchRetranslatesCategories()
    {
        const QStringList english = combo();
        // Four categories exist only while signed in, so this test needs the previous one to have
        // gone online.
        QCOMPARE(english.size(), 4);
        const QList<QPair<QString, QString>> names{{"All Scenes: ", QString::fromUtf8("全部场景：")},
                                                   {"Remote Scenes: ", QString::fromUtf8("远程场景：")},
                                                   {"Shared Scenes: ", QString::fromUtf8("共享场景：")},
                                                   {"Alarm Scenes: ", QString::fromUtf8("报警场景：")}};
        QStringList chinese;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(english.at(i).startsWith(names.at(i).first));
            // Swaps the label and keeps what follows it, so "All Scenes: 6" becomes the Chinese
            // label followed by 6. The pairs must stand in the order of the combo box.
            chinese << names.at(i).second + english.at(i).mid(names.at(i).first.size());
        }
        QTranslator zh;
        QVERIFY(zh.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm")));
        QCoreApplication::installTranslator(&zh);
        tab->retranslateUi();
        QCOMPARE(combo(), chinese);
        // Taken out again before the local translator goes out of scope, so that the page can be
        // put back into English for the tests that compare English texts.
        QCoreApplication::removeTranslator(&zh);
        tab->retranslateUi();
        QCOMPARE(combo(), english);
    }

    void searchInEveryCategory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lower") << QStringLiteral("ab");
        QTest::newRow("upper") << QStringLiteral("AB");
        QTest::newRow("mixed") << QStringLiteral("aB");
    }

    void searchInEveryCategory()
    {
        QFETCH(QString, text);
        tab->searchBar()->lineEdit()->setText(text);
        // The hits are found in the shown names, whatever the case: XaBy, Abacus and Lab contain
        // "ab" in some form, while Line, Zeta and blank do not. XaBy is found by its remark, as
        // its folder beta has no "ab". The list may follow the typing with a delay, hence the
        // waiting compare.
        QTRY_COMPARE(shown(tab->allList()), (QStringList{"XaBy", "Abacus", "Lab"}));
        QCOMPARE(shown(tab->remoteList()), QStringList());
        QCOMPARE(shown(tab->sharedList()), QStringList{"Abacus"});
        QCOMPARE(shown(tab->alarmList()), QStringList{"Lab"});
        // While a search is active the categories show the number of hits, here 1 local + 1 shared
        // + 1 alarm = 3.
        QCOMPARE(combo(), (QStringList{"All Scenes: 3", "Remote Scenes: 0", "Shared Scenes: 1", "Alarm Scenes: 1"}));
        // Clearing the field restores the full lists, so the next data row starts from the same
        // state.
        tab->searchBar()->lineEdit()->clear();
        QTRY_COMPARE(shown(tab->allList()).size(), 6);
        QCOMPARE(combo(), (QStringList{"All Scenes: 6", "Remote Scenes: 1", "Shared Scenes: 1", "Alarm Scenes: 1"}));
    }

    // A cloud scene runs after a byte-exact download of its copy; a local
    // copy older than the cloud's version is downloaded anew.
    void cloudSceneRoundTrip()
    {
        tab->on_listItem_clicked(QStringLiteral("remote_%1").arg(lineId));
        ProjectPage* page = HomePage::runningPage();
        QVERIFY(page && page->managementPage);
        QCOMPARE(page->relativeScenePath, QStringLiteral("alice/%1/Line").arg(lineId));
        // The folder for this id exists but is still empty, so running has to download the files
        // first; the long time-out allows for both.
        USER_CLICK(page->managementPage->runButton());
        QTRY_VERIFY_WITH_TIMEOUT(page->runtimeWindow(), 30000);
        QCOMPARE(page->runState, 1);
        for (const QString& f : QDir(fixture.path()).entryList(QDir::Files))
            QCOMPARE(digest(page->sceneFolder() + QLatin1Char('/') + f), digest(fixture.path() + QLatin1Char('/') + f));
        // A click on another scene while this one runs does nothing.
        tab->on_listItem_clicked(QStringLiteral("local_Zeta"));
        QCOMPARE(HomePage::runningPage(), page);
        // A keypad left open, even the one without a parent, goes with the scene.
        QPointer<CharacterKeypad_2> keypad(CharacterKeypad_2::instance());
        keypad->showKeypad();
        QVERIFY(keypad->isVisible());
        page->on_slotManagePage();
        QVERIFY(!keypad || !keypad->isVisible());
        QTRY_VERIFY(!page->runtimeWindow());

        // The copy says 3, the cloud 4: the copy is fetched again.
        {
            QSettings ini(page->sceneFolder() + QStringLiteral("/version.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Project Version"), 3);
        }
        // This file belongs to no scene, so it shows what happened to the folder: it disappears
        // when the copy is fetched anew and remains when the copy is used as it is.
        QFile marker(page->sceneFolder() + QStringLiteral("/stale"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // Raises the version known to the list, without touching the service. Copy 3 is older than
        // 4, so ensureLocalCopy() replaces the folder; on the second call the copy is no longer
        // older and the marker stays.
        tab->currentScene()->version = QStringLiteral("4");
        QVERIFY(page->managementPage->ensureLocalCopy());
        QVERIFY(!QFile::exists(page->sceneFolder() + QStringLiteral("/stale")));
        QCOMPARE(digest(page->sceneFolder() + QStringLiteral("/runtime.rcc")), digest(fixture.path() + QStringLiteral("/runtime.rcc")));
        // Equal or newer copies are used as they are.
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(page->managementPage->ensureLocalCopy());
        QVERIFY(QFile::exists(page->sceneFolder() + QStringLiteral("/stale")));
    }

    // The running scene's upload and download functions ask the service and
    // hand its addresses to a tag; unanswered requests leave the tag alone.
    void runtimeUploadAndDownload()
    {
        // Uses the page that cloudSceneRoundTrip left open and idle. Its folder still holds the
        // marker file, which is uploaded like the others.
        ProjectPage* page = HomePage::runningPage();
        QVERIFY(page && page->managementPage);
        USER_CLICK(page->managementPage->runButton());
        QTRY_VERIFY_WITH_TIMEOUT(page->runtimeWindow(), 30000);
        MainWin* w = page->runtimeWindow();
        QVERIFY(w->cloudScene);
        QCOMPARE(w->sceneId, lineId);
        // Returns the words of the last request the service got for a command, which shows what
        // the client really sent.
        auto got = [this](const char* cmd) { return ok(QStringLiteral("scenegot ") + QLatin1String(cmd)).split(QLatin1Char(' ')); };

        const QStringList files = QDir(page->sceneFolder()).entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        QStringList urls;
        for (int i = 0; i < files.size(); ++i)
            urls << QStringLiteral("http://127.0.0.1/up/%1?t=a=b").arg(i);
        QVERIFY(standin.commandOk(QStringLiteral("upload-urls 9100 ") + urls.join(QLatin1Char(' '))));
        w->UploadUrl(QStringLiteral("24"));
        QStringList asked = got("1c10");
        // The request holds the scene id, then the label, then one name:size entry for each file.
        // The two leading words are taken off, so the index into the rest matches the index into
        // urls.
        QCOMPARE(asked.takeFirst(), QString::number(lineId));
        QCOMPARE(QUrl::fromPercentEncoding(asked.takeFirst().toLatin1()), w->sceneLabel);
        QStringList expected, sent;
        for (int i = 0; i < asked.size(); ++i) {
            // Names arrive percent-encoded and must be decoded before they are used as a path. The
            // part after the first colon is the size, compared with the file on disk.
            const QString name = QUrl::fromPercentEncoding(asked.at(i).section(QLatin1Char(':'), 0, 0).toLatin1());
            QCOMPARE(asked.at(i).section(QLatin1Char(':'), 1).toLongLong(),
                     QFileInfo(page->sceneFolder() + QLatin1Char('/') + name).size());
            sent << name;
            expected << urls.at(i) + QLatin1Char('=') + name;
        }
        // The order of the files in the request is left open. The names are compared after
        // sorting, while the addresses are expected in the order in which the names were sent.
        QStringList sorted = sent;
        sorted.sort();
        QCOMPARE(sorted, files);
        QCOMPARE(::getTagValue(24).toStringList(), expected);
        w->UploadEnd(QStringLiteral("3"));
        // The first word is the 9100 that came with the upload addresses: the window remembers it
        // from UploadUrl() and sends it back here. The argument "3" is reported as 22, the "0"
        // further down as 1.
        QCOMPARE(got("1c19"), (QStringList{"9100", "1", "22"}));

        // For downloads the service supplies address and name already joined, and the tag must
        // receive both entries unchanged, including the one whose address has its own equal sign.
        QVERIFY(standin.commandOk(QStringLiteral("download-urls %1 http://127.0.0.1/d?x=1=runtime.rcc http://127.0.0.1/e=b.db")
                                      .arg(lineId)));
        w->GetDownloadUrl(QStringLiteral("24"));
        QCOMPARE(got("1c11"), QStringList{QString::number(lineId)});
        QCOMPARE(::getTagValue(24).toStringList(),
                 (QStringList{"http://127.0.0.1/d?x=1=runtime.rcc", "http://127.0.0.1/e=b.db"}));
        QVERIFY(standin.commandOk(QStringLiteral("download-urls %1 -").arg(lineId)));

        // Unanswered: the service takes the request and stays silent.
        QVERIFY(setTagValue(24, QStringLiteral("kept")));
        SceneProcessor::replySteps = 300;
        // Nothing answers them: their local time-outs need not take seconds.
        setRequestTimeoutFor(0x1C10, 200);
        setRequestTimeoutFor(0x1C11, 200);
        // Puts the time-outs back even if a check fails, since QVERIFY and QCOMPARE leave the
        // function by returning.
        auto restore = qScopeGuard([] {
            setRequestTimeoutFor(0x1C10, -1);
            setRequestTimeoutFor(0x1C11, -1);
        });
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c10 on")));
        // A different number and address than before. If the client took anything from this
        // unanswered request, the tag would show the other address and UploadEnd() would send
        // 9200.
        QVERIFY(standin.commandOk(QStringLiteral("upload-urls 9200 http://127.0.0.1/other")));
        w->UploadUrl(QStringLiteral("24"));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c10 off")));
        QCOMPARE(::getTagValue(24).toString(), QStringLiteral("kept"));
        w->UploadEnd(QStringLiteral("0"));
        // Still 9100: the failed request has not replaced what the answered one left behind.
        QCOMPARE(got("1c19"), (QStringList{"9100", "1", "1"}));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c11 on")));
        w->GetDownloadUrl(QStringLiteral("24"));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c11 off")));
        SceneProcessor::replySteps = 4800;
        QCOMPARE(::getTagValue(24).toString(), QStringLiteral("kept"));

        page->on_slotManagePage();
        QTRY_VERIFY(!page->runtimeWindow());
    }

    // Deleting a cloud copy without the cloud option removes the whole id
    // folder and keeps the scene listed; a push that deletes the open scene
    // closes its page and removes it and its copy.
    void deletionsAndPushes()
    {
        tab->on_listItem_clicked(QStringLiteral("remote_%1").arg(lineId));
        QVERIFY(HomePage::runningPage());
        const QString idDir = SceneFolder::cloudIdDir(QStringLiteral("Alice"), lineId);
        QVERIFY(QDir(idDir).exists());
        // The first byte of message 27 selects the action; 1 deletes the open scene's copy. The
        // service still has the scene, so its row stays, but no scene is current any more.
        tab->processLocalMsg(27, QByteArray(1, '\x01'));
        QVERIFY(!QDir(idDir).exists());
        QVERIFY(QDir(SceneFolder::projectsDir()).exists());
        QCOMPARE(tab->remoteIds(), QList<quint64>{lineId});
        QVERIFY(!tab->currentScene());

        tab->on_listItem_clicked(QStringLiteral("remote_%1").arg(sharedId));
        QVERIFY(HomePage::runningPage());
        const QString sharedDir = SceneFolder::cloudIdDir(QStringLiteral("Alice"), sharedId);
        // Abacus has not been downloaded, so a folder is made by hand to give the push something
        // to remove.
        QVERIFY(QDir().mkpath(sharedDir + QStringLiteral("/Abacus")));
        tab->on_np_sceneAccessInfoChanged(sharedId, 0x1C14, 0);
        QTRY_VERIFY(!HomePage::runningPage());
        QVERIFY(!QDir(sharedDir).exists());
        QVERIFY(!tab->sharedIds().contains(sharedId));

        // Message 27/5 drops a scene from Remote only.
        QByteArray body(1, '\x05');
        // The id follows the action byte as eight bytes, lowest first. An id of 258 (0x0102) would
        // be appended as 02 01 and six zero bytes.
        for (int i = 0; i < 8; ++i)
            body.append(char((labId >> (8 * i)) & 0xFF));
        tab->processLocalMsg(27, body);
        // Lab is listed under Alarm and not under Remote, so the message must leave it where it
        // is.
        QCOMPARE(tab->alarmIds(), QList<quint64>{labId});
        // Started afresh, since appending to the old body would put Line's id behind Lab's.
        body = QByteArray(1, '\x05');
        for (int i = 0; i < 8; ++i)
            body.append(char((lineId >> (8 * i)) & 0xFF));
        tab->processLocalMsg(27, body);
        // Remote is empty from here on, although the service still has Line. uploadLocalScene has
        // to allow for its return.
        QVERIFY(tab->remoteIds().isEmpty());
    }

    // A local scene: deleting it removes its folder, its rows and its auto
    // run setting.
    void localDeletion()
    {
        mkLocal(QStringLiteral("Gone"));
        tab->loadLocalScenes();
        // The temporary settings object ends with this statement, so the value is written before
        // openScene() looks it up and finds that Gone is the scene to start automatically.
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).setValue(QStringLiteral("start up project local"), QStringLiteral("Gone"));
        QVERIFY(tab->openScene(QStringLiteral("local_Gone")));
        QCOMPARE(tab->currentScene()->autoRun, quint8(1));
        // The same message that removed a cloud copy and kept its row. A local scene exists
        // nowhere else, so its row and its auto run entry go as well.
        tab->processLocalMsg(27, QByteArray(1, '\x01'));
        QVERIFY(!QDir(SceneFolder::localSceneDir(QStringLiteral("Gone"))).exists());
        QVERIFY(!tab->localNames().contains(QStringLiteral("Gone")));
        QCOMPARE(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value(QStringLiteral("start up project local")).toString(),
                 QString());
        // The other local scenes are untouched.
        QVERIFY(QDir(SceneFolder::localSceneDir(QStringLiteral("Zeta"))).exists());
    }

    // No way of opening replaces a page that runs or downloads.
    // Leaving the scene ends whatever the management page waits for, and
    // the page goes although its wait is still on the stack.
    void leavingEndsThePageWaits_data()
    {
        QTest::addColumn<int>("wait");
        QTest::newRow("remark editor") << 0;
        QTest::newRow("description editor") << 1;
        QTest::newRow("auto run question") << 2;
        QTest::newRow("LAN send dialog") << 3;
    }

    void leavingEndsThePageWaits()
    {
        QFETCH(int, wait);
        // The dialog is built on loopback addresses, so the test sends nothing into the real
        // network.
        ProjectManagementPage::setLanSender([](const QString& folder, QWidget* parent) {
            return new UdpTransferClientDlg(folder, parent, QHostAddress(QStringLiteral("127.0.0.155")),
                                            QHostAddress(QStringLiteral("127.0.0.156")), 0);
        });
        QVERIFY(tab->openScene(QStringLiteral("local_Zeta")));
        // Guarded pointers, because the page and its management page are to be deleted during this
        // test and must be seen to go.
        QPointer<ProjectPage> page = HomePage::runningPage();
        QVERIFY(page && page->managementPage);
        QPointer<ProjectManagementPage> m = page->managementPage;
        QPointer<QWidget> waitedOn;
        bool waiting = false;
        bool left = false;
        // Queued before the blocking call below, so it runs inside that call's own event loop.
        // There it notes what is being waited on and leaves the scene, which is what lets the call
        // return.
        QTimer::singleShot(0, this, [&] {
            if (wait == 3)
                waitedOn = m->lanSendDialog();
            else if (wait == 2)
                waitedOn = m->hintPanel();
            else
                waitedOn = m->detailsPage();
            // Noted before leaving, since on_exitPage() may delete the widget and thereby clear
            // the guarded pointer.
            waiting = waitedOn != nullptr;
            tab->on_exitPage();
            left = true;
        });
        // Each of these calls returns only when its wait ends. The wait is ended by the lambda
        // above, with the management page's function still on the stack.
        switch (wait) {
        case 0: m->on_btnProjectRemarks_clicked(); break;
        case 1: m->on_btnProjectDescribe_clicked(); break;
        case 2: m->on_setAutoRun(); break;
        default: m->on_btnTransferScene_clicked(); break;
        }
        // Reset before the first check, as a failing check returns at once and would leave the
        // replacement in place.
        ProjectManagementPage::resetLanSender();
        QVERIFY(left);
        QVERIFY(waiting);
        // The page stops being the running one at once, but the object may be deleted later from
        // the event loop, hence the waiting check that follows.
        QCOMPARE(HomePage::runningPage(), nullptr);
        QTRY_VERIFY(!page);
        // The editors and the LAN dialog are deleted. The panel that asks about auto run may live
        // on, so being hidden is enough.
        if (wait != 2)
            QTRY_VERIFY(!waitedOn);
        else
            QVERIFY(!waitedOn || !waitedOn->isVisible());
        // Leaving counts as no answer: the auto run question must not have stored Zeta.
        QCOMPARE(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value(QStringLiteral("start up project local")).toString(),
                 QString());
    }

    // A scene received over the LAN while the add page is open is listed at
    // once (the folder watcher is slowed so far that only the page's word
    // can list it in time) and the page says which scene arrived. The
    // receiver's own path is the add page suite's; here its end is told.
    void receivedSceneListedAtOnce()
    {
        const int delay = HomePage::reloadDelayMs;
        HomePage::reloadDelayMs = 600000;
        // The delay is restored even when a check fails. Otherwise later tests would wait ten
        // minutes for a changed folder to be noticed.
        auto restore = qScopeGuard([delay] {
            HomePage::reloadDelayMs = delay;
            AddProjectPage::receiveAddress = QHostAddress(QHostAddress::AnyIPv4);
        });
        AddProjectPage::receiveAddress = QHostAddress(QStringLiteral("127.0.0.157"));
        AddProjectPage::receivePort = LanTransfer::ReceiverPort;
        tab->on_btnAddProject_clicked();
        QPointer<AddProjectPage> page = tab->findChild<AddProjectPage*>();
        QVERIFY(page);
        // Switching reception on is what creates the receiver whose signal is sent below.
        USER_CLICK(page->receiveRow()->switchButton);
        QVERIFY(page->receiver());
        const QString arrived = SceneFolder::localSceneDir(QStringLiteral("Arrived"));
        QVERIFY(QDir().mkpath(arrived));
        // The files must be in place before the signal, because the page looks for what has
        // arrived as soon as it is told that the transfer has ended.
        for (const QString& f : {QStringLiteral("runtime.ini"), QStringLiteral("runtime.rcc"), QStringLiteral("runtime.db")})
            QVERIFY(QFile::copy(fixture.filePath(f), arrived + QLatin1Char('/') + f));
        emit page->receiver()->signal_downloadFinish();
        QVERIFY(page->hintPanel()->isVisible());
        QVERIFY_USER_SEES(page->hintPanel()->messageLabel());
        QCOMPARE(page->hintPanel()->messageLabel()->text(),
                 QStringLiteral("Received the scene Arrived. It is listed among the local scenes."));
        QTRY_VERIFY(tab->localNames().contains(QStringLiteral("Arrived")));
        QVERIFY(page->isVisible());
        USER_CLICK(page->hintPanel()->okButton());
        page->on_btnPrePage_clicked();
        QTRY_VERIFY(!page);
        QVERIFY(QDir(arrived).removeRecursively());
        // The watcher is still slowed here, so the removed scene is taken off the list by a direct
        // reload.
        tab->loadLocalScenes();
    }

    void openingRefusedWhileBusy()
    {
        QVERIFY(tab->openScene(QStringLiteral("local_Zeta")));
        ProjectPage* page = HomePage::runningPage();
        // Set by hand, so the refusal is tested without starting a runtime. The three calls below
        // cover clicking, starting and opening the menu.
        page->runState = 1;
        tab->on_listItem_clicked(QStringLiteral("local_beta"));
        tab->startProject(QStringLiteral("local_beta"));
        tab->on_listItem_showMenu(QStringLiteral("local_beta"));
        QCOMPARE(HomePage::runningPage(), page);
        page->runState = 0;
        // The second reason to refuse belongs to the scene and not to the page. With runState back
        // at 0, this flag alone must hold the page.
        tab->currentScene()->transferState = 1;
        QVERIFY(!tab->openScene(QStringLiteral("local_beta")));
        QCOMPARE(HomePage::runningPage(), page);
        tab->currentScene()->transferState = 0;
        // Idle again, so beta may take over. The old page pointer is not used after this, because
        // the page it points to may be gone.
        QVERIFY(tab->openScene(QStringLiteral("local_beta")));
        QVERIFY(HomePage::runningPage() != nullptr);
    }

    // Opened again and again, a scene's menu leaves no actions behind.
    void sceneMenuKeepsItsActions()
    {
        tab->on_listItem_showMenu(QStringLiteral("local_beta"));
        QVERIFY(tab->popupMenu());
        // Counted after the first opening, which may create the menu. From then on the number must
        // stay the same, however often the menu is opened.
        const int actions = tab->findChildren<QAction*>().size();
        for (int i = 0; i < 3; ++i)
            tab->on_listItem_showMenu(QStringLiteral("local_beta"));
        QCOMPARE(tab->findChildren<QAction*>().size(), actions);
        QStringList texts;
        for (QAction* a : tab->popupMenu()->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{"Run", "Delete"}));
        tab->popupMenu()->hide();
    }

    void uploadNames_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("cloud");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("asNew");
        // Line and Line_1 are taken, so the next number is 2.
        QTest::newRow("taken twice") << QString() << QStringLiteral("Line") << QStringList{"Line", "Line_1"}
                                     << QStringLiteral("Line") << QStringLiteral("Line_2");
        // Points become underscores before the name is compared with the cloud: a.b turns into
        // a_b, which is taken, so a_b_1 follows.
        QTest::newRow("points") << QString() << QStringLiteral("a.b") << QStringList{"a_b"} << QStringLiteral("a_b")
                                << QStringLiteral("a_b_1");
        // The remark is trimmed and takes the place of the name. The cloud has no scenes here, yet
        // the new name still ends in _1: a number is added even when the base name is free.
        QTest::newRow("remark wins") << QStringLiteral(" Press.Line ") << QStringLiteral("x") << QStringList()
                                     << QStringLiteral("Press_Line") << QStringLiteral("Press_Line_1");
        // A blank remark falls back to the name, of which the last path part counts. Sub_2 is
        // taken but Sub_1 is not, so the lowest free number is used.
        QTest::newRow("blank remark") << QStringLiteral("  ") << QStringLiteral("Dir/Sub") << QStringList{"Sub_2"}
                                      << QStringLiteral("Sub") << QStringLiteral("Sub_1");
    }

    void uploadNames()
    {
        QFETCH(QString, remark);
        QFETCH(QString, name);
        QFETCH(QStringList, cloud);
        QFETCH(QString, base);
        QFETCH(QString, asNew);
        QHash<quint64, QString> names;
        // The ids are mere keys for the hash; the search for a free name looks at the values.
        for (int i = 0; i < cloud.size(); ++i)
            names.insert(quint64(100 + i), cloud.at(i));
        QCOMPARE(ProjectManagementPage::uploadBaseName(remark, name), base);
        QCOMPARE(ProjectManagementPage::freeUploadName(base, names), asNew);
    }

    // Uploading a local scene: its cloud copy holds the files and version 0,
    // and the service knows its remark.
    void uploadLocalScene()
    {
        const QString dir = SceneFolder::localSceneDir(QStringLiteral("Up.Load"));
        QVERIFY(QDir().mkpath(dir));
        for (const QString& f : QDir(fixture.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(fixture.path() + QLatin1Char('/') + f, dir + QLatin1Char('/') + f));
        tab->loadLocalScenes();
        QVERIFY(tab->openScene(QStringLiteral("local_Up.Load")));
        ProjectManagementPage* m = HomePage::runningPage()->managementPage;
        // The ids before the upload; the new scene's id is found as the difference, since the page
        // does not hand it out here.
        const QList<quint64> before = tab->remoteIds();
        QSignalSpy msgs(m, &ProjectManagementPage::sendLocalMsg);
        {
            // Answers the panels that come up and records their texts. It lives in a block of its
            // own so that it answers nothing after the upload.
            PanelAnswerer answer;
            m->on_btnUploadScene_clicked();
            QCOMPARE(answer.texts, QStringList{QStringLiteral("Upload successfully.")});
        }
        QList<quint64> added = tab->remoteIds();
        // Line was only dropped from the list before (message 27/5).
        for (quint64 old : before + QList<quint64>{lineId})
            added.removeAll(old);
        QCOMPARE(added.size(), 1);
        const quint64 id = added.first();
        QCOMPARE(ok(QStringLiteral("scenefiles %1").arg(id)).split(QLatin1Char(' ')).size(),
                 QDir(dir).entryList(QDir::Files).size());
        const QString copy = SceneFolder::cloudSceneDir(QStringLiteral("Alice"), id, QStringLiteral("Up.Load"));
        QCOMPARE(digest(copy + QStringLiteral("/runtime.rcc")), digest(fixture.path() + QStringLiteral("/runtime.rcc")));
        QCOMPARE(QSettings(copy + QStringLiteral("/version.ini"), QSettings::IniFormat).value(QStringLiteral("Project Version")).toString(),
                 QStringLiteral("0"));
        QVERIFY(!msgs.isEmpty());
        // Action byte 4 in the second argument is the last message sent, after the upload has
        // succeeded.
        QCOMPARE(msgs.last().at(1).toByteArray(), QByteArray(1, '\x04'));
    }

    // Save as local asks for another name when the disk has the name, even
    // if the list does not know it yet, and removes no folder.
    void saveAsLocalAsksForAFreeName()
    {
        QVERIFY(tab->openScene(QStringLiteral("remote_%1").arg(labId)));
        ProjectManagementPage* m = HomePage::runningPage()->managementPage;
        const QString taken = SceneFolder::localSceneDir(QStringLiteral("Lab"));
        // Made without a reload, so the name may still be missing from localNames(). A check of
        // the list alone would not notice that it is taken.
        QVERIFY(QDir().mkpath(taken));
        QFile mine(taken + QStringLiteral("/mine.txt"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("user data");
        mine.close();
        QStringList prompts;
        QTimer typist;
        // on_saveToLocalScene() waits for the panel, so a timer plays the user: it notes the text,
        // types another name if one is asked for, and confirms.
        connect(&typist, &QTimer::timeout, this, [&]() {
            HintMsgPage* panel = m->hintPanel();
            if (!panel->isVisible())
                return;
            prompts << panel->messageLabel()->text();
            if (panel->inputLine()->isVisible())
                panel->inputLine()->setText(QStringLiteral("Lab copy"));
            // The click is queued and the panel hidden first, so the next tick does not take the
            // same panel for a new question. The click arrives once the event loop runs again.
            QMetaObject::invokeMethod(panel->okButton(), "click", Qt::QueuedConnection);
            panel->hide();
        });
        typist.start(10);
        m->on_saveToLocalScene();
        typist.stop();
        // value(0) gives an empty text if no prompt came, so the compare fails instead of reading
        // past the end of the list.
        QCOMPARE(prompts.value(0), QStringLiteral("The scene(Lab) already exists. Please modify the file name."));
        QCOMPARE(m->hintPanel()->messageLabel()->text(), QStringLiteral("Save to local scene successfully."));
        QVERIFY(QFile::exists(taken + QStringLiteral("/mine.txt")));
        // The folder that was there keeps its file and gains nothing from the scene.
        QVERIFY(!QFile::exists(taken + QStringLiteral("/runtime.rcc")));
        const QString made = SceneFolder::localSceneDir(QStringLiteral("Lab copy"));
        QCOMPARE(digest(made + QStringLiteral("/runtime.rcc")), digest(fixture.path() + QStringLiteral("/runtime.rcc")));
        // A local scene made from a cloud copy does not take over the version file.
        QVERIFY(!QFile::exists(made + QStringLiteral("/version.ini")));
        QVERIFY(tab->localNames().contains(QStringLiteral("Lab copy")));
        m->hintPanel()->hide();
        tab->on_exitPage();
        QTRY_VERIFY(!HomePage::runningPage());
    }

    // A remark typed over two lines goes to the service and the version file
    // as one line; a refusal keeps the old one.
    void remarkOfACloudScene()
    {
        QVERIFY(tab->openScene(QStringLiteral("remote_%1").arg(labId)));
        ProjectPage* page = HomePage::runningPage();
        ProjectManagementPage* m = page->managementPage;
        // The folder has to exist for the new remark to be written to its version.ini.
        QVERIFY(QDir().mkpath(m->folder()));
        // Opens the editor, which blocks until it is submitted. The timer polls until the editor
        // exists and is stopped before submitting, so the text is sent once; it may be local
        // because the call does not return before that.
        auto edit = [&](const QString& text) {
            QTimer typist;
            connect(&typist, &QTimer::timeout, this, [&]() {
                auto* editor = qobject_cast<SceneDetailsPage*>(m->detailsPage());
                if (!editor)
                    return;
                typist.stop();
                editor->editor()->setPlainText(text);
                editor->on_btnSubmit_clicked();
            });
            typist.start(10);
            m->on_btnProjectRemarks_clicked();
        };
        edit(QStringLiteral("Night\nshift"));
        // The line break is dropped, not turned into a space, so the two words run together.
        QCOMPARE(tab->currentScene()->remark, QStringLiteral("Nightshift"));
        QCOMPARE(QSettings(m->folder() + QStringLiteral("/version.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("Project Remarks")).toString(),
                 QStringLiteral("Nightshift"));
        QCOMPARE(m->headerRow()->title(), QStringLiteral("Nightshift"));
        // The request is recorded as hex, so the remark is looked up in that form: "Night" alone
        // would be 4e69676874.
        QVERIFY(ok(QStringLiteral("scenerequest 1c24")).contains(QString::fromLatin1(QByteArray("Nightshift").toHex())));

        // Makes the service answer the next remark request with a refusal. List and header then
        // keep the old remark, and a panel tells the user.
        QVERIFY(standin.commandOk(QStringLiteral("scenereply 1c24 22 -")));
        edit(QStringLiteral("Refused"));
        QCOMPARE(tab->currentScene()->remark, QStringLiteral("Nightshift"));
        QVERIFY(m->hintPanel()->isVisible());
        m->hintPanel()->hide();
        tab->on_exitPage();
        QTRY_VERIFY(!HomePage::runningPage());
    }

    // 100 logouts within the window are allowed; the 101st blocks them.
    void logoutCounting()
    {
        // Created before the counting, so that the single change to blocked is caught.
        QSignalSpy status(tab, &HomePage::logoutStatusChange);
        for (int i = 0; i < 100; ++i)
            tab->countLogout();
        QVERIFY(!tab->logoutsBlocked());
        QVERIFY(tab->logoutWindowTimer()->isActive());
        // The 101st logout switches over: the block timer starts, the counting window stops, and
        // the signal is sent once with true.
        tab->countLogout();
        QVERIFY(tab->logoutsBlocked());
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().at(0).toBool(), true);
        QVERIFY(tab->logoutBlockTimer()->isActive());
        QVERIFY(!tab->logoutWindowTimer()->isActive());
        {
            PanelAnswerer answer;
            tab->on_btnLoginInOut_clicked();
            QCOMPARE(answer.texts.size(), 1);
            // Just the start is compared, since the remaining time follows it.
            QVERIFY(answer.texts.first().startsWith(QStringLiteral("The logout operation is too frequent,please try again after ")));
        }
        // The refused click must leave the user signed in.
        QVERIFY(!isLocalMode());
        // The block ends with its timer.
        tab->logoutBlockTimer()->start(0);
        QTRY_VERIFY(!tab->logoutsBlocked());
        QCOMPARE(status.last().at(0).toBool(), false);
    }
};

// Creates the application object, which initTestCase hands to the client's start through qApp, and
// then runs the test functions.
QTEST_MAIN(TstSceneTab)
#include "tst_SceneTab.moc"
