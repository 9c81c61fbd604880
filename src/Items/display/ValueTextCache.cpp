/*
 * Answers width, ink and drawing requests from one entry per text, made on first use by entry(),
 * which also watches the painter's font.
 */
#include "ValueTextCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointF>

// The reference points into the hash, so it holds only until the next call, which may clear or
// regrow it.
ValueTextCache::Entry &ValueTextCache::entry(QPainter *painter, const QString &text)
{
    const QFont &font = painter->font();
    // m_valid matters at the start: a default QFont could equal the painter's while the ascent is
    // still 0.
    if (!m_valid || font != m_font) {
        m_valid = true;
        m_entries.clear();
        m_font = font;
        m_ascent = QFontMetrics(font, painter->device()).ascent();
    }
    auto it = m_entries.find(text);
    if (it != m_entries.end())
        return *it;
    if (m_entries.size() >= Capacity)
        m_entries.clear();
    Entry e;
    e.text.setText(text);
    e.text.setTextFormat(Qt::PlainText);
    e.text.setPerformanceHint(QStaticText::AggressiveCaching);
    e.advance = painter->fontMetrics().horizontalAdvance(text);
    return *m_entries.insert(text, e);
}

int ValueTextCache::advance(QPainter *painter, const QString &text)
{
    return entry(painter, text).advance;
}

QRect ValueTextCache::ink(QPainter *painter, const QString &text)
{
    Entry &e = entry(painter, text);
    // A flag rather than a test for an empty rectangle, which is a proper result for a blank text.
    if (!e.inkKnown) {
        e.ink = painter->fontMetrics().boundingRect(text);
        e.inkKnown = true;
    }
    return e.ink;
}

void ValueTextCache::draw(QPainter *painter, const QPointF &origin, const QString &text)
{
    Entry &e = entry(painter, text);
    // A static text is placed by its top left, one ascent above the baseline.
    painter->drawStaticText(QPointF(origin.x(), origin.y() - m_ascent), e.text);
}

void ValueTextCache::clear()
{
    m_entries.clear();
    m_valid = false;
}
