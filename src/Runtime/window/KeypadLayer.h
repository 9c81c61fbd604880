#pragma once

#include "KeypadSeam.h"

class My_Dialog;

// The keypad layer of a running runtime window: the fields' keypad calls
// go to the keypad singletons.
class KeypadLayer : public KeypadSeam
{
public:
    QObject *instance(Keypad keypad) override;
    void attachInputField(Keypad keypad, QObject *field) override;
    void setValidator(Keypad keypad, const QValidator *validator) override;
    void setMaxLength(Keypad keypad, int length) override;
    void setText(Keypad keypad, const QString &text) override;
    void setPasswordMode(Keypad keypad, bool on) override;
    void setNumberBase(int base) override;
    void setDecimalPointEnabled(bool on) override;
    void setHintText(const QString &text) override;
    void setInputLength(int length) override;
    void setStayOnTop(Keypad keypad) override;
    int showKeypad(Keypad keypad) override;

    // The layer every runtime window installs.
    static KeypadLayer *shared();

private:
    static My_Dialog *pad(Keypad keypad);
};
