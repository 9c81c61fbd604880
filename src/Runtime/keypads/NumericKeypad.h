#pragma once

#include "KeypadFrame.h"

// The soft keypad for numbers in base 2, 10 or 16. Its parent is the
// runtime window.
class NumericKeypad : public KeypadFrame
{
    Q_OBJECT
public:
    static NumericKeypad *instance();

    // Only disables: call after attachInputField, which enables every key.
    void setNumberBase(int base) override;
    void setDecimalPointEnabled(bool on) override;

protected:
    bool handleClassKey(const QString &key) override;

private:
    explicit NumericKeypad(QWidget *parent);
};
