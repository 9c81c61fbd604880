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
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTime>
#include <QtDebug>

#ifdef ORVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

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

void warmUpFonts()
{
#ifdef ORVO_HAVE_FONTCONFIG
    // fontconfig sets its configuration up once per process and atomically;
    // Qt's own call finds it done, or does the same work when it comes first.
    std::thread([] { FcInit(); }).detach();
#endif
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
    initScreenFactor();
    const QFont font = applicationFont();
    seedRandom();
    app.setFont(font);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    registerRuntimeKinds();
}

} // namespace ProgramEntry
