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

namespace {
constexpr int TimeBoundMs = 200;
}

// The script engine keeps a few allocations of its own to the end of the
// process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Script.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::tempPath()));
    new QApplication(*argc, *argv);
    ScriptGuard::Bounds b;
    b.timeMs = TimeBoundMs;
    b.memoryBytes = qint64(64) << 20;
    ScriptGuard::setBounds(b);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512 * 1024)
        return 0;
    const QString program = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // An engine of its own: the last input's globals are not this one's.
    QScriptEngine engine;
    ScriptGuard *guard = new ScriptGuard(&engine);
    QElapsedTimer clock;
    clock.start();
    guard->evaluate(program);
    if (clock.elapsed() > TimeBoundMs + 15000)
        std::abort();
    if (guard->isRunning())
        std::abort();
    if (engine.hasUncaughtException())
        engine.clearExceptions();
    const ScriptGuard::Bounds b = ScriptGuard::bounds();
    if (guard->evaluate(QStringLiteral("1 + 1")).toInt32() != 2
        && ScriptGuard::keptBytes() <= b.memoryBytes * ScriptGuard::KeptFactor)
        std::abort();
    return 0;
}
