#pragma once

#include <QRegExpValidator>

// Accepts "yyyy-MM-dd hh:mm:ss" texts of dates that exist (years 1600 to
// 9999, leading zeros optional). A text is judged only up to the cursor, so
// overwriting a digit in the middle is refused only when what precedes the
// cursor can no longer start a valid date and time.
class DateTimeValidator : public QRegExpValidator
{
    Q_OBJECT
public:
    explicit DateTimeValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
