#include "GCodeCompiler.h"
#include "GCodeProgress.h"
#include "RuleFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

// Messages the compiler logs, kept for the checks on its findings.
static QStringList logged;
// Takes messages of all kinds from the whole process and keeps the text alone; nothing is printed.
static void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    logged << text;
}

class TestGCodeCompiler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void goldenRecords_data();
    void goldenRecords();
    void wordChecks_data();
    void wordChecks();
    void emptyTextChangesNothing();
    void secondSegmentContinues();
    void failedCompileKeepsRecords();
    void lowerCaseCompilesAsUpper();
    void morphologyBlanksRecognisedText();
    void syntaxGroupsAndRepeats();
    void ruleFileParsing();
    void emptyMatchesDoNotStall();
    void missingRuleFiles();
    void cancelKeepsFindings();

private:
    QTemporaryDir home;
};

namespace {

// Stored files are hex text with line breaks, turned back into bytes. A file that cannot be opened
// gives an empty array.
QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(ORVO_MACHINES_TEST_DATA "/%1").arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QByteArray::fromHex(f.readAll().replace('\n', ""));
}

// Records what the compiler tells the progress window and plays the user who cancels after a set
// number of steps.
class CancelAt : public GCodeProgress
{
public:
    explicit CancelAt(int line) : cancelLine(line) {}
    void begin(const QString &l, const QString &c, int m) override
    {
        label = l;
        cancelText = c;
        maximum = m;
    }
    void processEvents() override { ++steps; }
    void setValue(int v) override { values << v; }
    // With cancelLine 2 this turns true at the third processEvents() call.
    bool wasCanceled() const override { return steps > cancelLine; }
    void end() override { ended = true; }

    int cancelLine;
    int steps = 0;
    int maximum = -1;
    QString label, cancelText;
    QList<int> values;
    bool ended = false;
};

} // namespace

void TestGCodeCompiler::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    // HOME is set first, as the rule files go to the current home folder.
    QVERIFY(RuleFiles::writeAll());
    qInstallMessageHandler(recordMessage);
}

void TestGCodeCompiler::init()
{
    logged.clear();
}

void TestGCodeCompiler::goldenRecords_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::newRow("one line") << "G0 X10 Y5" << "g0_x10_y5.hex";
    QTest::newRow("trailing break repeats the position") << "G0 X10 Y5\n" << "g0_x10_y5_newline.hex";
}

void TestGCodeCompiler::goldenRecords()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    GCodeCompiler c;
    QVERIFY(c.compile(program));
    const QByteArray expected = golden(file.toLatin1().constData());
    // Catches a missing stored file before its emptiness could be taken for an expected result.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(c.output.toHex(), expected.toHex());
    // One record takes 88 bytes of output.
    QCOMPARE(c.records.size(), expected.size() / 88);
    QVERIFY(c.errorLines.isEmpty());
}

void TestGCodeCompiler::wordChecks_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("errorLines");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("G1 without axis") << "G1 F200" << false << QList<int>{1} << QStringList{"ERROR02:"};
    QTest::newRow("arc without centre") << "G2 X1 Y1" << false << QList<int>{1} << QStringList{"ERROR03:"};
    QTest::newRow("G02 is G2") << "X0\nG02 X1 Y1" << false << QList<int>{2} << QStringList{"ERROR03:"};
    QTest::newRow("tool without change") << "T1" << false << QList<int>{1} << QStringList{"ERROR05:"};
    QTest::newRow("tool with change") << "T1 M6" << true << QList<int>{} << QStringList{};
    QTest::newRow("rapid with feed") << "G0 X1 F100" << false << QList<int>{1} << QStringList{"ERROR09:"};
    // One line with two findings is listed twice: G0 and G1 together give ERROR01, and the missing
    // axis gives ERROR02.
    QTest::newRow("two G words") << "G0 G1" << false << QList<int>{1, 1} << QStringList{"ERROR01:", "ERROR02:"};
    QTest::newRow("two findings listed twice") << "G0 X1\nG0 F5 T2" << false << QList<int>{2, 2, 2}
                                               << QStringList{"ERROR02:", "ERROR05:", "ERROR09:"};
    // Unrecognised text marks the line, but its message carries no ERROR code, so the list of
    // codes stays empty.
    QTest::newRow("unrecognised text") << "G0 X1\nG0 Q7" << false << QList<int>{2} << QStringList{};
}

