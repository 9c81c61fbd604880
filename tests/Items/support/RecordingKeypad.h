#pragma once

#include "KeypadSeam.h"
#include "My_Dialog.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

// A keypad layer that records what fields hand over and answers as the
// test says: Enter writes `answerText` into the field's "text" and sends
// 1, Esc sends 0.
class RecordingKeypad : public QObject, public KeypadSeam
{
    Q_OBJECT
public:
    RecordingKeypad();
    ~RecordingKeypad() override;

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

    void confirm(const QString &text);
    void cancel();

    QList<int> shown;
    QStringList calls;
    const QValidator *validator = nullptr;
    QPointer<QObject> field;
    // The keypad object fields connect to; it sends the codes.
    My_Dialog pad{nullptr};
};
