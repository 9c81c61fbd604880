/*
 * Drives AddProjectPage through both ways a scene can arrive: picked on disk through a chooser
 * that the tests answer, or received from a sending dialog over loopback. sourceFolder builds a
 * scene folder, the test puts its project file in chosen, and the page's click handler then does
 * the work while PanelAnswerer or a timer deals with the hint panel. Results are read back from
 * the local scenes folder, the sendLocalMsg signal and the stored settings. The home folder is
 * shared by all tests in the class, so scenes added by one test are still there in the next, and
 * names or counts have to allow for that.
 */
#include "../PanelAnswerer.h"

#include "AddProjectPage.h"
#include "GroupButton.h"
#include "LanTransferProtocol.h"
#include "UdpTransferClientDlg.h"
#include "UdpTransferManager.h"
#include "UserSight.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "RefusingDisk.h"
#include "SceneFolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

REFUSING_DISK_ISOLATE_AT_LOAD();

// Adding a compiled scene from disk, through a chooser the test answers.
class TstAddProjectPage : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Source folders are built here, apart from the home folder, so a copied scene can be told
    // from its source by path alone.
    QTemporaryDir disk;
    QByteArray oldHome;
    // The answer the chooser gives; empty stands for a cancelled choice.
    QString chosen;
    // The start folder the page handed to the chooser on its latest call.
    QString askedDir;

    // A compiled scene's folder on disk with some of its files.
    QString sourceFolder(const QString& name, const QStringList& files = {"runtime.ini", "runtime.rcc", "runtime.db"})
    {
        // Each file's text names the file and its folder, such as "runtime.db of Half", so a test
        // can tell which source a copied file came from.
        const QString dir = disk.path() + QLatin1Char('/') + name;
        QDir().mkpath(dir);
        for (const QString& f : files) {
            QFile file(dir + QLatin1Char('/') + f);
            file.open(QIODevice::WriteOnly);
            file.write(f.toUtf8() + " of " + name.toUtf8());
        }
        // Opening for writing is enough to create the empty project file. It is what the chooser
        // returns; the scene's folder is derived from its path.
        QFile project(dir + QStringLiteral("/x.hmidb"));
        project.open(QIODevice::WriteOnly);
        return dir;
    }

