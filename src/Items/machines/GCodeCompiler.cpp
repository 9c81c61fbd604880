/*
 * Applies ordered lists of regular expressions to G-code lines and blanks whatever they match, so
 * text left on a line is text that no rule knows. The two check methods overwrite a single line
 * passed by the caller. compile() takes a whole text, collects each line's words, checks their
 * combinations and, if no line is in error, has generateRecords() turn them into records and
 * bytes. When firstSegment is false, a compile continues from the last record of the one before.
 */
#include "GCodeCompiler.h"

#include "GCodeProgress.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cmath>

namespace {

// Indexed by RuleKind, so the order has to match the enum.
const char *const ruleFileNames[] = {"/morphology.reg", "/syntax.reg", "/compile.reg"};

// Runs `each` for every match of `rx` in `line`, blanking the match and
// going on after it. An empty match steps one character on, so a rule that
// matches nothing cannot stall the search. Returns the number of matches.
template <typename Each>
int blankMatches(QRegExp &rx, QString &line, Each each)
{
    int count = 0;
    int pos = 0;
    // A match is replaced by as many spaces, so the length and all later positions stay valid.
    const int length = line.size();
    while (pos <= length) {
        const int at = rx.indexIn(line, pos);
        if (at < 0)
            break;
        const int n = rx.matchedLength();
        ++count;
        each(rx);
        if (n > 0) {
            line.replace(at, n, QString(n, QLatin1Char(' ')));
            pos = at + n;
        } else {
            pos = at + 1;
        }
    }
    return count;
}

void reportMoreThanOne(int lineIndex)
{
    qDebug() << ">" << lineIndex + 1 << ">"
             << "ERROR01:"
             << "More than one G-group appear on the line!";
}

} // namespace

GCodeCompiler::GCodeCompiler(QObject *parent) : QObject(parent)
{
    loadRules(Morphology);
    loadRules(Syntax);
    loadRules(Compile);
}

