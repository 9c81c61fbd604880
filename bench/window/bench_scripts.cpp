// execScript with one small function and with a 29 KB script file of 300
// functions, beside calling an already compiled script function.
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"

#include <QApplication>
#include <QResource>
#include <QScriptEngine>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Supplies fixed answers for a scene that is never write-locked; Project installs it as the
// current scene for as long as its window lives.
class BenchScene : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("bench"); }
    quint8 sceneKind() const override { return 1; }
    bool writeLocked() const override { return false; }
};

// arg() replaces every %1 in the template, so the index becomes part of the name, the subtrahend
// and a string literal. For f299(5, 1.5) the loop sums 15 + 4.5 - 897 = -877.5, and adding
// "299".length gives -874.5.
QByteArray manyFunctions()
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("function f%1(a, b) {\n    var s = 0;\n    for (var i = 0; i < 3; ++i)\n"
                               "        s += a * i + b - %1;\n    return s + \"%1\".length;\n}\n")
                    .arg(i)
                    .toUtf8();
    // Big calls the last generated function, so it works only once the whole text has been
    // evaluated.
    text += "function Big(a, b) { return f299(a, b); }\n";
    return text;
}

struct Project
{
    QTemporaryDir dir;
    BenchScene scene;
    QWidget host;
    MainWin *window = nullptr;
    Project()
    {
        ProjectWriter w;
        w.withProjectIndex = true;
        w.releaseVersion = 402;
        w.screenResolution = QSize(800, 480);
        w.project.screens = {1};
        ProjectWriter::Screen s;
        s.fileName = QStringLiteral("1.sr");
        s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
        w.screens << s;
        ProjectWriter::Tag t;
        t.id = 1;
        t.name = QStringLiteral("t");
        t.dataType = 8;
        t.length = 8;
        w.tags << t;
        w.resources.insert(QStringLiteral("images/UserScripts_Small.js"), "function Small(a, b) { return a + b; }\n");
        w.resources.insert(QStringLiteral("images/UserScripts_Big.js"), manyFunctions());
        // The project must be on disk before MainWin is given its path.
        w.write(dir.path());
        RunningScene::setCurrent(&scene);
        host.resize(801, 481);
        window = new MainWin(1, dir.path(), QStringLiteral("runtime"), &host);
    }
    ~Project()
    {
        // The window goes first, while the host, the scene and the directory it was built on still
        // exist; the members are destroyed only after this body.
        delete window;
        ResourceFileCheck::unregisterChecked(dir.path() + QStringLiteral("/runtime.rcc"));
        RunningScene::setCurrent(nullptr);
    }
};

void BM_ExecScriptSmall(benchmark::State &state)
{
    // Built outside the loop, so writing the project and opening the window are not timed.
    Project p;
    for (auto _ : state)
        p.window->execScript(QStringLiteral("Small,5,1%1"));
}
BENCHMARK(BM_ExecScriptSmall)->Unit(benchmark::kMicrosecond);

void BM_ExecScriptBigFile(benchmark::State &state)
{
    Project p;
    state.counters["file bytes"] = manyFunctions().size();
    for (auto _ : state)
        p.window->execScript(QStringLiteral("Big,5,1%1"));
}
BENCHMARK(BM_ExecScriptBigFile)->Unit(benchmark::kMicrosecond);

void BM_CompiledCallFloor(benchmark::State &state)
{
    Project p;
    QScriptEngine *engine = p.window->engine();
    // Evaluation and the lookup of Big happen once, before timing, which leaves only the call
    // itself in the loop.
    engine->evaluate(QString::fromUtf8(manyFunctions()));
    QScriptValue big = engine->globalObject().property(QStringLiteral("Big"));
    for (auto _ : state)
        benchmark::DoNotOptimize(big.call(QScriptValue(), {QScriptValue(5), QScriptValue(1.5)}));
}
BENCHMARK(BM_CompiledCallFloor)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform is read when QApplication is constructed, so it is set before that. A non-empty
    // value from the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ItemFactory::addBasicItems();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