void TestGCodeCompiler::wordChecks()
{
    QFETCH(QString, program);
    QFETCH(bool, ok);
    QFETCH(QList<int>, errorLines);
    QFETCH(QStringList, codes);
    GCodeCompiler c;
    QCOMPARE(c.compile(program), ok);
    QCOMPARE(c.errorLines, errorLines);
    QStringList seen;
    for (const QString &m : qAsConst(logged)) {
        // Collects the codes in the order they were logged, so the sequence of the checks is
        // tested as well.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(ERROR\\d\\d:)")).match(m);
        if (match.hasMatch())
            seen << match.captured(1);
    }
    QCOMPARE(seen, codes);
    // Every finding names its line between the first two ">".
    for (const QString &m : qAsConst(logged)) {
        if (m.startsWith(QLatin1Char('>')))
            QVERIFY2(errorLines.contains(m.section(QLatin1Char('>'), 1, 1).trimmed().toInt()), qPrintable(m));
    }
}

void TestGCodeCompiler::emptyTextChangesNothing()
{
    GCodeCompiler c;
    QVERIFY(!c.compile(QStringLiteral("G1 F1")));
    const QList<int> errors = c.errorLines;
    const auto words = c.lineWords;
    // An empty text returns false before the earlier findings and words are cleared.
    QVERIFY(!c.compile(QString()));
    QCOMPARE(c.errorLines, errors);
    QCOMPARE(c.lineWords, words);
}

void TestGCodeCompiler::secondSegmentContinues()
{
    GCodeCompiler c;
    QVERIFY(c.compile(QStringLiteral("G0 X10 Y5")));
    // The flag lets the same object go on from the state the previous compile left, here X10 Y5,
    // so the later words build on that position.
    c.firstSegment = false;
    QVERIFY(c.compile(QStringLiteral("G1 X20 F300\nY15 P2 U-1.5")));
    QCOMPARE(c.output.toHex(), golden("second_segment.hex").toHex());
    // A first segment again starts from the zero state.
    c.firstSegment = true;
    QVERIFY(c.compile(QStringLiteral("G0 X10 Y5")));
    // Equal to the one-line result again, which also shows that each compile replaces the output
    // and does not append to it.
    QCOMPARE(c.output.toHex(), golden("g0_x10_y5.hex").toHex());
}

void TestGCodeCompiler::failedCompileKeepsRecords()
{
    GCodeCompiler c;
    QVERIFY(c.compile(QStringLiteral("G0 X10 Y5")));
    QVERIFY(!c.compile(QStringLiteral("G0 X1\nG1")));
    QCOMPARE(c.output.toHex(), golden("g0_x10_y5.hex").toHex());
    QCOMPARE(c.records.size(), 1);
}

void TestGCodeCompiler::lowerCaseCompilesAsUpper()
{
    GCodeCompiler lower, upper;
    // compile() raises the text to upper case itself, so both spellings must give the same bytes.
    QVERIFY(lower.compile(QStringLiteral("g0 x10 y5\ng1 x3 f20")));
    QVERIFY(upper.compile(QStringLiteral("G0 X10 Y5\nG1 X3 F20")));
    QCOMPARE(lower.output, upper.output);
    // The checks see the line as written: lower case is not recognised.
    QString line = QStringLiteral("g0 x10");
    lower.checkMorphology(0, line);
    QCOMPARE(lower.errorLines, QList<int>{1});
}

void TestGCodeCompiler::morphologyBlanksRecognisedText()
{
    GCodeCompiler c;
    QString good = QStringLiteral("G1 X-2.5 Y3 F100");
    // The check works on the string passed in: recognised words are overwritten with blanks, and
    // what remains is the unrecognised text.
    c.checkMorphology(0, good);
    QVERIFY(c.errorLines.isEmpty());
    QVERIFY(GCodeCompiler::isBlank(good));
    QString bad = QStringLiteral("G1 X2 #7");
    c.checkMorphology(4, bad);
    QCOMPARE(c.errorLines, QList<int>{5});
    QCOMPARE(bad, QStringLiteral("      #7"));
    QCOMPARE(logged.last(), QStringLiteral("> 5 > \"      #7\""));
}

void TestGCodeCompiler::syntaxGroupsAndRepeats()
{
    GCodeCompiler c;
    QString one = QStringLiteral("G1 X1 M3");
    c.checkSyntax(0, one);
    QString two = QStringLiteral("G0 G1");
    c.checkSyntax(1, two);
    QString none = QStringLiteral("X1");
    c.checkSyntax(2, none);
    QCOMPARE(c.syntaxGroups, (QList<QStringList>{{"G1", "M3"}, {"G0", "G1"}, {}}));
    QCOMPARE(c.errorLines, QList<int>{2});
}

