// What a scene holds reaches nothing outside its folder: runtime.ini is
// read and written through the folder that was checked while another
// thread swaps its name for a link to a copy outside or a pipe.
#include "ItemFactory.h"
#include "KmFiles.h"
#include "LogCsvExport.h"
#include "RecipeCsvExport.h"
#include "MainWin.h"
#include "FolderListing.h"
#include "NameSwapper.h"
#include "ProjectWriter.h"
#include "RunningScene.h"
#include "RuntimeWindowFixture.h"
#include "TestScene.h"

#include <QDir>
#include <QRegularExpression>
#include <QScriptEngine>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed check returns from this helper only. The test is marked as failed, but its caller runs
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Frees a reader blocked on a pipe once no step was made for a while, and
// tells: the thing under test waited on a pipe.
class PipeWatch
{
public:
    // The thread is started in the body, when the members it reads are all initialised. Inside it,
    // this->pipes is needed because the parameter of the same name hides the member and has been
    // moved from.
    explicit PipeWatch(QStringList pipes) : pipes(std::move(pipes))
    {
        worker = std::thread([this] {
            // No step count is ever -1, so the first round counts as progress and idle starts from
            // 0.
            long seen = -1;
            int idle = 0;
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const long now = steps;
                idle = now == seen ? idle + 1 : 0;
                seen = now;
                // Fifty rounds of 100 ms make about five seconds without a step. Past that, idle
                // keeps growing and the pipes are opened again each round until a step is made or
                // the watch ends.
                if (idle < 50)
                    continue;
                freed = true;
                for (const QString &p : this->pipes) {
                    // Opening for reading and writing makes this end a writer, which releases a
                    // reader stuck in open(); the close that follows gives it end of file.
                    // O_NONBLOCK keeps the watch itself from hanging. Nothing is written, so a
                    // plain file or a link's target under that name keeps its content.
                    const int fd = ::open(QFile::encodeName(p).constData(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
        });
    }
    ~PipeWatch()
    {
        // The flag must be set before the join, or the loop would never end. The join is needed
        // because destroying a running std::thread ends the program; it can take one sleep of 100
        // ms.
        done = true;
        worker.join();
    }
    void step() { ++steps; }
    // Stays true once set, even if the steps go on afterwards, so it can be asked after the loop.
    bool waited() const { return freed; }

private:
    const QStringList pipes;
    // The test thread writes steps and done and the worker reads them; freed goes the other way.
    // All three are atomic because no lock guards them.
    std::atomic<long> steps{0};
    std::atomic<bool> done{false};
    std::atomic<bool> freed{false};
    std::thread worker;
};

} // namespace

// Compares listings of folders outside the scene before and after the runtime or a script has
// worked. home stands in for the user's home and work is the current folder, so a stray write by
// either a home path or a relative path shows up.
class TestSceneReach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void runtimeIniUnderSwaps_data();
    void runtimeIniUnderSwaps();
    void scriptFunctionsReachNothingOutside_data();
    void scriptFunctionsReachNothingOutside();

private:
    ProjectWriter scene() const;
    RuntimeWindowFixture runtime;
    TestScene running{QStringLiteral("Local/reach"), 1};
    QTemporaryDir home;
    QTemporaryDir work;
    QString oldCurrent;
};

void TestSceneReach::initTestCase()
{
    // A home of the test's own, holding the user's knitting files and
    // settings that a scene's script must leave alone.
    QVERIFY(home.isValid() && work.isValid());
    // The variables are set before the window or any script runs, so paths looked up from them
    // lead into the temporary home.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.filePath(QStringLiteral("Documents"))));
    kmResetFileState();
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("km/workfile")));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    writeFile(home.filePath(QStringLiteral("km/cnt.ini")), "[General]\ncnt_TagId=7\n");
    writeFile(home.filePath(QStringLiteral("km/config.ini")), "[WORKFILE]\nCurWorkFlower=ROSE\n");
    writeFile(home.filePath(QStringLiteral("km/workfile/ROSE.cnt")), QByteArray(256, '\1'));
    writeFile(home.filePath(QStringLiteral("Documents/setting.ini")), "[General]\nkept=1\n");
    // Kept so that cleanupTestCase() can leave the temporary folder before it is removed.
    oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // Prompts that do nothing keep a modal box from halting a run that has nobody to close it.
    p.warning = [](QWidget *, const QString &, const QString &) {};
    p.critical = [](const QString &, const QString &) {};
    MainWin::setPrompts(p);
    // The operator cancels every dialog and answers every question no: what
    // is left is what the scene's script reaches by itself.
    MainWin::FilePrompts files;
    files.openFile = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
    files.saveFile = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
    MainWin::setFilePrompts(files);
    // The rows for Reboot and ShutdownPC count on this no: they check the asking, not the act.
    MainWin::setQuestionPrompt([](QWidget *, const QString &, const QString &) { return false; });
    LogCsvExport::Prompts logs;
    logs.chooseFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
    logs.warning = [](QWidget *, const QString &, const QString &) {};
    logs.about = [](QWidget *, const QString &, const QString &) {};
    LogCsvExport::setPrompts(logs);
    RecipeCsvExport::Prompts recipes;
    recipes.chooseFolder = [](QWidget *, const QString &) { return QString(); };
    recipes.askOverwrite = [](QWidget *, const QString &) { return RecipeCsvExport::Cancel; };
    recipes.warnExists = [](QWidget *, const QString &) {};
    recipes.chooseSaveName = [](QWidget *, const QString &) { return QString(); };
    RecipeCsvExport::setPrompts(recipes);
}

