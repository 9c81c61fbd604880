// A scene script's text of any bytes, run by the runtime window in its own
// engine, with HmiRuntime and every system function it publishes (timers,
// the knitting functions, exports, SetScreensaver), and the timers it
// started given their turns. Every run ends not far past its time bound
// (the slack is for the sanitizers), nothing is left running, and the
// window's engine takes the next script, unless the scripts before keep
// more memory than runs may. Each input opens the scene anew in one
// process, with HOME in a folder of its own.
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "ScriptGuard.h"
#include "TestScene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int TimeBoundMs = 200;
// How long the timers an input started get after it.
constexpr int TimersMs = 100;

QTemporaryDir *home = nullptr;

} // namespace

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Script.so\nleak:libfontconfig.so\n";
}

// The guard's memory account reads the process's resident size: freed
// memory held back for the sanitizer's checks would count as the scripts'.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=100";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    home = new QTemporaryDir;
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->path() + QStringLiteral("/.local/share")));
    new QApplication(*argc, *argv);
    MainWin::Prompts p;
    p.warning = [](QWidget *, const QString &, const QString &) {};
    p.critical = [](const QString &, const QString &) {};
    MainWin::setPrompts(p);
    MainWin::FilePrompts files;
    files.openFile = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
    files.saveFile = files.openFile;
    MainWin::setFilePrompts(files);
    // Nobody answers a dialog a script opens: each is closed soon after.
    auto *answer = new QTimer;
    QObject::connect(answer, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activePopupWidget())
            w->close();
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    answer->start(20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512 * 1024)
        return 0;
    const QString program = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    ProjectWriter writer;
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(320, 240);
    writer.addEmptyScreens({1});
    TestScene scene(QStringLiteral("Local/fuzz"), 1);
    RuntimeWindowFixture runtime;
    MainWin *window = runtime.open(writer, scene);
    if (!window)
        std::abort();
    ScriptGuard *guard = window->guard();
    ScriptGuard::Bounds b = guard->bounds();
    b.timeMs = TimeBoundMs;
    b.memoryBytes = qint64(64) << 20;
    guard->setBounds(b);
    QElapsedTimer clock;
    clock.start();
    guard->evaluate(program);
    if (clock.elapsed() > TimeBoundMs + 15000 || guard->isRunning())
        std::abort();
    QScriptEngine *engine = window->engine();
    if (engine->hasUncaughtException())
        engine->clearExceptions();
    // The timers it started, and what it deferred to the end of its run;
    // each of their runs is bounded as its own.
    QElapsedTimer timers;
    timers.start();
    while (timers.elapsed() < TimersMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (guard->isRunning())
            std::abort();
        if (timers.elapsed() > TimersMs + TimeBoundMs + 15000)
            std::abort();
    }
    if (engine->hasUncaughtException())
        engine->clearExceptions();
    if (guard->evaluate(QStringLiteral("1 + 1")).toInt32() != 2
        && guard->memory().keptBytes() <= b.memoryBytes * ScriptMemoryAccount::KeptFactor)
        std::abort();
    runtime.close();
    return 0;
}
