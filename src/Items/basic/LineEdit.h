#pragma once

#include <QLineEdit>

// Line edit that opens the soft character keypad when touched on a touch
// panel; the keypad writes the entered text back into "text".
class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);

    // Use the parentless keypad instead of the one inside the runtime view.
    bool topLevelKeypad = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
