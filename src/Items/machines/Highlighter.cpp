#include "Highlighter.h"

Highlighter::Highlighter(QTextDocument *parent) : Highlighter(parent, QColor(0, 128, 0)) {}

Highlighter::Highlighter(QTextDocument *parent, const QColor &feedColour) : QSyntaxHighlighter(parent)
{
    const struct
    {
        const char *pattern;
        QColor colour;
    } table[] = {
        {"G[0-9]{1,2}", QColor(0, 128, 0)},
        {"M[0-9]{1,2}", QColor(0, 128, 128)},
        {"[X,Y,Z,U,V,W,I,J,K]\\-?\\d+\\.?\\d*", QColor(128, 0, 128)},
        {"F\\-?\\d+\\.?\\d*", feedColour},
        {"S\\d+", QColor(0, 0, 255)},
        {"T[0-9]{1,2}", QColor(128, 128, 0)},
    };
    for (const auto &entry : table) {
        Rule rule;
        rule.pattern = QRegExp(QLatin1String(entry.pattern));
        rule.format.setForeground(entry.colour);
        m_rules.append(rule);
    }
}

void Highlighter::highlightBlock(const QString &text)
{
    for (Rule &rule : m_rules) {
        int index = rule.pattern.indexIn(text);
        while (index >= 0) {
            const int length = rule.pattern.matchedLength();
            setFormat(index, length, rule.format);
            // None of the patterns matches the empty text; step on anyway.
            index = rule.pattern.indexIn(text, index + qMax(length, 1));
        }
    }
}
