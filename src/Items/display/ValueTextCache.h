#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QString>

class QPainter;
class QPointF;

// Shaped value texts of one font, kept so that a repaint after a value
// change does not lay the number out again. Bounded: full means cleared.
class ValueTextCache
{
public:
    // Advance width of `text` in the painter's font, as QFontMetrics gives it.
    int advance(QPainter *painter, const QString &text);
    // Bounding rectangle of `text`'s ink about its baseline start, as
    // QFontMetrics::boundingRect gives it.
    QRect ink(QPainter *painter, const QString &text);
    // Draws `text` in the painter's font with its baseline starting at `origin`,
    // as QPainter::drawText(origin, text) does.
    void draw(QPainter *painter, const QPointF &origin, const QString &text);
    void clear();

    static constexpr int Capacity = 64;

private:
    struct Entry
    {
        QStaticText text;
        int advance = 0;
        QRect ink;
        bool inkKnown = false;
    };
    Entry &entry(QPainter *painter, const QString &text);

    bool m_valid = false;
    QFont m_font;
    int m_ascent = 0;
    QHash<QString, Entry> m_entries;
};
