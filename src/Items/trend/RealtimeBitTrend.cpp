/*
 * Takes a sample when a bit in a watched word is set, instead of at intervals. The sample is
 * stored through the cycle trend it derives from, while sample() and cycle() go past that class to
 * Trend.
 */
#include "RealtimeBitTrend.h"

#include "TagApi.h"

#include <QDataStream>

void RealtimeBitTrend::read(QDataStream &stream)
{
    Trend::read(stream);
    qint32 s[10] = {};
    for (qint32 &v : s)
        stream >> v;
    valueTag = s[0];
    controlTag = s[2];
    triggerTag = s[3];
    m_triggerBit = s[6];
    addTrendNotifyTag(triggerTag);
}

bool RealtimeBitTrend::sample(int tick, QList<int> *changedKeys)
{
    return Trend::sample(tick, changedKeys);
}

int RealtimeBitTrend::cycle()
{
    return Trend::cycle();
}

bool RealtimeBitTrend::isValid()
{
    return controlTag != -1 && triggerTag != -1 && valueTag != -1;
}

bool RealtimeBitTrend::onTriggerWord(int tagId, int *word, QList<int> *changedKeys)
{
    if (tagId != triggerTag)
        return false;
    // Brings the bit number into 0 to 15, negatives included: -1 becomes 15.
    const int bit = ((m_triggerBit % 16) + 16) % 16;
    // Bit 15 of the word must be set as well as the trigger bit.
    if (!(*word & (1 << bit)) || !(*word & 0x8000))
        return false;
    // The trigger bit is then cleared in the caller's word to mark it as handled.
    prependCapped(samples, readSample(valueTag));
    *word &= ~(1 << bit);
    markKey(changedKeys, m_key);
    return true;
}

bool RealtimeBitTrend::setControlBit(bool on)
{
    return writeControlBit(controlTag, m_triggerBit, on);
}
