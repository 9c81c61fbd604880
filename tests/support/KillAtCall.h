#pragma once

#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A kill at every point where a program changes a file, in turn: the
// program runs with a preloaded layer (KillAtCallLayer.cpp) that numbers
// its write, rename, link, unlink, mkdir, rmdir, truncate and sync calls on
// paths in one folder and ends it with SIGKILL at the chosen one, before
// that call takes effect. A first run that kills nowhere gives the number
// of calls and what each one is; runs killed at 1, 2, ... that number then
// cover every state a kill can leave. A test target gets the layer through
// orvo_use_kill_at_call() in its CMakeLists.txt.
namespace KillAtCall {

inline QString library()
{
#ifdef ORVO_KILL_AT_CALL_LIBRARY
    return QStringLiteral(ORVO_KILL_AT_CALL_LIBRARY);
#else
    return QString();
#endif
}

// The environment of a run that dies at call `at` (0: never) of those on
// paths in `folder`, each numbered call written to `trace` when given.
inline QProcessEnvironment armed(QProcessEnvironment env, long at, const QString &folder,
                                 const QString &trace = QString())
{
    // Before what the run preloads already.
    const QString preloaded = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"), preloaded.isEmpty() ? library() : library() + QLatin1Char(' ') + preloaded);
    // In a sanitizer tree the layer comes before the sanitizer's runtime.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("ORVO_KILL_AT_CALL"), QString::number(at));
    env.insert(QStringLiteral("ORVO_KILL_UNDER"), folder);
    if (trace.isEmpty())
        env.remove(QStringLiteral("ORVO_KILL_TRACE"));
    else
        env.insert(QStringLiteral("ORVO_KILL_TRACE"), trace);
    return env;
}

// The environment of a run on a busy disk: every sync of a file or folder
// in `folder` takes `ms` longer, and nothing is killed.
inline QProcessEnvironment slowSyncs(QProcessEnvironment env, const QString &folder, int ms)
{
    env = armed(env, 0, folder);
    env.insert(QStringLiteral("ORVO_SYNC_DELAY_MS"), QString::number(ms));
    return env;
}

// The calls a run numbered, in order: "<call> <path> [<other path>]",
// entry i for call i + 1.
inline QStringList calls(const QString &trace)
{
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int space = line.indexOf(' ');
        if (space <= 0)
            continue;
        const long n = line.left(space).toLong();
        if (n <= 0)
            continue;
        while (out.size() < n)
            out.append(QString());
        out[int(n - 1)] = QString::fromUtf8(line.mid(space + 1));
    }
    return out;
}

} // namespace KillAtCall
