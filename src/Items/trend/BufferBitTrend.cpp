/*
 * Shows a PLC array that is copied as a whole into a buffer when a bit in a trigger word is set.
 * read() takes the tag ids and counts from the stream and sizes the buffer, onTriggerWord() hands
 * the word to readArray(), and after the first successful pass draw() and valueText() work from
 * that buffer. Until then both do nothing.
 */
#include "BufferBitTrend.h"

#include "TagApi.h"

#include <QDataStream>
#include <QPainter>

namespace {
constexpr int MaxArrayElements = 65536;
} // namespace

void BufferBitTrend::read(QDataStream &stream)
{
    // The base part comes first in the stream. All ten integers after it are read, so the stream
    // ends up past them.
    Trend::read(stream);
    qint32 s[10] = {};
    for (qint32 &v : s)
        stream >> v;
    arrayTag = s[0];
    controlTag = s[2];
    triggerTag = s[3];
    arrayTag2 = s[4];
    triggerTag2 = s[5];
    m_triggerBit = s[6];
    secondSource = s[7] != 0;
    elementCount = s[9];
    if (triggerTag > 0)
        addTrendNotifyTag(triggerTag);
    if (secondSource)
        addTrendNotifyTag(triggerTag2);
    m_pointCount = qMin(m_pointCount, elementCount);
    // Both counts come from the file and could ask for gigabytes; no PLC
    // area addressed by 16 bits holds a longer array to fill the buffer from.
    m_pointCount = qBound(0, m_pointCount, MaxArrayElements);
    samples = QVector<double>(m_pointCount, 0.0);
}

bool BufferBitTrend::isValid()
{
    if (arrayTag == -1 || controlTag == -1 || triggerTag == -1)
        return false;
    if (secondSource && (arrayTag2 == -1 || triggerTag2 == -1))
        return false;
    // Without elements there is no buffer to show.
    return elementCount >= 1 && m_pointCount >= 1;
}

static int bitOf(int triggerBit, int modulo)
{
    // The remainder keeps the sign in C++, so the modulo is added once: bit -1 gives 15 and bit 18
    // gives 2.
    return ((triggerBit % modulo) + modulo) % modulo;
}

bool BufferBitTrend::readArray(int tag, int *word)
{
    const int bit = bitOf(m_triggerBit, 16);
    if (!(*word & (1 << bit)))
        return false;
    // Zeros go in first, so elements the call leaves untouched do not keep values from the last
    // trigger.
    samples.fill(0.0);
    if (!samples.isEmpty())
        getArrayTagValuesAsDouble(tag, samples.data(), samples.size());
    *word &= ~(1 << bit);
    filled = true;
    return true;
}

bool BufferBitTrend::onTriggerWord(int tagId, int *word, QList<int> *changedKeys)
{
    bool didRead = false;
    if (tagId == triggerTag) {
        didRead = readArray(arrayTag, word);
        if (secondSource && triggerTag2 == triggerTag)
            didRead = readArray(arrayTag2, word) || didRead;
    } else if (secondSource && tagId == triggerTag2) {
        didRead = readArray(arrayTag2, word);
    } else {
        return false;
    }
    if (!didRead)
        return false;
    markKey(changedKeys, m_key);
    return true;
}

bool BufferBitTrend::setControlBit(bool on)
{
    return writeControlBit(controlTag, m_triggerBit, on);
}

void BufferBitTrend::draw(QPainter *painter, const QString &, int, double yMax, double yMin, bool)
{
    if (!filled)
        return;
    beginDraw(painter, yMax, yMin);
    drawBuffer(painter);
}

void BufferBitTrend::drawBuffer(QPainter *painter)
{
    QVector<double> xs;
    xs.reserve(samples.size());
    for (int i = 0; i < samples.size(); ++i)
        xs << i * m_xStep + m_xFirst;
    const bool band = m_style == 2 || m_style == 3;
    // The flag is set just for this one drawStyled() call.
    m_bufferEdges = band;
    drawStyled(painter, xs, samples, band ? m_yTop : 0, m_xStep, m_style);
    m_bufferEdges = false;
}

void BufferBitTrend::valueText(double x, QString *text, bool, bool)
{
    if (!filled || samples.isEmpty())
        return;
    const int n = x < 0 ? 0 : positionOf(x, m_xStep);
    // The text keeps what the caller put in it; Chart::drawTrends() presets "#####".
    if (n >= m_pointCount || n >= samples.size())
        return;
    *text = numberText(samples[n]);
}
