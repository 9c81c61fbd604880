#pragma once

#include <QLineEdit>

// The input line of the keypads: a press only moves the cursor (no drag
// selection, no drag start).
class My_LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
