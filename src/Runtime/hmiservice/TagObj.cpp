/*
 * Passes each new tag value on as signals: update goes out every time, the others only while limit
 * monitoring is on and the value is valid.
 */
#include "TagObj.h"

#include "TagApi.h"

TagObj::TagObj(QObject *parent) : QObject(parent) {}

void TagObj::setLimitMonitoring(bool on)
{
    m_limitMonitoring = on;
}

bool TagObj::limitMonitoring() const
{
    return m_limitMonitoring;
}

void TagObj::notify(const QVariant &value, int limitState, bool isBool)
{
    emit update(value, limitState);
    if (!m_limitMonitoring || value.toString() == invalidValueText())
        return;
    // A first value only sets the baseline, without valueChanged.
    if (m_lastState == -1) {
        if (limitState == 1)
            emit overflow();
        else if (limitState == 2)
            emit underflow();
        m_lastState = limitState;
        return;
    }
    if (limitState > 2) {
        m_lastState = limitState;
        return;
    }
    emit valueChanged();
    if (isBool) {
        if (value.toBool())
            emit overflow();
        else
            emit underflow();
    }
    // Limit signals mark a crossing: for a non-boolean tag, states 0, 1, 1 give one overflow.
    if (limitState == 1 && m_lastState != 1)
        emit overflow();
    else if (limitState == 2 && m_lastState != 2)
        emit underflow();
    m_lastState = limitState;
}