void TestGCodeCompiler::ruleFileParsing()
{
    GCodeCompiler c;
    // Spaces and comments go; lines without "=" are skipped.
    QCOMPARE(c.rules(GCodeCompiler::Morphology).size(), 3);
    QCOMPARE(c.rules(GCodeCompiler::Morphology).first().name, QStringLiteral("G"));
    QCOMPARE(c.rules(GCodeCompiler::Morphology).first().expression.pattern(), QStringLiteral("[G]\\d+"));
    logged.clear();
    // The first rule has an unclosed bracket and is logged as an error. In the second, the pattern
    // ends at the next "=", so the rest is dropped.
    c.loadRuleText(QStringLiteral("bad=([G]\nok=[X]=ignored"), GCodeCompiler::Syntax);
    QCOMPARE(c.rules(GCodeCompiler::Syntax).last().name, QStringLiteral("ok"));
    QCOMPARE(c.rules(GCodeCompiler::Syntax).last().expression.pattern(), QStringLiteral("[X]"));
    QVERIFY(logged.join(QLatin1Char('|')).contains(QLatin1String("syntax regex error:")));
    const int compileRules = c.rules(GCodeCompiler::Compile).size();
    logged.clear();
    c.loadRuleText(QStringLiteral("bad=(("), GCodeCompiler::Compile);
    // A broken compile rule is left out without a message, and the rules loaded earlier stay.
    QCOMPARE(c.rules(GCodeCompiler::Compile).size(), compileRules);
    QVERIFY(logged.isEmpty());
}

void TestGCodeCompiler::emptyMatchesDoNotStall()
{
    GCodeCompiler c;
    // X* also matches the empty string, so a search that did not move on after such a match would
    // run forever. These rules join those from the file, which is why G1 is still blanked.
    c.loadRuleText(QStringLiteral("E=X*\nW=(([W])(\\d*))"), GCodeCompiler::Morphology);
    QString line = QStringLiteral("G1 abc");
    c.checkMorphology(0, line);
    QCOMPARE(c.errorLines, QList<int>{1});
    QCOMPARE(line, QStringLiteral("   abc"));

    GCodeCompiler empty;
    // Here the captures for letter and number can be empty as well; compile() has to come to an
    // end all the same.
    empty.loadRuleText(QStringLiteral("G=(()()X*)"), GCodeCompiler::Compile);
    QVERIFY(!empty.compile(QStringLiteral("G1")));
}

void TestGCodeCompiler::missingRuleFiles()
{
    QTemporaryDir bare;
    const QByteArray oldHome = qgetenv("HOME");
    // The constructor reads the rule files, so HOME points to the empty folder just while it runs.
    // It is put back before the checks, since a failing one leaves the function at once.
    qputenv("HOME", bare.path().toLocal8Bit());
    GCodeCompiler c;
    qputenv("HOME", oldHome);
    QVERIFY(logged.join(QLatin1Char(' ')).contains(QLatin1String("The compile.reg is not existed! Please check it.")));
    // No compile rules: blank lines pass but give no record, others fail.
    QVERIFY(c.compile(QStringLiteral("  \n")));
    QVERIFY(c.output.isEmpty());
    QVERIFY(!c.compile(QStringLiteral("G0 X1")));
    QString line = QStringLiteral("G0");
    c.checkMorphology(0, line);
    QCOMPARE(c.errorLines, (QList<int>{1, 1}));
}

void TestGCodeCompiler::cancelKeepsFindings()
{
    GCodeCompiler c;
    QVERIFY(c.compile(QStringLiteral("G0 X10 Y5")));
    const QByteArray before = c.output;
    CancelAt progress(2);
    c.setProgress(&progress);
    QStringList lines;
    // The first of the 1000 lines is a G1 without an axis and gives the one finding; the others
    // are valid.
    for (int i = 0; i < 1000; ++i)
        lines << (i == 0 ? QStringLiteral("G1") : QStringLiteral("G1 X%1").arg(i));
    QVERIFY(!c.compile(lines.join(QLatin1Char('\n'))));
    QCOMPARE(progress.label, QStringLiteral("Compiling..."));
    QCOMPARE(progress.cancelText, QStringLiteral("Abort coplile"));
    QCOMPARE(progress.maximum, 1000);
    QCOMPARE(progress.values, QList<int>{0});
    QVERIFY(logged.contains(QStringLiteral("Abort check!")));
    // The finding made before the cancel is kept, while the output is still that of the earlier
    // compile.
    QCOMPARE(c.errorLines, QList<int>{1});
    QCOMPARE(c.output, before);

    // Uncancelled, the value is set at every 800th line only.
    CancelAt never(1 << 30);
    c.setProgress(&never);
    QVERIFY(!c.compile(lines.join(QLatin1Char('\n'))));
    // Of the line indexes 0 to 999, 0 and 800 are the multiples of 800.
    QCOMPARE(never.values, (QList<int>{0, 800}));
    QVERIFY(never.ended);
    // `never` is destroyed before `c`, as it was declared later, so the compiler must let go of
    // the pointer first.
    c.setProgress(nullptr);
}

// The compiler needs no window, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestGCodeCompiler)
#include "tst_gcodecompiler.moc"
