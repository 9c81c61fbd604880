/*
 * Judges typed text against the range, separating entries that further digits could still bring
 * into it from those that none can.
 */
#include "QLongLongValidator.h"

#include <limits>

QLongLongValidator::QLongLongValidator(QObject *parent)
    : QLongLongValidator(std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max(), parent)
{
}

QLongLongValidator::QLongLongValidator(qlonglong bottom, qlonglong top, QObject *parent)
    : QValidator(parent), m_bottom(bottom), m_top(top)
{
}

QValidator::State QLongLongValidator::validate(QString &input, int &) const
{
    if (input.contains(QLatin1Char(' ')))
        return Invalid;
    if (input.isEmpty())
        return Intermediate;
    if (m_bottom < 0 && input == QLatin1String("-"))
        return Intermediate;
    bool ok = false;
    const qlonglong v = input.toLongLong(&ok, 10);
    if (!ok)
        return Invalid;
    if (v >= 0) {
        if (v >= m_bottom && v <= m_top)
            return Acceptable;
        // Below the bottom, more digits may help: with a bottom of 100, 12 can still become 120.
        // Above the top they can't.
        return v <= m_top ? Intermediate : Invalid;
    }
    if (m_bottom < 0 && v >= m_bottom)
        return v > m_top ? Intermediate : Acceptable;
    return Invalid;
}

void QLongLongValidator::fixup(QString &input) const
{
    QValidator::fixup(input);
}

void QLongLongValidator::setRange(qlonglong bottom, qlonglong top)
{
    m_bottom = bottom;
    m_top = top;
}
