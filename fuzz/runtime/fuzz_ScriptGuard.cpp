// A scene script's text of any bytes, run as the window runs it: through
// the guard of its time, memory and nesting, with the guards of patterns
// and code a script makes. Every run ends not far past its time bound (the
// slack is for the sanitizers), nothing is left running, and the engine
// takes the next script as ever, unless the scripts before it keep more
// memory than runs may: each input is a new engine in the same process.
#include "ScriptGuard.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScriptEngine>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
constexpr int TimeBoundMs = 200;

ScriptGuard::Bounds bounds()
{
    ScriptGuard::Bounds b;
    b.timeMs = TimeBoundMs;
    b.memoryBytes = qint64(64) << 20;
    return b;
}

// The runs of every input are the runs of one process.
std::shared_ptr<ScriptMemoryAccount> &account()
{
    static std::shared_ptr<ScriptMemoryAccount> a = std::make_shared<ScriptMemoryAccount>();
    return a;
}
} // namespace

// The script engine keeps a few allocations of its own to the end of the
// process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Script.so\n";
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
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::tempPath()));
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512 * 1024)
        return 0;
    const QString program = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // An engine of its own: the last input's globals are not this one's.
    QScriptEngine engine;
    ScriptGuard *guard = new ScriptGuard(&engine, account());
    guard->setBounds(bounds());
    QElapsedTimer clock;
    clock.start();
    guard->evaluate(program);
    if (clock.elapsed() > TimeBoundMs + 15000)
        std::abort();
    if (guard->isRunning())
        std::abort();
    if (engine.hasUncaughtException())
        engine.clearExceptions();
    const ScriptGuard::Bounds b = guard->bounds();
    if (guard->evaluate(QStringLiteral("1 + 1")).toInt32() != 2
        && account()->keptBytes() <= b.memoryBytes * ScriptMemoryAccount::KeptFactor)
        std::abort();
    return 0;
}
