/*
 * Exercises the scene page and its management page on scene folders that the cases write below a
 * temporary HOME. initTestCase() moves HOME before the client's start-up code runs, init() and
 * cleanup() give each case a new parent widget, and the page cases build a ProjectPage on their
 * own SceneInfo. runState is 0 when idle, 2 while starting and 1 while running, and message 27
 * with the byte 3 starts a run. Spies and PanelAnswerer collect the messages and panel texts that
 * the checks compare.
 */
#include "../PanelAnswerer.h"

#include "ClientSession.h"
#include "ContextMenu.h"
#include "Data/SceneInfo.h"
#include "GroupButton.h"
#include "KitUtils.h"
#include "LanPeer.h"
#include "MainWidget.h"
#include "MainWin.h"
#include "NavigationBar.h"
#include "ProgramEntry.h"
#include "ProjectManagementPage.h"
#include "ProjectPage.h"
#include "ProjectWriter.h"
#include "RefusingDisk.h"
#include "ResourceFileCheck.h"
#include "SceneConnectFile.h"
#include "SceneFolder.h"
#include "SystemMutex.h"
#include "TranslationFileWriter.h"
#include "UdpTransferClientDlg.h"
#include "UdpTransferManager.h"
#include "UserSight.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResource>
#include <QTableWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <memory>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {
// One change of a scene's settings file; false when it reports a failure.
using SceneFileChange = std::function<bool(const QString& folder)>;
} // namespace

// Lets QTest carry the function type in a data column; the macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(SceneFileChange)

