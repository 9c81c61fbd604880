#pragma once

#include "KeypadFrame.h"

// The keypad for one G-code line. Opened for a widget (the G-code editor
// window), it lays itself over that widget's area scaled from the editor's
// design size to the runtime's screen size.
class GCodeKeypad : public KeypadFrame
{
    Q_OBJECT
public:
    static GCodeKeypad *instance();

protected:
    bool handleClassKey(const QString &key) override;
    void showEvent(QShowEvent *event) override;

private:
    explicit GCodeKeypad(QWidget *parent);
};
