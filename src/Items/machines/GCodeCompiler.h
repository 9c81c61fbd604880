#pragma once

#include "MotionRecord.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegExp>
#include <QStringList>
#include <QVector>

class GCodeProgress;

// Checks G-code lines against the user's rule files ("morphology.reg",
// "syntax.reg", "compile.reg" in the home folder) and compiles programs
// into 88-byte motion records. Findings go out as debug messages; the
// caller learns the lines in error from `errorLines`.
class GCodeCompiler : public QObject
{
public:
    enum RuleKind { Morphology, Syntax, Compile };

    struct Rule
    {
        QRegExp expression;
        QString name;
    };

    explicit GCodeCompiler(QObject *parent = nullptr);

    // Hook for the progress of `compile`; null runs without one.
    void setProgress(GCodeProgress *progress) { m_progress = progress; }

    void checkMorphology(int lineIndex, QString &line);
    void checkSyntax(int lineIndex, QString &line);
    bool compile(QString text);

    void loadRules(RuleKind kind);
    // The rule lines of one file's text, as `loadRules` reads them.
    void loadRuleText(const QString &text, RuleKind kind);
    void addRule(const QString &name, const QString &pattern, RuleKind kind);
    void checkLineWords(int lineIndex, const QMap<QChar, double> &words);
    void generateRecords();

    const QVector<Rule> &rules(RuleKind kind) const { return m_rules[kind]; }

    QList<int> errorLines;
    QList<QStringList> syntaxGroups;
    QMap<int, QMap<QChar, double>> lineWords;
    QVector<MotionRecord> records;
    QByteArray output;
    bool firstSegment = true;

    static bool isBlank(const QString &line);

private:
    QVector<Rule> m_rules[3];
    GCodeProgress *m_progress = nullptr;
};
