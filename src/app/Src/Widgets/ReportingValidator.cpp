/*
 * Forwards checks and fixups to a wrapped validator and emits a signal for each text found
 * Invalid.
 */
#include "ReportingValidator.h"

ReportingValidator::ReportingValidator(const QValidator* inner, QObject* parent)
    : QValidator(parent), m_inner(inner)
{
    if (inner)
        setLocale(inner->locale());
}

QValidator::State ReportingValidator::validate(QString& input, int& pos) const
{
    // The guarded pointer turns null once the inner validator is destroyed; every text is accepted
    // from then on.
    if (!m_inner)
        return Acceptable;
    const State state = m_inner->validate(input, pos);
    if (state == Invalid)
        emit refused(input);
    return state;
}

void ReportingValidator::fixup(QString& input) const
{
    if (m_inner)
        m_inner->fixup(input);
}
