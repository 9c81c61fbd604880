#pragma once

#include "GCodeEditorBase.h"

#include <QPointer>

class WFindDialog;
class WHighlighter;

// The text editor of the winding-program window: whole-line operations for
// a keypad-driven panel, find and replace, and copying several lines.
class WGCodeEditer : public GCodeEditorBase
{
    Q_OBJECT

public:
    explicit WGCodeEditer(QWidget *parent = nullptr);
    ~WGCodeEditer() override;

    // Below 500 lines the text replaces the document unchanged; longer
    // texts go in 50 steps without their comments.
    void loadText(const QString &text);

    void insertLineAfterCurrent(const QString &text);
    void insertLineBelow();
    void insertLineAbove();
    void deleteCurrentLine();
    void moveCursorLine(int direction);
    QString currentLineText() const;
    QString lineText(int line) const;
    int currentBlockNumber();
    void replaceCurrentLine(const QString &text);
    int currentRow() const;
    int currentColumn() const;

    WFindDialog *findDialog() const { return m_findDialog; }
    bool lastFindOk() const { return m_lastFindOk; }

public slots:
    void copy();
    void paste();
    void findAndReplace();
    void findNext(const QString &str, Qt::CaseSensitivity cs);
    void findPrevious(const QString &str, Qt::CaseSensitivity cs);
    void replaceTxt(const QString &str);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void find(const QString &str, Qt::CaseSensitivity cs, bool backward);

    int m_currentParagraph = 0;
    WFindDialog *m_findDialog = nullptr;
    bool m_lastFindOk = false;
    WHighlighter *m_highlighter;
};