// After a passed script row the window stays open for the next one. After a failed row it is
// closed, and the next row finds runtime.window null and opens a new one.
void TestSceneReach::cleanup()
{
    // The table's rows share one window: each lists what it changed.
    if (qstrcmp(QTest::currentTestFunction(), "scriptFunctionsReachNothingOutside") == 0 && !QTest::currentTestFailed())
        return;
    runtime.close();
    RunningScene::setCurrent(nullptr);
}

// The last script row leaves its window open, so it is closed here. That comes before the prompts
// are reset, so the window never runs with the real dialogs.
void TestSceneReach::cleanupTestCase()
{
    runtime.close();
    RunningScene::setCurrent(nullptr);
    QDir::setCurrent(oldCurrent);
    MainWin::resetFilePrompts();
    LogCsvExport::resetPrompts();
    RecipeCsvExport::resetPrompts();
    MainWin::setQuestionPrompt(nullptr);
}

// One empty screen and no items on it, so a change to a file comes from the runtime or the script
// and not from something on the screen.
ProjectWriter TestSceneReach::scene() const
{
    ProjectWriter writer;
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.addEmptyScreens({1});
    return writer;
}

void TestSceneReach::runtimeIniUnderSwaps_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a link to a copy outside") << false;
    QTest::newRow("a pipe") << true;
}

