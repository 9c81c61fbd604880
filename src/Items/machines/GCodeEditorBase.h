#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// What the two G-code editors share: no wrapping, a line-number column,
// the current-line highlight, the jump to a line and the chunked loader.
class GCodeEditorBase : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GCodeEditorBase(QWidget *parent = nullptr);

    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent *event);
    QWidget *lineNumberArea() const { return m_lineNumberArea; }

    // The lines that are not empty, each cut at its first ";" and, with
    // `removeTabs`, without tabs; comment-only lines vanish. Joined by "\n".
    static QString preprocessLines(const QStringList &lines, bool removeTabs);

public slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect &rect, int dy);
    void gotoLine(int lineNum);

protected:
    // The subclass makes its own column widget and hands it over here.
    void setLineNumberArea(QWidget *area);
    void resizeEvent(QResizeEvent *event) override;
    // Appends the lines in 50 steps with a progress dialog; false when the
    // operator cancelled.
    bool appendInChunks(const QStringList &lines, bool removeTabs);

private:
    QWidget *m_lineNumberArea = nullptr;
};
