/*
 * Declares the clock with its colours and font as properties. Setters of what is drawn go through
 * markDirty(), the timer slot refreshes the time, and paint puts the hands over whatever drawFace
 * has drawn.
 */
#pragma once

#include "AbstractItem.h"

#include <QDateTime>
#include <QPixmap>

class QTimer;

// An analog clock of the PC's local time: hour, minute and second hands
// over a cached face with a border ring, hour dots, minute strokes and the
// numbers 1 to 12.
class Clock : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QColor faceColor READ faceColor WRITE setFaceColor)
    Q_PROPERTY(QFont digitFont READ digitFont WRITE setDigitFont)
    Q_PROPERTY(QColor digitColor READ digitColor WRITE setDigitColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor)
    Q_PROPERTY(QColor handColor READ handColor WRITE setHandColor)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)

public:
    explicit Clock(QGraphicsItem *parent = nullptr);

    QColor faceColor() const { return m_faceColor; }
    // The colour is baked into the cached pixmap, so update() alone would show the old face again.
    void setFaceColor(const QColor &c) { m_faceColor = c; markDirty(); }
    QFont digitFont() const { return m_digitFont; }
    void setDigitFont(const QFont &f) { m_digitFont = f; markDirty(); }
    QColor digitColor() const { return m_digitColor; }
    void setDigitColor(const QColor &c) { m_digitColor = c; markDirty(); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c) { m_borderColor = c; markDirty(); }
    QColor markColor() const { return m_markColor; }
    void setMarkColor(const QColor &c) { m_markColor = c; markDirty(); }
    QColor handColor() const { return m_handColor; }
    void setHandColor(const QColor &c) { m_handColor = c; markDirty(); }
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; }

    QDateTime dateTime() const { return m_dateTime; }

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // A subclass can replace the face and keep the hands. paint calls this before it moves the
    // origin to the centre, so drawing happens in item coordinates.
    virtual void drawFace(QPainter *painter);
    // The time the hands show until the next tick.
    void setDateTime(const QDateTime &t) { m_dateTime = t; }

private slots:
    // Connected by its name as a string in the constructor; a renamed slot still compiles but the
    // clock stops.
    void slot_updateTime();

private:
    // Renders nothing itself, so several setters in a row cost a single rendering at the next
    // paint.
    void markDirty();
    void renderFace(QPixmap *pixmap) const;

    QColor m_faceColor = Qt::white;
    QFont m_digitFont;
    QColor m_digitColor = Qt::darkMagenta;
    QColor m_borderColor{50, 95, 162};
    QColor m_markColor = Qt::black;
    QColor m_handColor = Qt::darkMagenta;
    bool m_isTransparent = true;
    QDateTime m_dateTime;
    QPixmap m_face;
    // Starts true because the constructor creates m_face at its size without drawing on it; the
    // size check alone would let that blank pixmap through.
    bool m_dirty = true;
    // Created with the clock as QObject parent, which deletes it.
    QTimer *m_timer = nullptr;
};
