#pragma once

#include <QWidget>

class GCodeEditorBase;

// The line-number column of the G-code editor; the editor paints it.
class GLineNubmerArea : public QWidget
{
    Q_OBJECT

public:
    explicit GLineNubmerArea(GCodeEditorBase *editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GCodeEditorBase *m_editor;
};