private slots:
    // HOME is switched before init() and the test slots first open the settings, so they work on
    // the temporary home and not on the user's own.
    void initTestCase()
    {
        QVERIFY(home.isValid() && disk.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        AddProjectPage::setChooser([this](QWidget*, const QString&, const QString& dir, const QString& filter) {
            askedDir = dir;
            // A request with another filter gets an empty answer, the same as a cancel, so a
            // changed filter makes the adding tests fail instead of passing unnoticed.
            return filter == QLatin1String("scene file(*.hmidb)") ? chosen : QString();
        });
    }

    void cleanupTestCase()
    {
        // The chooser captures this object, so it must not stay installed after the tests.
        AddProjectPage::resetChooser();
        qputenv("HOME", oldHome);
    }

    // Runs before every test and every data row. A successful addition stores its folder, which
    // would otherwise decide where the next row's chooser opens.
    void init() { QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("adding path")); }

    // The chooser opens in the documents folder, or in the folder chosen
    // last while it still is one: never in the current folder, which is the
    // program's (/usr/bin for an installed client).
    void chooserStartFolder_data()
    {
        QTest::addColumn<QString>("remembered"); // "disk": the test's disk folder; "gone": one removed since
        QTest::addColumn<bool>("inDocuments");
        QTest::newRow("first choice") << QString() << true;
        QTest::newRow("last folder") << QStringLiteral("disk") << false;
        QTest::newRow("last folder removed") << QStringLiteral("gone") << true;
        QTest::newRow("relative") << QStringLiteral("relative") << true;
    }

    // Each row stores a remembered folder, lets the page ask, and looks only at the start folder
    // it asked for.
    void chooserStartFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, inDocuments);
        QTemporaryDir programFolder;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(programFolder.path()));
        // The folder "relative" really exists below the current one. A page that only checked for
        // existence would accept it, so this row shows that a relative path is turned down even
        // when it resolves.
        QDir(programFolder.path()).mkpath(QStringLiteral("relative"));
        QString stored;
        if (remembered == QLatin1String("disk"))
            stored = disk.path();
        else if (remembered == QLatin1String("gone"))
            stored = disk.path() + QStringLiteral("/gone");
        else if (remembered == QLatin1String("relative"))
            stored = QStringLiteral("relative");
        // For the first choice nothing is written, so the key is missing altogether, which is not
        // the same as holding an empty text.
        if (!stored.isEmpty())
            QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).setValue(QStringLiteral("adding path"), stored);
        // The empty answer cancels the choice, so nothing is added. Clearing askedDir keeps a
        // value from the row before from passing the comparison.
        chosen.clear();
        askedDir.clear();
        AddProjectPage page(nullptr);
        page.on_btnAddLocal_clicked();
        // The current folder goes back before the comparison, because a failing QCOMPARE returns
        // at once and programFolder is deleted on the way out.
        QDir::setCurrent(before);
        QCOMPARE(askedDir, inDocuments ? home.path() + QStringLiteral("/Documents") : disk.path());
    }

    // An empty scene column means the addition must be refused. The name rows sit on both sides of
    // the limit: 32 characters pass and 33 do not.
    void addsFromDisk_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("scene");  // empty: nothing added
        QTest::addColumn<QString>("sparse"); // a file made 256 MiB and one byte long, holes only
        QTest::newRow("points become underscores") << QStringLiteral("Press.Line.B") << QStringList{"runtime.ini", "runtime.rcc", "runtime.db"}
                                                   << QStringLiteral("Add scene successfully.") << QStringLiteral("Press_Line_B") << QString();
        QTest::newRow("32 characters") << QString(32, QLatin1Char('n')) << QStringList{"runtime.ini", "runtime.rcc", "runtime.db"}
                                       << QStringLiteral("Add scene successfully.") << QString(32, QLatin1Char('n')) << QString();
        QTest::newRow("33 characters") << QString(33, QLatin1Char('m')) << QStringList{"runtime.ini", "runtime.rcc", "runtime.db"}
                                       << QStringLiteral("The project folder name is too long. Please make sure it is within 32 characters.")
                                       << QString() << QString();
        QTest::newRow("no runtime.db") << QStringLiteral("Half") << QStringList{"runtime.ini", "runtime.rcc"}
                                       << QStringLiteral("The project file is incomplete. Please recompile it and try it again.")
                                       << QString() << QString();
        // No scene file is larger, however it comes; nothing of it is copied.
        for (const char* file : {"runtime.rcc", "runtime.db", "runtime.ini"})
            QTest::newRow(qPrintable(QStringLiteral("%1 past 256 MiB").arg(QLatin1String(file))))
                << QStringLiteral("Huge") << QStringList{"runtime.ini", "runtime.rcc", "runtime.db"}
                << QStringLiteral("Failed to save scene.") << QString() << QString::fromLatin1(file);
    }

    // Runs one addition per row and checks the message, the folders, the copied content, the
    // signal and the remembered folder.
    void addsFromDisk()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        QFETCH(QString, scene);
        QFETCH(QString, sparse);
        const QString source = sourceFolder(folder, files);
        // Resizing to 256 * 1024 * 1024 + 1 = 268435457 bytes puts the file one byte past the
        // limit without writing that much data.
        if (!sparse.isEmpty())
            QVERIFY(QFile::resize(source + QLatin1Char('/') + sparse, qint64(256) * 1024 * 1024 + 1));
        chosen = source + QStringLiteral("/x.hmidb");
        AddProjectPage page(nullptr);
        page.show();
        QCOMPARE(page.titleBar()->title(), QStringLiteral("Add Scene"));
        QSignalSpy msgs(&page, &AddProjectPage::sendLocalMsg);
        // Earlier rows leave their scenes behind, so the listing is compared with this one and not
        // with a fixed count.
        const QStringList before = QDir(SceneFolder::projectsDir() + QStringLiteral("Local")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        {
            // The answerer has to exist before the click, since the page puts up its message
            // during that call. Comparing the whole list also proves that there was exactly one
            // message.
            PanelAnswerer answer;
            page.on_btnAddLocal_clicked();
            QCOMPARE(answer.texts, QStringList{message});
        }
        QStringList after = QDir(SceneFolder::projectsDir() + QStringLiteral("Local")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // A refused scene must leave no trace: no folder, not even a partly filled one, and no
        // signal to the scene tab.
        if (scene.isEmpty()) {
            QCOMPARE(after, before);
            QCOMPARE(msgs.size(), 0);
            // The three oversized rows share the folder name "Huge", so each removes its source
            // and the next starts from a new folder.
            if (!sparse.isEmpty())
                QVERIFY(QDir(source).removeRecursively());
            return;
        }
        QCOMPARE(after.size(), before.size() + 1);
        const QString dir = SceneFolder::localSceneDir(scene);
        // The project file x.hmidb is not among the copies. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), (QStringList{"runtime.db", "runtime.ini", "runtime.rcc"}));
        QFile db(dir + QStringLiteral("/runtime.db"));
        QVERIFY(db.open(QIODevice::ReadOnly));
        // The folder was renamed but the content was not: Press_Line_B holds "runtime.db of
        // Press.Line.B".
        QCOMPARE(db.readAll(), QByteArray("runtime.db of ") + folder.toUtf8());
        QCOMPARE(msgs.size(), 1);
        // One zero byte marks a scene added from disk; a scene received over the network is
        // announced with 6. The count is spelled out because a literal "\0" would convert to an
        // empty array.
        QCOMPARE(msgs.first().at(1).toByteArray(), QByteArray(1, '\0'));
        // What is remembered is the folder that contains the scene folder, so the next choice
        // opens beside the scene just added.
        QCOMPARE(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value(QStringLiteral("adding path")).toString(),
                 disk.path());
    }

    // The folder the next choice starts in is remembered in the user's
    // settings: on a disk with room for Qt's lock file but not for the
    // settings (no page left for the file written anew), the scene is added,
    // no other setting is lost, and the page says the folder was not kept.
    void addingPathOnARefusingDisk()
    {
        REFUSING_DISK_OR_SKIP();
        // Both paths are taken before the small disk is mounted over the settings folder. The disk
        // has 16 pages of 4096 bytes, 65536 in all.
        const QString config = QFileInfo(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).fileName()).absolutePath();
        const QString file = QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).fileName();
        RefusingDisk::Mount tiny(config, 16 * 4096);
        QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
        // The text is 3035 bytes long and fits in one page. In an INI file the key "signed in" is
        // written as signed%20in.
        const QByteArray old = "[General]\nlanguage=en\nsigned%20in=" + QByteArray(3000, 's') + "\n";
        QVERIFY(RefusingDisk::writePlain(file, old));
        // The old settings must be in place before the disk is filled, or there would be nothing
        // left to lose.
        QVERIFY(RefusingDisk::fillUp(config, 0));
        chosen = sourceFolder(QStringLiteral("Tiny")) + QStringLiteral("/x.hmidb");
        AddProjectPage page(nullptr);
        page.show();
        {
            PanelAnswerer answer;
            page.on_btnAddLocal_clicked();
            QCOMPARE(answer.texts, QStringList{QStringLiteral("Add scene successfully, but the folder it came from "
                                                              "could not be saved for the next choice.")});
        }
        QVERIFY(QFileInfo(SceneFolder::localSceneDir(QStringLiteral("Tiny"))).isDir());
        // QSettings objects for the same file share what they have loaded. Reading a copy under
        // another path shows what really lies on the disk.
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("c.ini"));
        QVERIFY(RefusingDisk::writePlain(copy, RefusingDisk::contents(file)));
        QSettings now(copy, QSettings::IniFormat);
        QCOMPARE(now.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
        QCOMPARE(now.value(QStringLiteral("signed in")).toString(), QString(3000, QLatin1Char('s')));
    }

    // A taken name asks for another; Cancel leaves both folders alone.
    void takenNameAsksAgain()
    {
        const QString source = sourceFolder(QStringLiteral("Line1"));
        chosen = source + QStringLiteral("/x.hmidb");
        const QString existing = SceneFolder::localSceneDir(QStringLiteral("Line1"));
        // The taken folder is empty, so any file found in it after the cancel must have come from
        // the page.
        QVERIFY(QDir().mkpath(existing));
        AddProjectPage page(nullptr);
        page.show();
        {
            PanelAnswerer cancel(false);
            page.on_btnAddLocal_clicked();
            QCOMPARE(cancel.texts, QStringList{QStringLiteral("The scene(Line1) already exists. Please modify the file name.")});
        }
        QVERIFY(QDir(existing).entryList(QDir::Files).isEmpty());
        // The input line offers the taken name for editing.
        QCOMPARE(page.hintPanel()->inputLine()->text(), QStringLiteral("Line1"));

        // A name typed with a dot at its end is asked for again; then a free one.
        QStringList prompts;
        // "Line2." is turned down for its final dot, "Line2" is accepted. With the list empty, the
        // last panel only gets its OK.
        QStringList answers{QStringLiteral("Line2."), QStringLiteral("Line2")};
        QTimer typist;
        // The click handler does not return until the panels are answered, so a timer has to
        // answer them from inside its event loop.
        connect(&typist, &QTimer::timeout, this, [&]() {
            HintMsgPage* panel = page.hintPanel();
            if (!panel->isVisible())
                return;
            prompts << panel->messageLabel()->text();
            if (panel->inputLine()->isVisible() && !answers.isEmpty())
                panel->inputLine()->setText(answers.takeFirst());
            // The click is queued and arrives after this callback. Hiding the panel at once keeps
            // the next tick from recording the same prompt twice; it becomes visible again only
            // when the page shows it anew.
            QMetaObject::invokeMethod(panel->okButton(), "click", Qt::QueuedConnection);
            panel->hide();
        });
        typist.start(10);
        page.on_btnAddLocal_clicked();
        typist.stop();
        QCOMPARE(prompts, (QStringList{QStringLiteral("The scene(Line1) already exists. Please modify the file name."),
                                       QStringLiteral("The scene name cannot begin with or end with \".\" . Please modify the file name."),
                                       QStringLiteral("Add scene successfully.")}));
        QVERIFY(QFile::exists(SceneFolder::localSceneDir(QStringLiteral("Line2")) + QStringLiteral("/runtime.rcc")));
    }

    // A folder that cannot be made (its name is taken by a dangling link):
    // no success, and what was there stays as it was.
    void failedFolderIsReported()
    {
        const QString source = sourceFolder(QStringLiteral("Broken"));
        chosen = source + QStringLiteral("/x.hmidb");
        const QString target = SceneFolder::localSceneDir(QStringLiteral("Broken"));
        // The link's target does not exist, yet the link itself occupies the name, so making a
        // folder there fails.
        QVERIFY(QFile::link(disk.path() + QStringLiteral("/nowhere"), target));
        AddProjectPage page(nullptr);
        page.show();
        {
            PanelAnswerer answer;
            page.on_btnAddLocal_clicked();
            QCOMPARE(answer.texts, QStringList{QStringLiteral("Failed to save scene.")});
        }
        // The link must not have been replaced, nor a folder made through it at the place it
        // points to.
        QVERIFY(QFileInfo(target).isSymLink());
        QVERIFY(!QFileInfo::exists(disk.path() + QStringLiteral("/nowhere")));
    }

    // While the switch is on the page receives scenes into the local scenes
    // folder; a second receiver finds the port taken and turns back off.
    void receivesOverTheLan()
    {
        // Two different loopback addresses let both ends run on one machine. The address and port
        // are static members and must be set before the switch is turned on.
        const QHostAddress receiver(QStringLiteral("127.0.0.153"));
        const QHostAddress sender(QStringLiteral("127.0.0.154"));
        AddProjectPage::receiveAddress = receiver;
        AddProjectPage::receivePort = LanTransfer::ReceiverPort;
        const QString source = sourceFolder(QStringLiteral("Sent"));
        AddProjectPage page(nullptr);
        page.show();
        QSignalSpy msgs(&page, &AddProjectPage::sendLocalMsg);
        QVERIFY(!page.receiver());
        USER_CLICK(page.receiveRow()->switchButton);
        QVERIFY(page.receiveRow()->switchButton->isChecked());
        QVERIFY(page.receiver());
        QCOMPARE(page.receiver()->serverPort(), LanTransfer::ReceiverPort);
        {
            // The second page uses the same address and port while the first still holds them. It
            // lives in its own block, so it is gone before the transfer starts.
            AddProjectPage other(nullptr);
            other.show();
            PanelAnswerer answer;
            USER_CLICK(other.receiveRow()->switchButton);
            QCOMPARE(answer.texts,
                     QStringList{"The port is in use. Please do not start multiple local transfer at the same time."});
            QVERIFY(!other.receiver());
            QVERIFY(!other.receiveRow()->switchButton->isChecked());
        }

        // The receiver exists only while the switch is on, so the spy cannot be set up earlier.
        QSignalSpy finished(page.receiver(), &UdpTransferManager::signal_downloadFinish);
        UdpTransferClientDlg dlg(source, nullptr, sender, receiver, 0);
        QNetworkAddressEntry e;
        e.setIp(sender);
        e.setPrefixLength(8);
        dlg.setLocalAddressEntries({e});
        dlg.setPacing(0);
        dlg.show();
        USER_CLICK(dlg.searchButton());
        // The receiver has to answer the search before there is a row to select.
        QTRY_COMPARE_WITH_TIMEOUT(dlg.deviceTable()->rowCount(), 1, 10000);
        dlg.deviceTable()->selectRow(0);
        USER_CLICK(dlg.sendButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        // The page names the scene that came, and the scene tab is told.
        QTRY_VERIFY(page.hintPanel()->isVisible());
        QCOMPARE(page.hintPanel()->messageLabel()->text(),
                 QStringLiteral("Received the scene Sent. It is listed among the local scenes."));
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs.first().at(1).toByteArray(), QByteArray(1, '\x06'));
        USER_CLICK(page.hintPanel()->okButton());
        QVERIFY(!page.hintPanel()->isVisible());
        const QString arrived = SceneFolder::localSceneDir(QStringLiteral("Sent"));
        for (const QString& f : {QStringLiteral("runtime.ini"), QStringLiteral("runtime.rcc"), QStringLiteral("runtime.db")}) {
            // Files are compared whole, byte for byte, between the sender's folder and the
            // received one.
            QFile a(source + QLatin1Char('/') + f), b(arrived + QLatin1Char('/') + f);
            QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(f));
            QCOMPARE(b.readAll(), a.readAll());
        }

        // Off ends the receiver; on again makes a new one on the freed port.
        QPointer<UdpTransferManager> first = page.receiver();
        USER_CLICK(page.receiveRow()->switchButton);
        // The page lets go of the receiver at once, but the object may be deleted a little later
        // through the event loop, so the QPointer is waited for.
        QVERIFY(!page.receiver());
        QTRY_VERIFY(!first);
        USER_CLICK(page.receiveRow()->switchButton);
        QVERIFY(page.receiver());
        QCOMPARE(page.receiver()->serverPort(), LanTransfer::ReceiverPort);
        // The address is static and would otherwise carry over into later pages.
        AddProjectPage::receiveAddress = QHostAddress(QHostAddress::AnyIPv4);
    }

    // With no file chosen the page must stay silent: no message and no error.
    void cancelledChooserDoesNothing()
    {
        chosen.clear();
        AddProjectPage page(nullptr);
        page.show();
        PanelAnswerer answer;
        page.on_btnAddLocal_clicked();
        QVERIFY(answer.texts.isEmpty());
    }
};

QTEST_MAIN(TstAddProjectPage)
#include "tst_AddProjectPage.moc"
