#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

// Colours the words of a G-code program, each paragraph on its own.
class Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit Highlighter(QTextDocument *parent);

protected:
    // The feed word's colour is the one the two editors differ in.
    Highlighter(QTextDocument *parent, const QColor &feedColour);
    void highlightBlock(const QString &text) override;

private:
    struct Rule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };
    QVector<Rule> m_rules;
};
