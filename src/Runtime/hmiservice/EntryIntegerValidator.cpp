#include "EntryIntegerValidator.h"

EntryIntegerValidator::EntryIntegerValidator(qint64 bottom, qint64 top, QObject *parent)
    : QValidator(parent)
    , low(bottom)
    , high(top)
{
}

QValidator::State EntryIntegerValidator::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return Intermediate;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return Invalid;
    if (v < low || v > high)
        return (v < 0 && low < 0 && v > low * 10) ? Intermediate : Invalid;
    return Acceptable;
}
