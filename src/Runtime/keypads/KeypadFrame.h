#pragma once

#include "My_Dialog.h"

#include <QPointer>

class My_LineEdit;
class QGridLayout;
class QLabel;
class QToolButton;
class QValidator;

// The frame the numeric, G-code and axis letter keypads share: a hint
// label, the input line and a grid of keys, with the shared key actions.
class KeypadFrame : public My_Dialog
{
    Q_OBJECT
public:
    struct KeySpec
    {
        const char *text;
        int row, column, rowSpan, columnSpan;
    };

    // null keeps the field attached before. The object is guarded: one
    // destroyed while its keypad is open is as no field.
    void attachInputField(QObject *field);
    QObject *attachedField() const { return m_field; }
    void setValidator(const QValidator *validator);
    void setMaxLength(int length);
    void setHintText(const QString &text);
    void setText(const QString &text);
    void setPasswordMode(bool on);
    virtual void setNumberBase(int base);
    virtual void setDecimalPointEnabled(bool on);

    My_LineEdit *inputLine() const { return m_input; }
    QLabel *hintLabel() const { return m_hint; }
    // The key created for `text` as written in the class's key table.
    QToolButton *key(const QString &text) const;
    QList<QToolButton *> keys() const { return m_keys; }

signals:
    void signal_kTypeKeyPressed(int key);

public slots:
    void slot_toolButton_clicked();

protected:
    KeypadFrame(QWidget *parent, const QList<KeySpec> &keys);
    // Class keys (sign, space); true when handled.
    virtual bool handleClassKey(const QString &key);
    void pressKey(const QString &key);
    void toggleSign();
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QObject> m_field;
    QLabel *m_hint;
    My_LineEdit *m_input;
    QList<QToolButton *> m_keys;
};
