// Each pass of the checker and the compilation of a 100,000-line program,
// each beside the same QRegExp searches in a bare loop (the floor; aim at
// most 3x). Then the editor window's compile of one 69-line segment at
// segment 0 and at segment 1400 of that program: it should stay flat, as
// the program is split once, not once per segment.
#include "GCodeCompiler.h"
#include "GCodeEditer.h"
#include "GMainWindow.h"
#include "RuleFiles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int Lines = 100000;

const QString &program()
{
    static const QString text = [] {
        QStringList out;
        out.reserve(Lines);
        for (int i = 0; i < Lines; ++i)
            out << QStringLiteral("G1 X%1 Y%2.5 Z-%3 F%4").arg(i % 997).arg(i % 313).arg(i % 7).arg(100 + i % 50);
        return out.join(QLatin1Char('\n'));
    }();
    return text;
}

const QStringList &programLines()
{
    static const QStringList lines = program().split(QLatin1Char('\n'));
    return lines;
}

// The searches of one pass with nothing else: blank every match, go on.
void bareLoop(QVector<QRegExp> rules, const QStringList &lines)
{
    for (const QString &source : lines) {
        QString line = source;
        for (QRegExp &rx : rules) {
            int pos = 0;
            while ((pos = rx.indexIn(line, pos)) >= 0) {
                const int n = qMax(1, rx.matchedLength());
                line.replace(pos, rx.matchedLength(), QString(rx.matchedLength(), QLatin1Char(' ')));
                benchmark::DoNotOptimize(rx.cap(1));
                pos += n;
            }
        }
    }
}

QVector<QRegExp> expressions(const GCodeCompiler &c, GCodeCompiler::RuleKind kind)
{
    QVector<QRegExp> out;
    for (const GCodeCompiler::Rule &r : c.rules(kind))
        out << r.expression;
    return out;
}

void BM_Morphology(benchmark::State &state)
{
    GCodeCompiler c;
    for (auto _ : state) {
        for (int i = 0; i < Lines; ++i) {
            QString line = programLines().at(i);
            c.checkMorphology(i, line);
        }
        c.errorLines.clear();
    }
}

void BM_MorphologyFloor(benchmark::State &state)
{
    GCodeCompiler c;
    const QVector<QRegExp> rules = expressions(c, GCodeCompiler::Morphology);
    for (auto _ : state)
        bareLoop(rules, programLines());
}

void BM_Syntax(benchmark::State &state)
{
    GCodeCompiler c;
    for (auto _ : state) {
        for (int i = 0; i < Lines; ++i) {
            QString line = programLines().at(i);
            c.checkSyntax(i, line);
        }
        c.syntaxGroups.clear();
    }
}

void BM_SyntaxFloor(benchmark::State &state)
{
    GCodeCompiler c;
    const QVector<QRegExp> rules = expressions(c, GCodeCompiler::Syntax);
    for (auto _ : state)
        bareLoop(rules, programLines());
}

void BM_Compile(benchmark::State &state)
{
    GCodeCompiler c;
    for (auto _ : state) {
        if (!c.compile(program()))
            state.SkipWithError("compile failed");
    }
}

void BM_CompileFloor(benchmark::State &state)
{
    GCodeCompiler c;
    const QVector<QRegExp> rules = expressions(c, GCodeCompiler::Compile);
    for (auto _ : state)
        bareLoop(rules, program().toUpper().split(QLatin1Char('\n')));
}

void BM_Segment(benchmark::State &state)
{
    static GMainWindow *window = [] {
        auto *w = new GMainWindow;
        w->editor()->setPlainText(program());
        return w;
    }();
    const int segment = int(state.range(0));
    for (auto _ : state) {
        const QByteArray records = window->compile(segment, 69);
        if (records.size() != 69 * 88)
            state.SkipWithError("segment did not compile");
    }
}

} // namespace

BENCHMARK(BM_Morphology)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MorphologyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Syntax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntaxFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segment)->Arg(0)->Arg(1400)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (!RuleFiles::writeAll())
        return 1;
    // The window's findings pane would take every message; keep them quiet.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