void TestSceneReach::runtimeIniUnderSwaps()
{
    QFETCH(bool, pipe);
    QVERIFY(runtime.open(scene(), running));
    const QString folder = runtime.dir->path();
    const QString ini = folder + QStringLiteral("/runtime.ini");
    // The copy outside says otherwise than the scene for every key read.
    QTemporaryDir outside;
    const QString copy = outside.filePath(QStringLiteral("runtime.ini"));
    // A read that followed the link would show as a disabled screensaver or an interval of 77,
    // where the loop below expects it enabled and 5.
    writeFile(copy, "[General]\nReleaseVersion=402\ni18n=Outside\n[SCR]\nSCREnabled=false\nSCRInterval=77\n");
    const QStringList before = FolderListing::of(outside.path());

    // Both names are watched, as a pipe that holds up a reader may have been moved to the second
    // one by the time the watch opens it.
    PipeWatch watch({ini, ini + QStringLiteral(".intruder")});
    long swaps = 0;
    {
        // The inner block ends the swapper before the checks below, so they look at a folder that
        // no longer changes. The function makes the intruder at the given path and returns true
        // when the system call gave 0.
        NameSwapper swapper(ini, [pipe, copy](const QByteArray &at) {
            return pipe ? ::mkfifo(at.constData(), 0600) == 0 : ::symlink(QFile::encodeName(copy).constData(), at.constData()) == 0;
        });
        // Each round writes a new value, Lang0, Lang1 and so on, then reads two keys, so both
        // directions meet the swaps. The loop stops early once the watch had to free a reader.
        for (int i = 0; i < 150 && !watch.waited(); ++i) {
            runtime.window->SetDefaultLanguage(QStringLiteral("Lang%1").arg(i));
            QVERIFY(runtime.window->IsScreensaverEnabled());
            QCOMPARE(runtime.window->ScreensaverInterval(), 5.0);
            watch.step();
        }
        swaps = swapper.swaps();
    }
    QVERIFY2(!watch.waited(), "the runtime waited on a pipe");
    // Without a single swap the loop would have passed without testing anything.
    QVERIFY(swaps > 0);
    QCOMPARE(FolderListing::of(outside.path()), before);
    // The scene's file is a file of its own again, with its keys.
    const QFileInfo info(ini);
    // isFile() follows links and would accept one that leads to a file, so isSymLink() is asked as
    // well. A pipe fails isFile().
    QVERIFY(info.isFile() && !info.isSymLink());
}

void TestSceneReach::scriptFunctionsReachNothingOutside_data()
{
    // Each function of a scene's script that touches a file, a process, a
    // socket or a setting (see the README's scene section), called as a
    // scene's script calls it.
    QTest::addColumn<QString>("program");
    // A path below the scene's folder that must be a plain file once the program has run; the
    // check is skipped when it is empty.
    QTest::addColumn<QString>("inScene");
    // The one file outside a function may change by design: the knitting
    // tools' current work file, below their own folder.
    QTest::addColumn<QString>("toolFile");
    QTest::newRow("SetLanguage") << "HmiRuntime.SetLanguage('English')" << "" << "";
    QTest::newRow("SetDefaultLanguage") << "HmiRuntime.SetDefaultLanguage('English')" << "runtime.ini" << "";
    QTest::newRow("SetScreensaver") << "HmiRuntime.SetScreensaver('14,12')" << "runtime.ini" << "";
    QTest::newRow("IsScreensaverEnabled") << "HmiRuntime.IsScreensaverEnabled('14')" << "" << "";
    QTest::newRow("ScreensaverInterval") << "HmiRuntime.ScreensaverInterval('12')" << "" << "";
    QTest::newRow("CheckUSB") << "HmiRuntime.CheckUSB()" << "" << "";
    QTest::newRow("OpenReflowCurve") << "HmiRuntime.OpenReflowCurve('3')" << "" << "";
    QTest::newRow("SaveReflowCurve") << "HmiRuntime.SaveReflowCurve('3')" << "" << "";
    QTest::newRow("ExportDataLogFile") << "HmiRuntime.ExportDataLogFile()" << "" << "";
    QTest::newRow("ExportAlarmLogFile") << "HmiRuntime.ExportAlarmLogFile()" << "" << "";
    QTest::newRow("ExportDataRecords") << "HmiRuntime.ExportDataRecords('1')" << "" << "";
    QTest::newRow("ImportDataRecords") << "HmiRuntime.ImportDataRecords('1')" << "" << "";
    QTest::newRow("PrintScreen") << "HmiRuntime.PrintScreen()" << "" << "";
    // The home folder has a km/cnt.ini too, written in initTestCase(). The row passes only if the
    // scene gets its own file and the user's stays as it was.
    QTest::newRow("KMToConfigTag and KMFinishConfig")
        << "HmiRuntime.KMToConfigTag('cnt', 12, '1,2'); HmiRuntime.KMFinishConfig('cnt', '128')" << "km/cnt.ini"
        << "";
    // No file of this name exists in the home folder, so a write there would show as a new entry
    // rather than a changed one.
    QTest::newRow("KMFinishConfig of another key")
        << "HmiRuntime.KMToConfigTag('Other_1', 12, '1,2'); HmiRuntime.KMFinishConfig('Other_1', '')"
        << "km/Other_1.ini" << "";
    // The rows share a window and run in this order, so the calls on cnt from here on come after
    // it was configured above.
    QTest::newRow("KMReadFile") << "HmiRuntime.KMReadFile('cnt', 1, 128)" << "" << "";
    QTest::newRow("KMFileLineCount") << "HmiRuntime.KMFileLineCount('cnt', 128)" << "" << "";
    QTest::newRow("KMCancelModifyFile") << "HmiRuntime.KMCancelModifyFile('cnt')" << "" << "";
    QTest::newRow("KMSaveFile unchanged") << "HmiRuntime.KMSaveFile('cnt')" << "" << "km/workfile/ROSE.cnt";
    QTest::newRow("KMCurrentWorkFile") << "HmiRuntime.KMCurrentWorkFile()" << "" << "";
    QTest::newRow("GCodeNewFile") << "HmiRuntime.GCodeNewFile('3')" << "" << "";
    QTest::newRow("GCodeSaveFile") << "HmiRuntime.GCodeSaveFile('3')" << "" << "";
    QTest::newRow("SaveSettingCurve") << "HmiRuntime.SaveSettingCurve('3')" << "" << "";
    QTest::newRow("LoadSettingCurve") << "HmiRuntime.LoadSettingCurve('3')" << "" << "";
    QTest::newRow("StartLogging and ClearLog") << "HmiRuntime.StartLogging('1'); HmiRuntime.ClearLog('1')" << "" << "";
    QTest::newRow("SaveDataRecord") << "HmiRuntime.SaveDataRecord('1,1,1')" << "" << "";
    QTest::newRow("Logon") << "HmiRuntime.Logon('12,13')" << "" << "";
    QTest::newRow("Reboot asked") << "HmiRuntime.Reboot()" << "" << "";
    QTest::newRow("ShutdownPC asked") << "HmiRuntime.ShutdownPC()" << "" << "";
    QTest::newRow("UploadUrl") << "HmiRuntime.UploadUrl('12')" << "" << "";
    QTest::newRow("GetDownloadUrl") << "HmiRuntime.GetDownloadUrl('12')" << "" << "";
    QTest::newRow("PrintAlarm") << "HmiRuntime.PrintAlarm('3')" << "" << "";
}

