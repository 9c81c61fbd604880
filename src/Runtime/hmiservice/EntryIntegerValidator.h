#pragma once

#include <QValidator>

// Whole numbers within a 64-bit range, for integer recipe entries.
class EntryIntegerValidator : public QValidator
{
    Q_OBJECT
public:
    EntryIntegerValidator(qint64 bottom, qint64 top, QObject *parent);
    State validate(QString &input, int &pos) const override;

private:
    qint64 low;
    qint64 high;
};
