#include "ProgramEntry.h"

#include "CommDrivers.h"
#include "ExecutableLocation.h"
#include "FileLocations.h"
#include "InputPacket.h"
#include "ItemFactory.h"
#include "LogHandler.h"
#include "NotifyInfoIncludeHeader.h"
#include "Platform.h"
#include "ScreenPara.h"
#include "UpdateJournal.h"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTime>
#include <QtDebug>

#include <future>

#ifdef ORVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

namespace {

bool g_isCalledByHmi = false;
QString g_hmiHost;
QString g_hmiPort;
double g_screenFactor = 1.0;

} // namespace

bool isCalledByHmi() { return g_isCalledByHmi; }
const QString& hmiHost() { return g_hmiHost; }
const QString& hmiPort() { return g_hmiPort; }
double screenFactor() { return g_screenFactor; }

namespace ProgramEntry {

void registerMetaTypes()
{
    qRegisterMetaType<QString>("QString&");
    qRegisterMetaType<QList<quint64>>("QList<quint64>");
    qRegisterMetaType<InputPacket>("InputPacket&");
    qRegisterMetaType<NotifyInfoIncludeHeader>("NotifyInfoIncludeHeader&");
}

bool setUpLogging(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return false;
    if (!openLogFile(dir.filePath(QStringLiteral("logorvo.txt")))) {
        qDebug("Can't open 'logorvo.txt' file, all message will be output to debugger and console");
        return false;
    }
    qInstallMessageHandler(logMessageHandler);
    return true;
}

QString programFolder(const char* argv0)
{
    // argv[0] is only what the starter typed: a bare name when started
    // through PATH, which would make the working folder the program's.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application exists, the same answer from the system.
    const QString dir = ExecutableLocation::directory();
    if (!dir.isEmpty())
        return dir;
    if (!argv0)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

QStringList libraryPathsFor(const QString& programDir, const QStringList& existing)
{
    QStringList paths{programDir + QStringLiteral("/plugins/imageformats"),
                      programDir + QStringLiteral("/plugins/platforms"),
                      programDir + QStringLiteral("/plugins/printsupport"),
                      programDir + QStringLiteral("/plugins/sqldrivers"),
                      programDir + QStringLiteral("/plugins")};
    paths += existing;
    return paths;
}

void applyWindowsStyle()
{
    // Linux builds of Qt have it as the built-in "Windows" style; the
    // factory ignores letter case. Without it the platform default stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("windows")))
        QApplication::setStyle(style);
}

void parseLaunchArguments(int argc, char** argv)
{
    if (argc <= 3 || !argv || !argv[1] || !argv[2] || !argv[3])
        return;
    if (QString::fromLocal8Bit(argv[1]) != QLatin1String("CallOrvoByHMI"))
        return;
    g_isCalledByHmi = true;
    g_hmiHost = QString::fromUtf8(argv[2]);
    g_hmiPort = QString::fromUtf8(argv[3]);
}

double initScreenFactor()
{
    ScreenPara* screen = ScreenPara::instance();
    g_screenFactor = screen->screenHeight() / 568.0;
    return g_screenFactor;
}

QFont applicationFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(int(g_screenFactor * 12));
    return font;
}

void registerRuntimeKinds()
{
    // A scene names its PLC drivers and screen items by class name; the
    // runtime window builds nothing it cannot find here.
    registerBuiltInCommDrivers();
    ItemFactory::addBasicItems();
}

void seedRandom()
{
    const QTime now = QTime::currentTime();
    // Other parts still draw from qrand(), so this is the generator to seed.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(uint(now.msec() + 1000 * now.second()));
    QT_WARNING_POP
}

namespace {
std::thread g_fontWarmUp;
// Ready once fontconfig is set up; without a warm-up there is nothing to wait for.
std::shared_future<void> g_fontsReady;
std::thread g_appWarmUp;

void joinWarmUp()
{
    if (g_appWarmUp.joinable())
        g_appWarmUp.join();
    if (g_fontWarmUp.joinable())
        g_fontWarmUp.join();
}

// A start that ends before the application runs (an unknown option) still
// has a warm-up going: a thread left joinable at exit ends the process.
struct WarmUpJoiner {
    ~WarmUpJoiner() { joinWarmUp(); }
} g_joinAtExit;

// A PNG of one pixel: reading it without a format asks every image plug-in.
const unsigned char kOnePixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
    0x89, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x00, 0x02, 0x00,
    0x00, 0x05, 0x00, 0x01, 0x7a, 0x5e, 0xab, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
    0xae, 0x42, 0x60, 0x82};
} // namespace

void warmUpFonts()
{
#ifdef ORVO_HAVE_FONTCONFIG
    // fontconfig keeps one configuration per process; Qt's first use of it
    // comes after awaitFonts and finds it set up.
    std::promise<void> ready;
    g_fontsReady = ready.get_future().share();
    g_fontWarmUp = std::thread([ready = std::move(ready)]() mutable {
        FcInit();
        ready.set_value();
    });
#endif
}

void awaitFonts()
{
    // fontconfig does not wait for a set-up already running on another
    // thread: a second caller sets it all up again, beside the first.
    if (g_fontsReady.valid())
        g_fontsReady.wait();
}

void warmUpApplication()
{
    // What the first window needs and can be had off the GUI thread: Qt's
    // list of the installed fonts (its font database is thread-safe) once
    // fontconfig is set up, and the image plug-ins, which Qt loads all at
    // the first picture read without a format.
    // Once per process: a second thread in its place would end the process.
    if (g_appWarmUp.joinable())
        return;
    g_appWarmUp = std::thread([] {
        awaitFonts();
        QFontDatabase().families();
        QByteArray png(reinterpret_cast<const char*>(kOnePixelPng), int(sizeof kOnePixelPng));
        QBuffer buffer(&png);
        QImageReader(&buffer).read();
    });
    qAddPostRoutine(joinWarmUp);
}

void prepareEnvironment(int argc, char** argv)
{
    QCoreApplication::addLibraryPath(QStringLiteral("/plugins"));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    registerMetaTypes();
    const QString programDir = programFolder(argc > 0 ? argv[0] : nullptr);
    // Decided before the current folder changes: beside the program the
    // logs stay under the folder it was started from.
    FileLocations::setCurrent(FileLocations(programDir, QDir::currentPath()));
    setUpLogging(FileLocations::current().logFolder());
    // The program folder holds one whole version, old or new, before
    // anything of it is loaded.
    UpdateJournal::settle(programDir);
    // The updater runs after the client quit: what it could not do is told
    // in the client's log.
    const QString updateNote = UpdateJournal(programDir).takeNote();
    if (!updateNote.isEmpty())
        qWarning().noquote() << "the last update was" << updateNote;
    QCoreApplication::setLibraryPaths(libraryPathsFor(programDir, QCoreApplication::libraryPaths()));
    applyWindowsStyle();
    // Later relative paths ("network.config", "HistoryInfo.sqlite") resolve
    // here; the log file stays where it was opened.
    QDir::setCurrent(programDir);
    Platform::raiseProcessPriority();
    parseLaunchArguments(argc, argv);
}

void finishStartUp(QApplication& app)
{
    warmUpApplication();
    initScreenFactor();
    const QFont font = applicationFont();
    seedRandom();
    app.setFont(font);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    registerRuntimeKinds();
}

} // namespace ProgramEntry