// Spaces alone count as blank, as does an empty line; a tab or a carriage return is content that a
// rule has to match.
bool GCodeCompiler::isBlank(const QString &line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

void GCodeCompiler::loadRules(RuleKind kind)
{
    QFile file(QDir::homePath() + QLatin1String(ruleFileNames[kind]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (kind == Compile)
            qDebug() << "Warning:"
                     << "The compile.reg is not existed! Please check it.";
        return;
    }
    QTextStream in(&file);
    loadRuleText(in.readAll(), kind);
}

void GCodeCompiler::loadRuleText(const QString &text, RuleKind kind)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Spaces go from the pattern too, so a rule that has to match one must write it as \s. The
        // line "N1 = G 0 // text" ends up as name N1 and pattern G0.
        line.remove(QLatin1Char(' '));
        const int comment = line.indexOf(QLatin1String("//"));
        if (comment >= 0)
            line.truncate(comment);
        // Lines without "=" (blank or comment only) name no rule.
        if (!line.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        addRule(parts.at(0), parts.at(1), kind);
    }
}

// Appends in file order, and the order counts: a rule sees only what earlier ones left unblanked.
// An invalid pattern is not stored, so the checks run on valid expressions only.
void GCodeCompiler::addRule(const QString &name, const QString &pattern, RuleKind kind)
{
    QRegExp rx(pattern, Qt::CaseSensitive, QRegExp::RegExp2);
    if (rx.isValid()) {
        m_rules[kind].append(Rule{rx, name});
        return;
    }
    if (kind == Morphology)
        qCritical() << "Critical:"
                    << "morphology regex error:" << name << "," << rx.errorString();
    else if (kind == Syntax)
        qCritical() << "Critical:"
                    << "syntax regex error:" << name << "," << rx.errorString();
}

// Blanks the caller's line in place and records its number, counted from 1, when text is left
// over. errorLines is not cleared here, so findings add up until the next compile().
void GCodeCompiler::checkMorphology(int lineIndex, QString &line)
{
    for (Rule &rule : m_rules[Morphology]) {
        blankMatches(rule.expression, line, [](const QRegExp &) {});
        if (isBlank(line))
            return;
    }
    if (isBlank(line))
        return;
    errorLines.append(lineIndex + 1);
    qDebug() << ">" << lineIndex + 1 << ">" << line;
}

// Adds one list of first captures per call, empty if nothing matched, so syntaxGroups follows the
// order of the calls. Left-over text is no error here; a rule that matches twice is.
void GCodeCompiler::checkSyntax(int lineIndex, QString &line)
{
    QStringList groups;
    for (Rule &rule : m_rules[Syntax]) {
        const int count = blankMatches(rule.expression, line, [&groups](const QRegExp &rx) { groups.append(rx.cap(1)); });
        if (count > 1) {
            reportMoreThanOne(lineIndex);
            errorLines.append(lineIndex + 1);
        }
        if (isBlank(line))
            break;
    }
    syntaxGroups.append(groups);
}

bool GCodeCompiler::compile(QString text)
{
    // Empty text returns before the clearing below, so earlier words and errors remain.
    if (text.isEmpty())
        return false;
    text = text.toUpper();
    lineWords.clear();
    errorLines.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (m_progress)
        m_progress->begin(QStringLiteral("Compiling..."), QStringLiteral("Abort coplile"), lines.size());

    for (int i = 0; i < lines.size(); ++i) {
        if (m_progress)
            m_progress->processEvents();
        QString line = lines.at(i);
        QMap<QChar, double> words;
        bool blank = false;
        for (Rule &rule : m_rules[Compile]) {
            const int count = blankMatches(rule.expression, line, [&words](const QRegExp &rx) {
                // A compile rule supplies the letter in its second group and the number in its
                // third: for X10.5 they are X and 10.5. A letter found again replaces the earlier
                // value.
                const QString letter = rx.cap(2);
                if (!letter.isEmpty())
                    words.insert(letter.at(0), rx.cap(3).toDouble());
            });
            if (count > 1) {
                reportMoreThanOne(i);
                errorLines.append(i + 1);
            }
            if (isBlank(line)) {
                blank = true;
                // An empty line gets here too, after the first rule, so it has an entry without
                // words and later a record that repeats the position.
                lineWords.insert(i, words);
                checkLineWords(i, words);
                break;
            }
        }
        // Without compile rules only blank lines pass, and they give no record.
        if (m_rules[Compile].isEmpty())
            blank = isBlank(line);
        if (m_progress && i % 800 == 0)
            m_progress->setValue(i);
        // Cancelling returns false with records and output still from the previous compile, and
        // errorLines may be empty.
        if (m_progress && m_progress->wasCanceled()) {
            qDebug() << "Abort check!";
            m_progress->end();
            return false;
        }
        if (!blank) {
            errorLines.append(i + 1);
            qDebug() << ">" << i + 1 << ">" << line;
        }
    }
    if (m_progress)
        m_progress->end();
    if (!errorLines.isEmpty())
        return false;
    generateRecords();
    return true;
}

// Reports each broken combination separately, so one line can be entered more than once: G0 F100
// without an axis gives ERROR02 and ERROR09.
void GCodeCompiler::checkLineWords(int lineIndex, const QMap<QChar, double> &words)
{
    auto has = [&words](char c) { return words.contains(QLatin1Char(c)); };
    auto value = [&words](char c) { return words.value(QLatin1Char(c)); };
    auto report = [this, lineIndex](const char *code, const char *text) {
        qDebug() << ">" << lineIndex + 1 << ">" << code << text;
        errorLines.append(lineIndex + 1);
    };
    // A missing letter reads as 0, which would pass for G0, so its presence is tested as well.
    const bool g01 = has('G') && (value('G') == 0.0 || value('G') == 1.0);
    const bool g23 = has('G') && (value('G') == 2.0 || value('G') == 3.0);
    const bool xyz = has('X') || has('Y') || has('Z');
    const bool ijk = has('I') || has('J') || has('K');
    if (g01 && !xyz)
        report("ERROR02:", "G0/1 should be followed by X/Y/Z!");
    if (g23 && !ijk)
        report("ERROR03:", "G02/03 should be followed by I/J/K!");
    if (has('T') && !(has('M') && value('M') == 6.0))
        report("ERROR05:", "T code should be followed by M06!");
    if (has('G') && value('G') == 0.0 && has('F'))
        report("ERROR09:", "G00 has followed by F code!");
}

void GCodeCompiler::generateRecords()
{
    MotionRecord previous;
    // The last record must be copied before records is cleared; it carries position, feed and
    // motion code into the next segment.
    if (!firstSegment && !records.isEmpty())
        previous = records.last();
    records.clear();
    records.reserve(lineWords.size());
    output.resize(MotionRecord::Size * lineWords.size());

    int position = 0;
    for (auto it = lineWords.cbegin(); it != lineWords.cend(); ++it, ++position) {
        MotionRecord r;
        r.motionCode = previous.motionCode;
        r.axisMask = previous.axisMask;
        r.x = previous.x;
        r.y = previous.y;
        r.z = previous.z;
        r.feed = previous.feed;
        const QMap<QChar, double> &words = it.value();
        for (auto w = words.cbegin(); w != words.cend(); ++w) {
            const float v = float(w.value());
            switch (w.key().unicode()) {
            case 'F': r.feed = v; break;
            case 'G':
                if (w.value() == 0.0) {
                    r.motionCode = 100;
                    r.rapidOrLinear = 1.0f;
                } else if (w.value() == 1.0) {
                    r.motionCode = 1;
                    r.rapidOrLinear = 1.0f;
                }
                break;
            // Mask bits add up from line to line, since the mask is carried over: X10 gives 1, and
            // a following Y5 gives 3 with X still 10.
            case 'X': r.x = v; r.axisMask |= 1 << 0; break;
            case 'Y': r.y = v; r.axisMask |= 1 << 1; break;
            case 'Z': r.z = v; r.axisMask |= 1 << 2; break;
            case 'P': r.p = v; r.axisMask |= 1 << 6; break;
            case 'Q': r.q = v; r.axisMask |= 1 << 7; break;
            case 'U': r.u = v; r.axisMask |= 1 << 8; break;
            default: break;
            }
        }
        r.sequence = position + 1;
        const float dx = previous.x - r.x;
        const float dy = previous.y - r.y;
        // Length in the XY plane: from 0,0 to 3,4 it is 5.
        r.distance = std::sqrt(dx * dx + dy * dy);
        records.append(r);
        r.writeTo(output.data() + MotionRecord::Size * position);
        previous = r;
    }
}
