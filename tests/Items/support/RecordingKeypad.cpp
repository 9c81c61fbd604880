/*
 * Takes the place of the on-screen keypads, logs what a field sets up as short strings and leaves
 * the answer to the test. showKeypad() returns at once; confirm() or cancel() later sends the
 * result through pad, the object that instance() returns for every keypad.
 */
#include "RecordingKeypad.h"

RecordingKeypad::RecordingKeypad()
{
    KeypadSeam::install(this);
}

RecordingKeypad::~RecordingKeypad()
{
    // Leaves no keypad layer installed, so recorders should not overlap in time.
    KeypadSeam::install(nullptr);
}

QObject *RecordingKeypad::instance(Keypad)
{
    return &pad;
}

void RecordingKeypad::attachInputField(Keypad k, QObject *f)
{
    field = f;
    calls << QStringLiteral("attach %1").arg(k);
}

void RecordingKeypad::setValidator(Keypad, const QValidator *v)
{
    validator = v;
    calls << QStringLiteral("validator %1").arg(v ? 1 : 0);
}

void RecordingKeypad::setMaxLength(Keypad, int length)
{
    calls << QStringLiteral("maxLength %1").arg(length);
}

void RecordingKeypad::setText(Keypad, const QString &text)
{
    calls << QStringLiteral("text ") + text;
}

void RecordingKeypad::setPasswordMode(Keypad, bool on)
{
    calls << QStringLiteral("password %1").arg(on);
}

void RecordingKeypad::setNumberBase(int base)
{
    calls << QStringLiteral("base %1").arg(base);
}

void RecordingKeypad::setDecimalPointEnabled(bool on)
{
    calls << QStringLiteral("point %1").arg(on);
}

void RecordingKeypad::setHintText(const QString &text)
{
    calls << QStringLiteral("hint ") + text;
}

void RecordingKeypad::setInputLength(int length)
{
    calls << QStringLiteral("inputLength %1").arg(length);
}

void RecordingKeypad::setStayOnTop(Keypad k)
{
    calls << QStringLiteral("stayOnTop %1").arg(k);
}

int RecordingKeypad::showKeypad(Keypad k)
{
    shown << k;
    return 0;
}

void RecordingKeypad::confirm(const QString &text)
{
    // The QPointer is null once the field is destroyed. The text is set before the signal so that
    // a connected slot already reads the new value.
    if (field)
        field->setProperty("text", text);
    emit pad.sendDiaLogCodeForIos(QDialog::Accepted);
}

void RecordingKeypad::cancel()
{
    emit pad.sendDiaLogCodeForIos(QDialog::Rejected);
}
