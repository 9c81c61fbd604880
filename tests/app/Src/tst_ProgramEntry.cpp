/*
 * Exercises the program's start-up code piece by piece, then through prepareEnvironment and
 * finishStartUp, which combine several pieces. Much of what it touches belongs to the whole
 * process: the message handler, the current directory, the library paths and the launch flag.
 * Tests therefore put the handler and directory back themselves, mostly before their checks, and
 * cleanup restores the handler again after each test. Qt Test runs the slots in the order they are
 * declared, and two tests lean on that: launchArguments, whose flag stays set, and
 * startUpRegistersItemsAndDrivers, which expects an empty registry at its start.
 */
#include "CommRegistry.h"
#include "ItemFactory.h"
#include "ProgramEntry.h"
#include "UpdateJournal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <vector>

class TestProgramEntry : public QObject
{
    Q_OBJECT
    QtMessageHandler m_testHandler = nullptr;

private slots:
    void initTestCase()
    {
        // Installing a handler is the way to learn the current one, as the call returns its
        // predecessor. The second call puts QTest's handler straight back.
        m_testHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(m_testHandler);
    }

    // Back to QTest's handler after a test installed the log handler.
    void cleanup() { qInstallMessageHandler(m_testHandler); }

    // Rows without the launch mode come first: the flag never clears again.
    void launchArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("called");
        QTest::newRow("none") << QStringList{"Orvo"} << false;
        QTest::newRow("host but no port") << QStringList{"Orvo", "CallOrvoByHMI", "127.0.0.1"} << false;
        // The launch word has to match in case as well, even with host and port both present.
        QTest::newRow("other case") << QStringList{"Orvo", "callorvobyhmi", "127.0.0.1", "5000"} << false;
        QTest::newRow("other word") << QStringList{"Orvo", "CallOrvo", "127.0.0.1", "5000"} << false;
        // The ô takes two bytes in argv, so this row also shows that the host is decoded as UTF-8
        // and not byte by byte.
        QTest::newRow("host and port")
            << QStringList{"Orvo", "CallOrvoByHMI", QString::fromUtf8("hôst-1"), "5000"} << true;
    }

    void launchArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, called);
        std::vector<QByteArray> storage;
        std::vector<char*> argv;
        for (const QString& a : args)
            storage.push_back(a.toUtf8());
        // The pointers are taken in a second loop, once storage has stopped growing. argv only
        // borrows these buffers, so storage has to outlive the call below.
        for (QByteArray& s : storage)
            argv.push_back(s.data());
        // As in a real main, argv ends with a null pointer that argc does not count.
        argv.push_back(nullptr);
        ProgramEntry::parseLaunchArguments(int(args.size()), argv.data());
        QCOMPARE(isCalledByHmi(), called);
        if (called) {
            QCOMPARE(hmiHost(), args.at(2));
            QCOMPARE(hmiPort(), args.at(3));
        } else {
            // Holds because no earlier row has stored a host; a row placed after the launch row
            // would still find that one.
            QVERIFY(hmiHost().isEmpty());
        }
    }

    void logsFolderInStartDirectory()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(!QDir(dir.path()).exists("logs"));
        // The folder is missing at this point, so the call has to create it as well as open the
        // file and install the handler.
        QVERIFY(ProgramEntry::setUpLogging(dir.filePath("logs")));
        qDebug("first line");
        // QTest's handler returns before the checks, so their own output does not go to the log.
        // Nothing closes the log here: the line must already be in the file when it is read.
        qInstallMessageHandler(m_testHandler);
        QFile f(dir.filePath("logs/logorvo.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(" Debug: first line\n"));
    }

    void logFileAppended()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("logs"));
        QFile old(dir.filePath("logs/logorvo.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older text\n");
        old.close();
        QVERIFY(ProgramEntry::setUpLogging(dir.filePath("logs")));
        qInfo("newer");
        qInstallMessageHandler(m_testHandler);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray all = old.readAll();
        // The old text at the very start shows that the file was neither truncated nor
        // overwritten; the new line is searched for because other text precedes its level.
        QVERIFY(all.startsWith("older text\n"));
        QVERIFY(all.contains(" Info: newer\n"));
    }

    void noHandlerWhenLogCannotBeOpened()
    {
        QTemporaryDir dir;
        // "logs/logorvo.txt" is a folder: the file cannot be opened.
        QVERIFY(QDir(dir.path()).mkpath("logs/logorvo.txt"));
        // This is an expectation too: QTest fails the test if the announced message does not
        // arrive.
        QTest::ignoreMessage(QtDebugMsg,
                             "Can't open 'logorvo.txt' file, all message will be output to debugger and console");
        QVERIFY(!ProgramEntry::setUpLogging(dir.filePath("logs")));
        // Still Qt's test handler: this message is seen by QTest.
        QTest::ignoreMessage(QtWarningMsg, "still default");
        qWarning("still default");
    }

    void screenFactorAndFont()
    {
        // 568.0 forces a floating-point division, giving about 1.127; with two integers the result
        // would be 1. The next line checks that the value was also stored, not just returned.
        QCOMPARE(ProgramEntry::initScreenFactor(), 640 / 568.0);
        QCOMPARE(screenFactor(), 640 / 568.0);
        const QFont font = ProgramEntry::applicationFont();
        // Qt reports a pixel size of -1 for a font sized in points, so this also fixes the unit.
        QCOMPARE(font.pixelSize(), 13);
        QCOMPARE(font.family(), QString("Microsoft YaHei"));
    }

    void libraryPaths()
    {
        // Order counts, since Qt searches these paths from first to last: the program's own plugin
        // folders must come before the paths passed in.
        const QStringList paths = ProgramEntry::libraryPathsFor("/opt/orvo", {"/usr/lib/qt"});
        QCOMPARE(paths, (QStringList{"/opt/orvo/plugins/imageformats", "/opt/orvo/plugins/platforms",
                                     "/opt/orvo/plugins/printsupport", "/opt/orvo/plugins/sqldrivers",
                                     "/opt/orvo/plugins", "/usr/lib/qt"}));
    }

    // The program's own folder, however it was started.
    void programFolderIsTheProgramsOwn_data()
    {
        QTest::addColumn<QByteArray>("argv0");
        // A null QByteArray still hands out a valid pointer to an empty string, so a separate flag
        // is needed to pass a real nullptr.
        QTest::addColumn<bool>("given");
        QTest::newRow("started through PATH") << QByteArray("Orvo") << true;
        QTest::newRow("named elsewhere") << QByteArray("/opt/orvo/Orvo") << true;
        QTest::newRow("no argv[0]") << QByteArray() << false;
    }
    void programFolderIsTheProgramsOwn()
    {
        QFETCH(QByteArray, argv0);
        QFETCH(bool, given);
        QCOMPARE(ProgramEntry::programFolder(given ? argv0.constData() : nullptr),
                 QCoreApplication::applicationDirPath());
    }

    void windowsStyleWhenAvailable()
    {
        ProgramEntry::applyWindowsStyle();
        // The name is compared only where Qt offers this style; elsewhere it is enough that the
        // application still has one.
        if (QStyleFactory::keys().contains("Windows", Qt::CaseInsensitive))
            QCOMPARE(QApplication::style()->objectName().toLower(), QString("windows"));
        QVERIFY(QApplication::style());
    }

    void wholePreparation_data()
    {
        QTest::addColumn<bool>("bareName");
        QTest::newRow("started through PATH") << true;
        QTest::newRow("argv[0] names another folder") << false;
    }
    void wholePreparation()
    {
        // Started from one folder, program in another: logs stay in the
        // start folder, the current directory becomes the program folder,
        // whatever argv[0] says.
        QFETCH(bool, bareName);
        QTemporaryDir tmp;
        QDir root(tmp.path());
        QVERIFY(root.mkpath("start") && root.mkpath("prog"));
        // The current directory is shared by the whole process, so it is saved here and restored
        // before the first check that could leave the test early.
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.filePath("start")));
        QByteArray exe = bareName ? QByteArray("Orvo") : root.filePath("prog/Orvo").toLocal8Bit();
        char* argv[] = {exe.data(), nullptr};
        ProgramEntry::prepareEnvironment(1, argv);
        const QString now = QDir::currentPath();
        // Logged after the directory has changed: the line still has to reach the log opened in
        // the start folder.
        qDebug("after preparation");
        qInstallMessageHandler(m_testHandler);
        QDir::setCurrent(old);

        const QString program = QCoreApplication::applicationDirPath();
        // Canonical paths are compared, so a symbolic link on the way to the folder does not make
        // equal folders look different.
        QCOMPARE(QFileInfo(now).canonicalFilePath(), QFileInfo(program).canonicalFilePath());
        QVERIFY(!root.exists("prog/logs"));
        QFile log(root.filePath("start/logs/logorvo.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(" Debug: after preparation\n"));
        QCOMPARE(QCoreApplication::libraryPaths().value(0), program + "/plugins/imageformats");
    }

    // An update a kill cut short while it replaced the program's files is
    // finished by the client's start before anything else, so the client
    // never runs on a mix of versions.
    void interruptedUpdateIsFinishedFirst()
    {
        const QString program = QCoreApplication::applicationDirPath();
        // The process id keeps two runs from the same build folder out of each other's files.
        const QString folder = QStringLiteral("interrupted-update-%1").arg(QCoreApplication::applicationPid());
        const QString target = program + '/' + folder + "/x.dll";
        QVERIFY(QDir(program).mkpath(folder));
        // The program folder is the build tree's: nothing of the case is left
        // there, however it ends.
        const auto tidy = qScopeGuard([program, folder] {
            QDir(program + '/' + folder).removeRecursively();
            QFile::remove(UpdateJournal(program).path());
        });
        const auto writeFile = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // The first file is in place, the second still staged.
        QVERIFY(writeFile(target, "new x"));
        // The state of a half-done replacement: x.dll is already new with its old content kept
        // beside it, while y.dll is old with its new content waiting in the staged file.
        QVERIFY(writeFile(UpdateJournal::keptPath(target), "old x"));
        QVERIFY(writeFile(program + '/' + folder + "/y.dll", "old y"));
        QVERIFY(writeFile(UpdateJournal::stagedPath(program + '/' + folder + "/y.dll"), "new y"));
        UpdateJournal::Plan plan;
        plan.state = UpdateJournal::Replacing;
        plan.files = QStringList{folder + "/x.dll", folder + "/y.dll"};
        UpdateJournal journal(program);
        // The journal is what tells the next start that a replacement is pending, and its file
        // names are relative to the program folder.
        QVERIFY(journal.record(plan));

        // A throwaway start folder receives the logs that the preparation creates.
        QTemporaryDir start;
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start.path()));
        QByteArray exe = program.toLocal8Bit() + "/Orvo";
        char* argv[] = {exe.data(), nullptr};
        ProgramEntry::prepareEnvironment(1, argv);
        qInstallMessageHandler(m_testHandler);
        QDir::setCurrent(old);

        // Listed before the folder is removed, hidden files included, so that a leftover kept or
        // staged copy shows up in the comparison below.
        const QStringList left = QDir(program + '/' + folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QByteArray x, y;
        {
            // The inner block closes both files before their folder is removed; Windows does not
            // delete a file that is open this way.
            QFile fx(target), fy(program + '/' + folder + "/y.dll");
            QVERIFY(fx.open(QIODevice::ReadOnly) && fy.open(QIODevice::ReadOnly));
            x = fx.readAll();
            y = fy.readAll();
        }
        QDir(program + '/' + folder).removeRecursively();
        QCOMPARE(x, QByteArray("new x"));
        QCOMPARE(y, QByteArray("new y"));
        QCOMPARE(left, (QStringList{"x.dll", "y.dll"}));
        QVERIFY(!journal.exists());
    }

    void metaTypesRegistered()
    {
        ProgramEntry::registerMetaTypes();
        // Qt looks up the argument types of queued signals by name at run time. An unregistered
        // name compiles, but the queued call is then dropped with a warning.
        for (const char* name : {"QString&", "QList<quint64>", "InputPacket&", "NotifyInfoIncludeHeader&"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    }

    // What main does once the application exists leaves the runtime able to
    // build a scene's items and open its PLC connections.
    void startUpRegistersItemsAndDrivers()
    {
        // Without this starting state the checks below would prove nothing, so no earlier test may
        // register items or drivers.
        QVERIFY(!ItemFactory::has("NumberIOField"));
        QVERIFY(!hasCommDriver(commProtocolForDriverName("Modicon MODBUS")));
        ProgramEntry::finishStartUp(*qApp);
        for (const char* name : {"NumberIOField", "StringIOField", "TextField", "Line", "Rectangle", "Bar",
                                 "Button", "AlarmView", "TrendView"}) {
            QVERIFY2(ItemFactory::has(name), name);
            // A known name is not enough: the factory must also build the item, which the scoped
            // pointer deletes again.
            QScopedPointer<QObject> item(ItemFactory::create(name));
            QVERIFY2(item, name);
        }
        for (const char* driver : {"Modicon MODBUS", "Modicon MODBUS TCP/IP", "SIMATIC S7 200", "DUNMARSH Gateway"})
            QVERIFY2(hasCommDriver(commProtocolForDriverName(driver)), driver);
    }
};

// Creates the application object that the style checks and finishStartUp need.
QTEST_MAIN(TestProgramEntry)
#include "tst_ProgramEntry.moc"