// The scene page and its management page offscreen, over scene folders in
// a temporary home.
class TstScenePages : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QByteArray oldHome;
    // Parent of the pages. A page on the stack goes before cleanup() and leaves its parent; one
    // made with new whose delete is not reached, after a failed check, is destroyed together with
    // this widget.
    std::unique_ptr<QWidget> tab;

    // Callers wrap this in QVERIFY: on failure it logs the writer's error and returns false,
    // without ending the case. The folder is created first, including missing parents.
    static bool writeScene(const QString& dir)
    {
        QDir().mkpath(dir);
        ProjectWriter writer;
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        QString error;
        const bool ok = writer.write(dir, &error);
        if (!ok)
            qWarning() << error;
        return ok;
    }
    // Every file below the folder with its size, to see nothing changed.
    static QStringList listing(const QString& dir)
    {
        QStringList out;
        QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            out << it.filePath().mid(dir.size()) + QLatin1Char(':') + QString::number(it.fileInfo().size());
        }
        // QDirIterator promises no order, so the lines are sorted before two listings are
        // compared. Names and sizes are covered, changed contents of equal size are not.
        out.sort();
        return out;
    }
    // Describes a local scene with read and write access: kind 0, and access 2 is what the page
    // shows as ReadWrite. Cases for cloud scenes change kind, sceneId and ownerId afterwards.
    static SceneInfo localScene(const QString& name)
    {
        SceneInfo s;
        s.kind = 0;
        s.access = 2;
        s.name = name;
        return s;
    }
    // Presses Run and waits until the page is done starting (running, or
    // back to idle after a refusal).
    static void pressRun(ProjectPage* page)
    {
        USER_CLICK(page->managementPage->runButton());
        // This is satisfied once the start has begun, with runState at 2, so the window may not
        // exist yet and callers wait for it themselves. A timeout returns from this helper, not
        // from the calling case.
        QTRY_VERIFY_WITH_TIMEOUT(page->runState == 2 || page->runtimeWindow(), 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        oldHome = qgetenv("HOME");
        // Set before start-up and before a case asks for a scene folder, so that paths derived
        // from HOME lie inside the temporary directory and not in the real home.
        qputenv("HOME", home.path().toUtf8());
        // The client's own start, which leaves the item types registered.
        ProgramEntry::finishStartUp(*qApp);
        // Both prompts log instead of opening a box, as nobody is there to close one.
        MainWin::Prompts p;
        p.warning = [](QWidget*, const QString&, const QString& text) { qWarning() << text; };
        p.critical = [](const QString&, const QString& text) { qWarning() << text; };
        MainWin::setPrompts(p);
        enterLocalMode();
        // Ownership is decided against this id: cases use ownerId 77 for the user's own scenes and
        // 88 for shared ones. The name turns up in lower case in the cloud start-up key.
        setCurrentUserId(77);
        setCurrentUserName(QStringLiteral("Alice"));
    }

    void init() { tab.reset(new QWidget); tab->resize(400, 640); }

    void cleanup()
    {
        // The running page is held statically and would outlast the widget tree, so it is cleared
        // before the parent widget goes.
        ProjectPage::setRunningPage(nullptr);
        tab.reset();
        // Objects given to deleteLater() normally wait for an event loop; delivering the events
        // here keeps them from reaching into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase() { qputenv("HOME", oldHome); }

    void elideFirstLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Twelve characters fit; a thirteenth or a second line is replaced by dots. With a leading
        // feed the first line is empty, so nothing but the dots remains.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("12 characters") << QStringLiteral("abcdefghijkl") << QStringLiteral("abcdefghijkl");
        QTest::newRow("13 characters") << QStringLiteral("abcdefghijklm") << QStringLiteral("abcdefghijkl...");
        QTest::newRow("two lines") << QStringLiteral("ab\ncd") << QStringLiteral("ab...");
        QTest::newRow("leading feed") << QStringLiteral("\nab") << QStringLiteral("...");
        QTest::newRow("Chinese") << QStringLiteral("一二三四五六七八九十一二三") << QStringLiteral("一二三四五六七八九十一二...");
    }

    void elideFirstLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ProjectManagementPage::elideFirstLine(text), shown);
    }

    // The five kinds of scene: rows, texts, Delete and the menu.
    // "Send Scene Files" sends the local scene to a LAN receiver from a
    // modal dialog, and says so when the sending port is taken.
    void sendSceneFiles()
    {
        // Separate loopback addresses let sender and receiver sit on one machine as two hosts.
        const QHostAddress sender(QStringLiteral("127.0.0.151"));
        const QHostAddress receiver(QStringLiteral("127.0.0.152"));
        const QString folder = SceneFolder::localSceneDir(QStringLiteral("Sender"));
        QVERIFY(writeScene(folder));
        // Captured by reference in the factory below, so the port assigned further down takes
        // effect for the next dialog.
        quint16 bindPort = 0;
        ProjectManagementPage::setLanSender([&](const QString& dir, QWidget* parent) {
            auto* dlg = new UdpTransferClientDlg(dir, parent, sender, receiver, bindPort);
            QNetworkAddressEntry e;
            e.setIp(sender);
            // A prefix of 8 bits covers the whole loopback range, so both test addresses count as
            // one network.
            e.setPrefixLength(8);
            dlg->setLocalAddressEntries({e});
            dlg->setPacing(0);
            return dlg;
        });
        SceneInfo scene = localScene(QStringLiteral("Sender"));
        ProjectPage page(tab.get(), &scene);
        ProjectManagementPage* m = page.managementPage;
        QVERIFY(m);
        tab->show();
        UdpTransferManager manager(nullptr, receiver);
        QCOMPARE(manager.serverPort(), LanTransfer::ReceiverPort);
        QSignalSpy finished(&manager, &UdpTransferManager::signal_downloadFinish);
        bool sent = false;
        // The menu click below blocks in the modal dialog's own loop, so the steps are queued
        // first and run inside it. A failed check merely leaves the lambda, hence the sent flag
        // tested afterwards.
        QTimer::singleShot(0, this, [&] {
            QPointer<UdpTransferClientDlg> dlg = m->lanSendDialog();
            // A failed step still ends the modal run.
            struct Closer {
                QPointer<UdpTransferClientDlg>& d;
                // Runs on normal exit as well, and that ends the modal loop and lets the menu
                // click return. The QPointer covers a dialog that is already gone.
                ~Closer() { if (d) d->reject(); }
            } closer{dlg};
            QVERIFY(dlg && dlg->isModal() && dlg->isVisible());
            QCOMPARE(dlg->parent(), m);
            USER_CLICK(dlg->searchButton());
            QTRY_COMPARE_WITH_TIMEOUT(dlg->deviceTable()->rowCount(), 1, 10000);
            dlg->deviceTable()->selectRow(0);
            QSignalSpy idle(dlg.data(), &UdpTransferClientDlg::transferIdle);
            USER_CLICK(dlg->sendButton());
            QTRY_COMPARE_WITH_TIMEOUT(idle.count(), 1, 20000);
            sent = true;
        });
        m->on_contexMenu_clicked(ProjectManagementPage::MenuSendFiles);
        QVERIFY(sent);
        QVERIFY(!m->lanSendDialog());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        // Sender and receiver share one HOME, where "Sender" is already taken, so the received
        // copy gets "(1)" appended. Comparing the three files byte for byte shows that nothing was
        // lost on the way.
        const QString arrived = SceneFolder::localSceneDir(QStringLiteral("Sender(1)"));
        for (const QString& f : {QStringLiteral("runtime.ini"), QStringLiteral("runtime.rcc"), QStringLiteral("runtime.db")}) {
            QFile a(folder + QLatin1Char('/') + f), b(arrived + QLatin1Char('/') + f);
            QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(f));
            QCOMPARE(b.readAll(), a.readAll());
        }

        // The sending port taken: the message, and the dialog waits for
        // the next use.
        LanPeer holder(sender, 0);
        // The holder occupies a port on the sender's address; putting its number in bindPort makes
        // the next dialog collide with it.
        QVERIFY(holder.bound);
        bindPort = holder.socket.localPort();
        {
            PanelAnswerer answer;
            m->on_btnTransferScene_clicked();
            QTRY_COMPARE(answer.texts,
                         QStringList{"The port is in use. Please do not start multiple local transfer at the same time."});
        }
        QPointer<UdpTransferClientDlg> kept = m->lanSendDialog();
        QVERIFY(kept && !kept->isVisible());
        // After a collision the dialog stays as a hidden object; the next click gets rid of it.
        m->on_btnTransferScene_clicked();
        QVERIFY(!kept);
        // The factory refers to locals of this case and must not stay installed after it.
        ProjectManagementPage::resetLanSender();
    }

    void managementPageKinds_data()
    {
        QTest::addColumn<quint8>("kind");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("byRemote");
        QTest::addColumn<quint8>("access");
        QTest::addColumn<QString>("ownerName");
        QTest::addColumn<QStringList>("rights");  // permission, owner, status ("-" hidden)
        QTest::addColumn<bool>("alarmRow");
        QTest::addColumn<bool>("deleteShown");
        QTest::addColumn<QList<int>>("menu");
        QTest::addColumn<QString>("run");
        // The menu ids are compared in this order. Delete appears for a local or an own cloud
        // scene, the alarm row for own cloud scenes alone, and remote programming changes the run
        // text and shortens the menu.
        QTest::newRow("local") << quint8(0) << false << false << quint8(2) << QString()
                               << QStringList{"ReadWrite", "Local", "-"} << false << true
                               << QList<int>{0, 2, 4, 6, 10} << QStringLiteral("Run");
        QTest::newRow("own cloud") << quint8(1) << true << false << quint8(2) << QStringLiteral("alice")
                                   << QStringList{"ReadWrite", "alice", "Unknown"} << true << true
                                   << QList<int>{0, 2, 4, 5, 9} << QStringLiteral("Run");
        // For a cloud scene with no owner name the owner row falls back to "Unknown".
        QTest::newRow("own cloud by remote programming")
            << quint8(1) << true << true << quint8(2) << QString() << QStringList{"ReadWrite", "Unknown", "Unknown"}
            << true << true << QList<int>{0, 2, 5} << QStringLiteral("Start remote programming");
        QTest::newRow("shared read only") << quint8(1) << false << false << quint8(1) << QStringLiteral("bob")
                                          << QStringList{"ReadOnly", "bob", "Be shared"} << false << false
                                          << QList<int>{0, 9} << QStringLiteral("Run");
        QTest::newRow("shared by remote programming")
            << quint8(1) << false << true << quint8(2) << QStringLiteral("bob") << QStringList{"ReadWrite", "bob", "Be shared"}
            << false << false << QList<int>{0} << QStringLiteral("Start remote programming");
    }

    void managementPageKinds()
    {
        QFETCH(quint8, kind);
        QFETCH(bool, own);
        QFETCH(bool, byRemote);
        QFETCH(quint8, access);
        QFETCH(QString, ownerName);
        QFETCH(QStringList, rights);
        QFETCH(bool, alarmRow);
        QFETCH(bool, deleteShown);
        QFETCH(QList<int>, menu);
        QFETCH(QString, run);
        SceneInfo scene;
        scene.kind = kind;
        scene.createdByRemote = byRemote;
        scene.access = access;
        scene.sceneId = kind ? 31 : 0;
        scene.name = QStringLiteral("Line");
        scene.remark = QStringLiteral("Packing line north");
        scene.ownerId = own ? 77 : 88;
        scene.ownerName = ownerName;
        ProjectPage page(tab.get(), &scene);
        ProjectManagementPage* m = page.managementPage;
        QVERIFY(m);
        // isVisible() needs the ancestors to be shown too, so the parent comes up before the page
        // is checked.
        tab->show();
        page.show();
        QVERIFY(m->isVisible());
        QCOMPARE(m->titleBar()->title(), QStringLiteral("Scene Management"));
        // The remark serves as the title, cut after its first 12 characters, "Packing line"; the
        // scene's name appears in the description.
        QCOMPARE(page.titleBar()->title(), QStringLiteral("Packing line..."));
        QCOMPARE(m->headerRow()->title(), QStringLiteral("Packing line..."));
        QCOMPARE(m->headerRow()->description(), QStringLiteral("File: Line"));
        QCOMPARE(m->permissionsRow()->rightTextLabel()->text(), rights.at(0));
        QCOMPARE(m->ownerRow()->rightTextLabel()->text(), rights.at(1));
        QCOMPARE(m->statusRow()->isVisible(), rights.at(2) != QLatin1String("-"));
        if (m->statusRow()->isVisible())
            QCOMPARE(m->statusRow()->rightTextLabel()->text(), rights.at(2));
        QCOMPARE(m->alarmMonitorRow()->isVisible(), alarmRow);
        QCOMPARE(m->deleteButton()->isVisible(), deleteShown);
        QCOMPARE(m->runButton()->text(), run);
        QCOMPARE(m->menuIds(), menu);
        // Ids missing from the data row are checked too: id 3 appears in none of them, so its
        // button must not exist for these scenes.
        for (int id : {0, 2, 3, 4, 5, 6, 9, 10})
            QCOMPARE(bool(m->contextMenu()->button(id)), menu.contains(id));
        QVERIFY(!m->contextMenu()->isVisible());
        emit m->titleBar()->rightClicked();
        QVERIFY(m->contextMenu()->isVisible());
    }

    // The page looks like the client's others: a back arrow a user sees,
    // Run as a blue button (grey while disabled), Delete red.
    void managementPageControls()
    {
        SceneInfo scene = localScene(QStringLiteral("Line"));
        ProjectPage page(tab.get(), &scene);
        ProjectManagementPage* m = page.managementPage;
        QVERIFY(m);
        tab->show();
        page.show();
        QPushButton* back = m->titleBar()->leftButton();
        QVERIFY_USER_SEES(back);
        QVERIFY(!back->icon().isNull());
        // Samples a pixel halfway across and 3 below the top edge, clear of the text, to get the
        // background colour.
        auto middle = [](QWidget* w) { return QColor(w->grab().toImage().pixel(w->width() / 2, 3)); };
        QVERIFY_USER_SEES(m->runButton());
        QVERIFY_USER_SEES(m->deleteButton());
        QCOMPARE(middle(m->runButton()), QColor(0x00, 0x90, 0xff));
        QCOMPARE(middle(m->deleteButton()), QColor(236, 80, 80));
        m->setRunEnabled(false);
        QCOMPARE(middle(m->runButton()), QColor(0xa0, 0xa0, 0xa0));
        m->setRunEnabled(true);
    }

    // Run a written scene from the Run button, full screen; closing the
    // host brings the management page back.
    void runAndStopLocalScene()
    {
        QVERIFY(writeScene(SceneFolder::localSceneDir(QStringLiteral("Fixture"))));
        SceneInfo scene = localScene(QStringLiteral("Fixture"));
        auto* page = new ProjectPage(tab.get(), &scene);
        ProjectPage::setRunningPage(page);
        // Attached before the page is shown and started, so that the message hiding the tab bar is
        // recorded.
        QSignalSpy msgs(page, &ProjectPage::sendLocalMsg);
        tab->show();
        page->show();
        QCOMPARE(page->sceneLocation, quint8(2));
        QCOMPARE(page->relativeScenePath, QStringLiteral("Local/Fixture"));
        pressRun(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->runtimeWindow(), 10000);
        QCOMPARE(page->runState, 1);
        QVERIFY(page->host()->isFullScreen());
        QCOMPARE(page->host()->windowTitle(), QStringLiteral("Runtime"));
        QVERIFY(page->runtimeWindow()->holdsInUseLock());
        QVERIFY(!page->managementPage->isVisible());
        QVERIFY(page->managementPage->runButton()->isEnabled());
        QVERIFY(page->statusTimer()->isActive());
        // The tab bar was hidden for the run.
        bool hidden = false;
        // Other messages may be recorded too, so the list is searched for id 4 instead of checking
        // one position.
        for (const QList<QVariant>& m : msgs)
            hidden = hidden || m.at(0).toInt() == 4;
        QVERIFY(hidden);
        // Another process sees the scene in use: deleting it is refused.
        {
            // A second SystemMutex on the same path plays the other process; lock(0) has to fail
            // while the runtime holds it.
            SystemMutex probe(page->sceneFolder() + QStringLiteral("/runtime.rcc"));
            QVERIFY(!probe.lock(0));
        }

        page->host()->close();
        QTRY_VERIFY(!page->runtimeWindow());
        QCOMPARE(page->runState, 0);
        QVERIFY(page->managementPage->isVisible());
        QVERIFY(!ResourceFileCheck::isRegistered(page->sceneFolder() + QStringLiteral("/runtime.rcc")));
        // Polled with a new probe each time, since the lock may be let go slightly later than the
        // window disappears.
        QTRY_VERIFY([&] {
            SystemMutex probe(page->sceneFolder() + QStringLiteral("/runtime.rcc"));
            return probe.lock(0);
        }());
        delete page;
    }

    // The scene starts in a language whose translations name themselves
    // as a file to load as well (41 bytes): Run shows the scene and names
    // the file in the scene's message, without loading it.
    void runWithTranslationsNamingThemselves()
    {
        const QString dir = SceneFolder::localSceneDir(QStringLiteral("Selfname"));
        QDir().mkpath(dir);
        ProjectWriter writer;
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        // The language and the resource below share one name, so starting in this language leads
        // to images/Selfname.qm, whose dependency block names that same file again. Its 41 bytes
        // are 16 of magic, 1 of block tag, 4 of block length, and 20 for the name: 4 for its
        // length and 8 characters of 2 bytes.
        writer.language = QStringLiteral("Selfname");
        writer.resources.insert(QStringLiteral("images/Selfname.qm"),
                                TranslationFileWriter::magic()
                                    + TranslationFileWriter::block(
                                        TranslationFileWriter::Dependencies,
                                        TranslationFileWriter::dependencies({QStringLiteral("Selfname")})));
        QString error;
        QVERIFY2(writer.write(dir, &error), qPrintable(error));
        // Declared ahead of the guard, so it is destroyed after the guard has removed the prompt
        // that writes to it.
        QStringList told;
        MainWin::Prompts p = MainWin::currentPrompts();
        const MainWin::Prompts before = p;
        p.warning = [&told](QWidget*, const QString&, const QString& text) { told << text; };
        MainWin::setPrompts(p);
        // Put back however the case ends: the prompt writes into this frame.
        const auto restore = qScopeGuard([before] { MainWin::setPrompts(before); });
        SceneInfo scene = localScene(QStringLiteral("Selfname"));
        auto* page = new ProjectPage(tab.get(), &scene);
        ProjectPage::setRunningPage(page);
        tab->show();
        page->show();
        pressRun(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->runtimeWindow(), 10000);
        QCOMPARE(page->runState, 1);
        QTRY_COMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QLatin1String("images/Selfname.qm")), qPrintable(told.first()));
        page->host()->close();
        QTRY_VERIFY(!page->runtimeWindow());
        delete page;
    }

    // Scenes that cannot run, and names that would reach outside their
    // folder: the page says the scene is broken and leaves; nothing runs
    // and nothing on the disk changes.
    void refusedScenes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byRemote");
        // Names the file to remove after the scene was written whole; a leading "*" means the file
        // is overwritten with unusable bytes instead. When empty, the refusal has to come from the
        // name or the flag.
        QTest::addColumn<QString>("missing");
        QTest::newRow("../../x") << QStringLiteral("../../x") << false << QString();
        QTest::newRow("a/b") << QStringLiteral("a/b") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        // A whole scene of this name lies on the disk, so the combination of kind 0 and remote
        // programming alone is what gets it refused.
        QTest::newRow("kind 0 by remote programming") << QStringLiteral("Whole") << true << QString();
        QTest::newRow("no runtime.ini") << QStringLiteral("NoIni") << false << QStringLiteral("runtime.ini");
        QTest::newRow("no runtime.rcc") << QStringLiteral("NoRcc") << false << QStringLiteral("runtime.rcc");
        QTest::newRow("no runtime.db") << QStringLiteral("NoDb") << false << QStringLiteral("runtime.db");
        QTest::newRow("damaged runtime.rcc") << QStringLiteral("BadRcc") << false << QStringLiteral("*runtime.rcc");
    }

    void refusedScenes()
    {
        QFETCH(QString, name);
        QFETCH(bool, byRemote);
        QFETCH(QString, missing);
        // Whole scenes where a name would lead if it were taken as a path.
        QVERIFY(writeScene(home.path() + QStringLiteral("/Documents/x")));
        // Joined to the local folder, "a/b" would reach this intact scene, so a page that took the
        // name as a path would find something to run.
        QVERIFY(writeScene(SceneFolder::projectsDir() + QStringLiteral("Local/a/b")));
        QVERIFY(writeScene(SceneFolder::projectsDir() + QStringLiteral("Local/Whole")));
        if (!missing.isEmpty()) {
            const QString dir = SceneFolder::localSceneDir(name);
            QVERIFY(writeScene(dir));
            if (missing.startsWith(QLatin1Char('*'))) {
                QFile f(dir + QLatin1Char('/') + missing.mid(1));
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("not a resource file");
            } else {
                QVERIFY(QFile::remove(dir + QLatin1Char('/') + missing));
            }
        }
        // Taken after the preparations and before the page exists, so changes made while the page
        // is built are caught as well.
        const QStringList before = listing(home.path());
        SceneInfo scene = localScene(name);
        scene.createdByRemote = byRemote;
        auto* page = new ProjectPage(tab.get(), &scene);
        ProjectPage::setRunningPage(page);
        tab->show();
        page->show();
        QSignalSpy msgs(page, &ProjectPage::sendLocalMsg);
        PanelAnswerer answerer;
        if (!page->relativeScenePath.isEmpty() && missing.isEmpty())
            QFAIL("a refused name got a folder");
        // The start itself, as the Run button hands it over.
        page->runState = 2;
        // State 2 is set by hand because the button is bypassed; byte 3 asks for the start. The
        // PanelAnswerer already exists by then, so it can record and answer the panel.
        page->processLocalMsg(27, QByteArray(1, '\x03'));
        QTRY_COMPARE(answerer.texts, QStringList{QStringLiteral("This scene file has been destroyed. Please try again")});
        QVERIFY(!page->runtimeWindow());
        QVERIFY(!page->host());
        QCOMPARE(page->runState, 0);
        QList<QByteArray> bodies;
        for (const QList<QVariant>& m : msgs)
            if (m.at(0).toInt() == 27)
                bodies << m.at(1).toByteArray();
        // Precisely one message 27, with byte 4, must come out; the filter ignores other ids.
        QCOMPARE(bodies, QList<QByteArray>{QByteArray(1, '\x04')});
        QCOMPARE(listing(home.path()), before);
        // Delete offers nothing to remove either.
        msgs.clear();
        if (page->managementPage) {
            page->managementPage->on_btnDeleteProject_clicked();
            // Rows with a missing or damaged file still have a valid folder, so Delete may send
            // its message there; the refused names and the remote flag must send none.
            for (const QList<QVariant>& m : msgs)
                QVERIFY(m.at(0).toInt() != 27 || missing.size() > 0);
        }
        delete page;
        // Checked again because destroying the page could touch the disk too.
        QCOMPARE(listing(home.path()), before);
    }

    // A stop requested while the start is under way waits for it.
    void stopDuringStartWaits()
    {
        QVERIFY(writeScene(SceneFolder::localSceneDir(QStringLiteral("Fixture"))));
        SceneInfo scene = localScene(QStringLiteral("Fixture"));
        auto* page = new ProjectPage(tab.get(), &scene);
        ProjectPage::setRunningPage(page);
        tab->show();
        page->show();
        page->runState = 2;
        // The stop request arrives in state 2 and leaves the state alone; it takes effect after
        // the runtime has come up.
        page->on_slotManagePage();
        QCOMPARE(page->runState, 2);
        // The runtime may live for a single timer tick before the delayed
        // stop takes it down, so it is looked for on every pass of the loop.
        bool runtimeSeen = false;
        QTimer watch;
        // Interval 0 fires on each pass of the event loop. The lambda uses page, so the timer is
        // stopped before the page is deleted.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&] { runtimeSeen = runtimeSeen || page->runtimeWindow(); });
        watch.start();
        page->processLocalMsg(27, QByteArray(1, '\x03'));
        QTRY_VERIFY_WITH_TIMEOUT(runtimeSeen, 10000);
        // The delayed stop then takes the runtime down again.
        QTRY_VERIFY(!page->runtimeWindow());
        watch.stop();
        QCOMPARE(page->runState, 0);
        QVERIFY(page->managementPage->isVisible());
        delete page;
    }

    // Connection status texts and the title they cycle through.
    void connectionStatusTexts()
    {
        SceneInfo scene = localScene(QStringLiteral("Line"));
        ProjectPage page(tab.get(), &scene);
        const QString ok1 = QStringLiteral("Connect successfully: PLC_1, Station 1.");
        const QString fail1 = QStringLiteral("Connect failed: PLC_1, Station 1.");
        const QString ok2 = QStringLiteral("Connect successfully: PLC_2, Station 1.");
        // With no texts collected, the tick shows the scene's name.
        page.on_showConnectStatusTimeOut();
        QCOMPARE(page.titleBar()->title(), QStringLiteral("Line"));
        page.on_showConnectStatus(ok1, QStringLiteral("PLC_1"), 1);
        // A text already in the list is not added twice, so the three calls leave two entries. The
        // ticks then walk through them in order of arrival.
        page.on_showConnectStatus(ok1, QStringLiteral("PLC_1"), 1);
        page.on_showConnectStatus(ok2, QStringLiteral("PLC_2"), 1);
        QCOMPARE(page.connectStatusTexts(), (QStringList{ok1, ok2}));
        page.on_showConnectStatusTimeOut();
        QCOMPARE(page.titleBar()->title(), ok1);
        page.on_showConnectStatusTimeOut();
        QCOMPARE(page.titleBar()->title(), ok2);
        page.on_showConnectStatus(QStringLiteral("Connect successfully: PLC_2, Station 1."), QStringLiteral("PLC_2"), 1);
        QCOMPARE(page.connectStatusTexts(), (QStringList{ok1, ok2}));

        // The connection states the PLC links report.
        QCOMPARE(page.connectionState(3), 0);
        // The high byte is the link and the low byte its state: 0x0302 sets link 3 to 2, and
        // 0x0105 sets link 1 to 5. An unreported link reads as 0.
        page.slot_deviceStateChanged(0x0302);
        page.slot_deviceStateChanged(0x0105);
        QCOMPARE(page.connectionState(3), 2);
        QCOMPARE(page.connectionState(1), 5);
        Q_UNUSED(fail1);
    }

    void autoRunSettings_data()
    {
        QTest::addColumn<quint8>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("on");
        QTest::addColumn<QVariant>("off");
        // Local scenes are remembered by name and cloud scenes by id, so off reads back as an
        // empty text for one and as 0 for the other.
        QTest::newRow("local") << quint8(0) << QStringLiteral("start up project local") << QVariant(QStringLiteral("Line"))
                               << QVariant(QString());
        QTest::newRow("cloud") << quint8(1) << QStringLiteral("start up project remote alice")
                               << QVariant(quint64(31)) << QVariant(quint64(0));
    }

    void autoRunSettings()
    {
        QFETCH(quint8, kind);
        QFETCH(QString, key);
        QFETCH(QVariant, on);
        QFETCH(QVariant, off);
        SceneInfo scene = localScene(QStringLiteral("Line"));
        scene.kind = kind;
        scene.sceneId = kind ? 31 : 0;
        scene.ownerId = 77;
        ProjectPage page(tab.get(), &scene);
        tab->show();
        page.show();
        USER_CLICK(page.managementPage->autoRunRow()->switchButton);
        QCOMPARE(scene.autoRun, quint8(1));
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        // Compared as text, because a settings file may give a number back as a string: the id 31
        // reads as "31".
        QCOMPARE(settings.value(key).toString(), on.toString());
        page.managementPage->on_autoRunChanged(false);
        // Brings in what the page wrote through its own settings object before the value is read
        // again.
        settings.sync();
        QCOMPARE(settings.value(key).toString(), off.toString());
        QCOMPARE(scene.autoRun, quint8(0));
    }

    // The switch on a disk that refuses the settings: the scene does not
    // start by itself next time, so the switch stays off and says why.
    void autoRunRefused()
    {
        REFUSING_DISK_OR_SKIP();
        SceneInfo scene = localScene(QStringLiteral("Line"));
        ProjectPage page(tab.get(), &scene);
        tab->show();
        page.show();
        // Asking QSettings for its file name makes the mount cover the folder where these settings
        // are really kept.
        const QString config = QFileInfo(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).fileName()).absolutePath();
        RefusingDisk::Mount tiny(config, 64 * 1024);
        QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
        // The mount is filled before the click, so the save has no room; record and switch must
        // both end up off, or they would disagree with the file.
        QVERIFY(RefusingDisk::fillUp(config));
        GroupButton* row = page.managementPage->autoRunRow();
        USER_CLICK(row->switchButton);
        QCOMPARE(scene.autoRun, quint8(0));
        QVERIFY(!row->switchButton->isChecked());
        QVERIFY(page.managementPage->hintPanel()->isVisible());
        QCOMPARE(page.managementPage->hintPanel()->messageLabel()->text(),
                 QStringLiteral("The operation failed, please retry."));
        page.managementPage->hintPanel()->hide();
    }

    // A scene's own settings files on a disk that refuses the bytes: the
    // change is reported failed and the file stays as it was.
    void refusedSceneFileWrites_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<SceneFileChange>("change");
        using Change = SceneFileChange;
        // The changes report success differently: the two static functions return 1, while the
        // SceneConnectFile results are passed on as they are. The lambdas give a bool in both
        // cases, true for success.
        QTest::newRow("remark") << QStringLiteral("version.ini") << Change([](const QString& folder) {
            return ProjectManagementPage::setSceneRemarks(false, 0, folder, QStringLiteral("new remark")) == 1;
        });
        QTest::newRow("description") << QStringLiteral("version.ini") << Change([](const QString& folder) {
            return ProjectManagementPage::setSceneDescription(false, 0, folder, QStringLiteral("2"),
                                                              QStringLiteral("new description")) == 1;
        });
        QTest::newRow("cloud device") << QStringLiteral("connect.ini") << Change([](const QString& folder) {
            return SceneConnectFile(folder).setCloudDevice(QStringLiteral("192.168.125.1:3636"), 4711);
        });
        QTest::newRow("LAN device") << QStringLiteral("connect.ini") << Change([](const QString& folder) {
            return SceneConnectFile(folder).setLanDevice(QStringLiteral("192.168.125.1:3636"),
                                                         QStringLiteral("10.0.0.9:502"), QStringLiteral("Press"));
        });
    }

    void refusedSceneFileWrites()
    {
        QFETCH(QString, file);
        QFETCH(SceneFileChange, change);
        REFUSING_DISK_OR_SKIP();
        const QString folder = home.filePath(QStringLiteral("refused-scene"));
        RefusingDisk::Mount tiny(folder, 64 * 1024);
        QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
        // One text serves both version.ini and connect.ini. In the INI format of QSettings %20
        // stands for a space, so the first key reads as "Project Remarks".
        const QByteArray before = "[General]\nProject%20Remarks=old\nconnect%20count=1\nConnect%200=192.168.125.1:3636\n";
        {
            // Leaving the block closes the file and so flushes it before the disk is filled.
            QFile f(QDir(folder).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
        }
        auto readBack = [&]() {
            // Qt can serve values from its in-process copy of an INI file, so this view is checked
            // apart from the raw bytes: a change that failed to reach the disk must not show up
            // here either.
            QSettings ini(QDir(folder).filePath(file), QSettings::IniFormat);
            QStringList out;
            for (const QString& key : ini.allKeys())
                out << key + QLatin1Char('=') + ini.value(key).toString();
            return out;
        };
        const QStringList shown = readBack();
        QVERIFY(RefusingDisk::fillUp(folder));
        QVERIFY(!change(folder));
        QCOMPARE(RefusingDisk::contents(QDir(folder).filePath(file)), before);
        // What the client reads later is what the file holds.
        QCOMPARE(readBack(), shown);
        // With room again the same change is taken.
        QVERIFY(RefusingDisk::makeRoom(folder));
        // Success with room available shows that the refusal came from the full disk and not from
        // the change itself.
        QVERIFY(change(folder));
        QVERIFY(RefusingDisk::contents(QDir(folder).filePath(file)) != before);
    }

    // Delete: a local scene in use elsewhere is refused; an own cloud scene
    // asks with the server box ticked; Cancel sends nothing.
    void deletion()
    {
        QVERIFY(writeScene(SceneFolder::localSceneDir(QStringLiteral("Held"))));
        SceneInfo local = localScene(QStringLiteral("Held"));
        ProjectPage page(tab.get(), &local);
        tab->show();
        page.show();
        QSignalSpy msgs(page.managementPage, &ProjectManagementPage::sendLocalMsg);
        {
            // Holds the lock as another application would; leaving the block frees it, so the
            // later deletions get as far as the question.
            SystemMutex other(page.sceneFolder() + QStringLiteral("/runtime.rcc"));
            QVERIFY(other.lock(0));
            page.managementPage->on_btnDeleteProject_clicked();
            QVERIFY(page.managementPage->hintPanel()->isVisible());
            QCOMPARE(page.managementPage->hintPanel()->messageLabel()->text(),
                     QStringLiteral("This scene can not be deleted, because it is opened by another application."));
            page.managementPage->hintPanel()->hide();
        }
        QCOMPARE(msgs.size(), 0);
        {
            PanelAnswerer cancel(false);
            page.managementPage->on_btnDeleteProject_clicked();
            QCOMPARE(cancel.texts, QStringList{QStringLiteral("Delete this scene?")});
        }
        QCOMPARE(msgs.size(), 0);
        {
            PanelAnswerer yes(true);
            page.managementPage->on_btnDeleteProject_clicked();
        }
        QCOMPARE(msgs.size(), 1);
        // Byte 1 goes out for a local scene and byte 2, further down, for an own cloud scene.
        QCOMPARE(msgs.first().at(1).toByteArray(), QByteArray(1, '\x01'));

        SceneInfo cloud = localScene(QStringLiteral("Line"));
        cloud.kind = 1;
        cloud.sceneId = 31;
        cloud.ownerId = 77;
        ProjectPage cloudPage(tab.get(), &cloud);
        QSignalSpy cloudMsgs(cloudPage.managementPage, &ProjectManagementPage::sendLocalMsg);
        {
            PanelAnswerer yes(true);
            cloudPage.managementPage->on_btnDeleteProject_clicked();
            QCOMPARE(yes.texts, QStringList{QStringLiteral("Delete this scene?")});
        }
        QCOMPARE(cloudMsgs.size(), 1);
        QCOMPARE(cloudMsgs.first().at(1).toByteArray(), QByteArray(1, '\x02'));
        // The same record becomes another user's scene, since the current id is 77. The panel then
        // reports the missing right, and even a yes sends nothing.
        cloud.ownerId = 88;
        ProjectPage shared(tab.get(), &cloud);
        QSignalSpy sharedMsgs(shared.managementPage, &ProjectManagementPage::sendLocalMsg);
        {
            PanelAnswerer yes(true);
            shared.managementPage->on_btnDeleteProject_clicked();
            QCOMPARE(yes.texts, QStringList{QStringLiteral("There is no permission to delete the scene.")});
        }
        QCOMPARE(sharedMsgs.size(), 0);
    }
};

QTEST_MAIN(TstScenePages)
#include "tst_ScenePages.moc"
