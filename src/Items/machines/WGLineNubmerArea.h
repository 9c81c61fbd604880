#pragma once

#include <QWidget>

class GCodeEditorBase;

// The line-number column of the winding editor; the editor paints it.
class WGLineNubmerArea : public QWidget
{
    Q_OBJECT

public:
    explicit WGLineNubmerArea(GCodeEditorBase *editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GCodeEditorBase *m_editor;
};
