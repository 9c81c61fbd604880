#pragma once

#include <QString>

class QObject;
class QValidator;

// The one way fields reach the soft keypads. Each call is one the fields
// make of a keypad singleton; a keypad object emits
// sendDiaLogCodeForIos(int) when the operator confirms (1) or cancels (0).
// Until a keypad layer is installed no keypad opens.
class KeypadSeam
{
public:
    enum Keypad { Numeric, Character, TopLevelCharacter, DateTime };

    virtual ~KeypadSeam();

    // The keypad singleton, created on first use; null when there is none.
    virtual QObject *instance(Keypad keypad) = 0;
    virtual void attachInputField(Keypad keypad, QObject *field) = 0;
    virtual void setValidator(Keypad keypad, const QValidator *validator) = 0;
    virtual void setMaxLength(Keypad keypad, int length) = 0;
    virtual void setText(Keypad keypad, const QString &text) = 0;
    virtual void setPasswordMode(Keypad keypad, bool on) = 0;
    // Numeric keypad only.
    virtual void setNumberBase(int base) = 0;
    virtual void setDecimalPointEnabled(bool on) = 0;
    virtual void setHintText(const QString &text) = 0;
    // Date and time keypad only.
    virtual void setInputLength(int length) = 0;
    // The parentless character keypad is kept above other windows.
    virtual void setStayOnTop(Keypad keypad) = 0;
    // Shows the keypad and returns its dialog code at once.
    virtual int showKeypad(Keypad keypad) = 0;

    static KeypadSeam *current();
    // Takes no ownership; null removes the layer.
    static void install(KeypadSeam *seam);
};
