#pragma once

#include "KeypadFrame.h"

// The keypad for axis words: axis letters, digits, point, sign and space.
class tikaKeypad : public KeypadFrame
{
    Q_OBJECT
public:
    static tikaKeypad *instance();

protected:
    bool handleClassKey(const QString &key) override;

private:
    explicit tikaKeypad(QWidget *parent);
};
