// Programs through the morphology, syntax and compile passes. The first
// byte picks the rules: even, the usual address-word rules; odd, a short
// rule text taken from the input (up to the first 0 byte) for all three
// kinds. A successful compilation must give 88 bytes per program line.
#include "GCodeCompiler.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

namespace {

const char goldenCompile[] = "G=(([G])(\\d+))\nX=(([X])(-?\\d+\\.?\\d*))\nY=(([Y])(-?\\d+\\.?\\d*))\n"
                             "Z=(([Z])(-?\\d+\\.?\\d*))\nI=(([I])(-?\\d+\\.?\\d*))\nJ=(([J])(-?\\d+\\.?\\d*))\n"
                             "K=(([K])(-?\\d+\\.?\\d*))\nF=(([F])(\\d+\\.?\\d*))\nT=(([T])(\\d+))\nM=(([M])(\\d+))\n";
const char goldenMorphology[] = "G=[G]\\d+\nA=[XYZIJKF]-?\\d+\\.?\\d*\nT=[TM]\\d+\n";
const char goldenSyntax[] = "G=([G][0-3])\nM=([M]\\d+)\n";

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = [] {
        // No rule files: the fuzzer hands the rules over itself.
        qputenv("HOME", "/nonexistent-orvo-fuzz-home");
        qInstallMessageHandler(silence);
        return true;
    }();
    (void)once;
    if (size < 1 || size > 2048)
        return 0;
    const bool ownRules = data[0] & 1;
    QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));

    GCodeCompiler c;
    if (ownRules) {
        const int end = rest.indexOf('\0');
        const QByteArray rules = end < 0 ? rest : rest.left(end);
        // Short rule texts only: a pattern may backtrack for long.
        if (rules.size() > 48)
            return 0;
        rest = end < 0 ? QByteArray() : rest.mid(end + 1);
        const QString text = QString::fromLatin1(rules);
        c.loadRuleText(text, GCodeCompiler::Morphology);
        c.loadRuleText(text, GCodeCompiler::Syntax);
        c.loadRuleText(text, GCodeCompiler::Compile);
    } else {
        c.loadRuleText(QString::fromLatin1(goldenMorphology), GCodeCompiler::Morphology);
        c.loadRuleText(QString::fromLatin1(goldenSyntax), GCodeCompiler::Syntax);
        c.loadRuleText(QString::fromLatin1(goldenCompile), GCodeCompiler::Compile);
    }
    const QString program = QString::fromLatin1(rest);
    const QStringList lines = program.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString m = lines.at(i);
        c.checkMorphology(i, m);
        QString s = lines.at(i);
        c.checkSyntax(i, s);
    }
    if (c.syntaxGroups.size() != lines.size())
        std::abort();
    c.firstSegment = data[0] & 2;
    if (c.compile(program) && !c.rules(GCodeCompiler::Compile).isEmpty()
        && c.output.size() != 88 * lines.size())
        std::abort();
    return 0;
}
