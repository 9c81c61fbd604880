// Time from the start of the runtime host to its first picture of the recipe
// scene, against the rows added to each table of the scene's runtime.db.
// The scene with no rows added is the floor: what starting the program and
// showing the screen cost whatever the database holds.
#include "DemoScene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#ifndef RUNTIME_HOST_PROGRAM
#define RUNTIME_HOST_PROGRAM ""
#endif

namespace {
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The scene folder with `rows` rows more in each table, written once.
QString sceneWith(int rows)
{
    static QMap<int, QString> written;
    if (written.contains(rows))
        return written.value(rows);
    const QString folder = scratch().filePath(QStringLiteral("recipes_%1").arg(rows));
    QDir().mkpath(folder);
    QString error;
    if (!recipeScene().write(folder, &error)
        || (rows > 0 && !growRecipeTables(folder + QStringLiteral("/runtime.db"), rows, &error)))
        return QString();
    written.insert(rows, folder);
    return folder;
}

void BM_RecipeFirstScreen(benchmark::State &state)
{
    const QString folder = sceneWith(int(state.range(0)));
    if (folder.isEmpty()) {
        state.SkipWithError("cannot write the scene");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), scratch().filePath(QStringLiteral("home")));
    const QString shot = scratch().filePath(QStringLiteral("shot.png"));
    // Milliseconds to the picture; -1 when there is none.
    const auto run = [&] {
        QFile::remove(shot);
        QProcess host;
        host.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        host.start(QStringLiteral(RUNTIME_HOST_PROGRAM), {QStringLiteral("--grab"), shot, QStringLiteral("--after"),
                                                          QStringLiteral("0"), folder});
        if (!host.waitForFinished(300000) || host.exitCode() != 0 || !QFile::exists(shot))
            return qint64(-1);
        return t.elapsed();
    };
    // One start untimed: the first one of a run also fills the font and
    // file caches, which no size is to pay for.
    run();
    for (auto _ : state) {
        const qint64 ms = run();
        if (ms < 0) {
            state.SkipWithError("the host did not show the scene");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["rows"] = double(state.range(0));
}
} // namespace

BENCHMARK(BM_RecipeFirstScreen)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
