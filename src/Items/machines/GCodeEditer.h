#pragma once

#include "GCodeEditorBase.h"

class Highlighter;
class QTextCursor;

// The text editor of the G-code editor window.
class GCodeEditer : public GCodeEditorBase
{
    Q_OBJECT

public:
    explicit GCodeEditer(QWidget *parent = nullptr);

    // Appends a file's text without its comments and tabs, and takes the
    // program's extents from the whole text first.
    void loadText(const QString &text);

    Highlighter *highlighter() const { return m_highlighter; }

    float extentX = 0;
    float extentY = 0;
    float extentZ = 0;

public slots:
    void addLine(QTextCursor *cursor);
    void deleteLine(QTextCursor *cursor);

private:
    void computeExtents(const QString &text);

    Highlighter *m_highlighter;
};