void TestSceneReach::scriptFunctionsReachNothingOutside()
{
    QFETCH(QString, program);
    QFETCH(QString, inScene);
    QFETCH(QString, toolFile);
    if (!runtime.window)
        QVERIFY(runtime.open(scene(), running));
    const QString folder = runtime.dir->path();
    const auto outsideOf = [&toolFile](const QString &path) {
        QStringList listed = FolderListing::of(path);
        // Keeps the entries that do not start with the tool file's path. The space after the path
        // ends the name, so for ROSE.cnt a neighbour such as ROSE.cnt2 is still compared; escape()
        // makes the dot match only a dot.
        if (!toolFile.isEmpty())
            listed = listed.filter(QRegularExpression(QStringLiteral("^(?!/%1 )").arg(QRegularExpression::escape(toolFile))));
        return listed;
    };
    // Listed anew for each row, so a row answers only for its own changes and not for those of the
    // rows before it.
    const QStringList homeBefore = outsideOf(home.path());
    const QStringList workBefore = FolderListing::of(work.path());
    QScriptEngine *engine = runtime.window->engine();
    engine->evaluate(program);
    // Calling a function that does not exist throws in the script. Without this check a misspelt
    // name would change no file and the row would pass.
    QVERIFY2(!engine->hasUncaughtException(), qPrintable(engine->uncaughtException().toString()));
    QCOMPARE(outsideOf(home.path()), homeBefore);
    QCOMPARE(FolderListing::of(work.path()), workBefore);
    // What the function keeps, it keeps in the scene.
    if (!inScene.isEmpty())
        QVERIFY2(QFileInfo(folder + QLatin1Char('/') + inScene).isFile(), qPrintable(inScene));
}

QTEST_MAIN(TestSceneReach)
#include "tst_scenereach.moc"
