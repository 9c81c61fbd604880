#pragma once

#include <QLineEdit>

class DateTimeValidator;

// One-line field for a "yyyy-MM-dd hh:mm:ss" text. Return tidies an edited
// text into that form or falls back to the last accepted one; Escape
// restores it. On touch panels a press opens the date and time keypad.
class RecordDateTimeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit RecordDateTimeEdit(QWidget *parent = nullptr);

    const DateTimeValidator *dateTimeValidator() const { return validator; }
    QString acceptedText() const { return savedText; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private slots:
    void slot_setEditing();

private:
    bool editing = false;
    QString savedText;
    DateTimeValidator *validator = nullptr;
};
