#pragma once

#include "My_Dialog.h"

#include <QPointer>

class My_LineEdit;
class NoInputMethodQSpinBox;
class QToolButton;
class QValidator;

// The keypad for a date, a time or both: six spin boxes that the digit,
// "+", "-" and "Delete" keys edit, and an input line that always shows the
// value they make.
class DateTimeKeypad : public My_Dialog
{
    Q_OBJECT
public:
    enum Box { Year, Month, Day, Hour, Minute, Second };

    static DateTimeKeypad *instance();

    // The object is guarded: one destroyed while the keypad is open is as
    // no field.
    void attachInputField(QObject *field);
    QObject *attachedField() const { return m_field; }
    void setValidator(const QValidator *validator);
    // 10: a date, 8: a time, anything else: both.
    void setInputLength(int length);
    void setText(const QString &text);
    void setPasswordMode(bool on);

    My_LineEdit *inputLine() const { return m_input; }
    NoInputMethodQSpinBox *spinBox(Box box) const { return m_boxes[box]; }
    // The key whose untranslated text is `text`.
    QToolButton *key(const QString &text) const;

public slots:
    void slot_toolButtonClicked();
    void slot_valueChanged(int);
    void slot_editingFinished();

private:
    explicit DateTimeKeypad(QWidget *parent);
    void pressKey(const QString &key);
    void updateDayRange(int year, int month);
    NoInputMethodQSpinBox *focusedSpinBox() const;

    QPointer<QObject> m_field;
    My_LineEdit *m_input;
    NoInputMethodQSpinBox *m_boxes[6];
    QList<QToolButton *> m_keys;
    int m_inputLength = 0;
};
