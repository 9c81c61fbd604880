/*
 * Shows a tag's value as a needle over a scale that is redrawn only when needed. Each paint
 * derives the geometry from the item's rectangle, clamps the value, rebuilds the background pixmap
 * if its size, the font family or the dirty flag calls for it, and draws the needle on top.
 * Property setters mark the pixmap dirty, while a new value just asks for a repaint. labelRect,
 * fitDivisions, renderBackground and needleTip read the geometry fields, so computeGeometry has to
 * run before them.
 */
#include "Meter.h"

#include "ItemPicture.h"
#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "RuntimeGlobals.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

Meter::Meter(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
    if (getReleaseVersion() == 401) {
        QFont f = AbstractItem::font();
        f.setPointSize(12);
        AbstractItem::setFont(f);
    }
    m_background = new QPixmap;
}

Meter::~Meter()
{
    delete m_background;
}

int Meter::type() const
{
    return ItemType::Meter;
}

// Rendering waits for the next paint, so several property changes in a row cost one rebuild.
void Meter::dirty()
{
    m_dirty = true;
    update();
}

void Meter::setNeedleColor(const QColor &c)
{
    m_needleColor = c;
    dirty();
}

void Meter::setIsTransparent(bool b)
{
    m_isTransparent = b;
    dirty();
}

void Meter::setHasFrame(bool b)
{
    m_hasFrame = b;
    dirty();
}

void Meter::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    dirty();
}

// Labels are drawn at 2 and left out at 0; other values are ignored.
void Meter::setShowMarks(int v)
{
    if (v != 0 && v != 2)
        return;
    m_showMarks = v;
    dirty();
}

// The needle angle is divided by maximum minus minimum, so the two limits must differ.
void Meter::setRange(double newMin, double newMax)
{
    if (!ItemRange::apply(m_minimum, m_maximum, newMin, newMax))
        return;
    dirty();
}

void Meter::setI18nFonts(const QByteArray &data)
{
    AbstractItem::setI18nFonts(data);
    dirty();
}

void Meter::slot_tagValueChanged(const QVariant &v, int)
{
    if (inInactiveScene())
        return;
    // The invalid-value text keeps the needle where it is.
    if (ItemRange::number(v, &m_value))
        update();
}

// Ticks, labels and title use the pen's colour, so the swap needs a new background and not just a
// new needle.
void Meter::toggleFlashColor()
{
    const QColor taken = pen().color();
    setPen(QPen(m_needleColor));
    m_needleColor = taken;
    dirty();
}

QString Meter::labelText(double v)
{
    // Stepping across zero can leave a tiny rounding remainder, which would otherwise be printed
    // as an exponent.
    if (std::fabs(v) < 1e-6)
        v = 0;
    const QString text = QStringLiteral("%1").arg(v, 0, 'g', -1);
    // Text over five characters turns into a short exponent form: 12345 stays, 123456 becomes
    // 1.2e+05.
    return text.size() > 5 ? QString::number(v, 'e', 1) : text;
}

bool Meter::computeGeometry()
{
    const QRectF &g = m_geometry;
    m_left = qRound(g.x());
    m_top = qRound(g.y());
    m_W = qRound(g.x() + g.width()) - m_left;
    m_H = qRound(g.y() + g.height()) - m_top;
    // An empty item has no scale.
    if (m_W <= 0 || m_H <= 0)
        return false;
    // D is half the arc's chord. Below a 3:1 shape the span is fixed at 120 degrees: 200 by 100
    // gives D 80 and a radius of about 92.4. Wider items get the arc that rises 0.7 of the height
    // over that chord: 400 by 100 gives a span of about 94.5 degrees and a radius of about 217.9.
    const double D = 0.4 * m_W;
    double s = 0;
    if (m_W / m_H < 3) {
        m_span = 120;
        s = std::sin(qDegreesToRadians(60.0));
    } else {
        m_span = 360 * (1 - 2 * std::atan(D / (0.7 * m_H)) / M_PI);
        s = std::sin(qDegreesToRadians(m_span / 2));
    }
    m_radius = D / s;
    // The arc's centre lies at radius + H/4 from the top, so this distance above it is exactly the
    // item's bottom edge, where the needle starts.
    m_base = m_radius - 0.75 * m_H;
    m_tip = m_radius + 0.07 * qMin(m_W, m_H);
    m_tick = 0.07 * qMin(m_W, m_H);
    return true;
}

// Coordinates are relative to the arc's centre with y downwards, and the angle runs anticlockwise
// from the right. The box is centred on the tick's outer end and stands on it.
QRectF Meter::labelRect(const QFontMetrics &fm, double v, double angle) const
{
    const double b = qDegreesToRadians(angle);
    const int w = fm.size(Qt::TextSingleLine, labelText(v)).width();
    const int h = fm.height();
    const double r = m_radius + m_tick;
    return QRectF(std::cos(b) * r - w / 2.0, -std::sin(b) * r - h, w, h);
}

int Meter::fitDivisions(const QFontMetrics &fm) const
{
    int n = 10;
    for (;;) {
        bool found = false, unforgiven = false;
        QRectF previous;
        for (int i = 0; i <= n; ++i) {
            const double v = m_minimum + i * (m_maximum - m_minimum) / n;
            const double b = 90 + m_span / 2 - i * m_span / n;
            const QRectF r = labelRect(fm, v, b);
            if (i > 0 && !found && r.intersects(previous)) {
                // Reduces the count at most once per pass, through 10, 8, 4 and 2. Going to 8 or 4
                // forces another pass with the new count; 2 is the last resort and is returned
                // without being measured.
                found = true;
                if (n == 10)
                    n = 8, unforgiven = true;
                else if (n == 8)
                    n = 4, unforgiven = true;
                else
                    n = 2;
            }
            previous = r;
        }
        if (!unforgiven)
            return n;
    }
}

void Meter::renderBackground()
{
    QPixmap &pm = *m_background;
    // A frame makes the background opaque even when transparency is set.
    if (m_hasFrame || !m_isTransparent)
        pm.fill(brush().color());
    else
        pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(font());
    p.setPen(pen());
    if (m_hasFrame) {
        p.save();
        p.setPen(QPen(m_borderColor));
        p.drawRect(0, 0, m_W - 1, m_H - 1);
        p.restore();
    }
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(QPointF((m_W - fm.size(Qt::TextSingleLine, text()).width()) / 2.0, m_H - fm.height()), text());
    const double cy = m_radius + m_H / 4.0;
    p.translate(m_W / 2.0, cy);
    m_divisions = fitDivisions(fm);
    const int n = m_divisions;
    const double R = m_radius;
    // Qt counts arc angles in sixteenths of a degree: a span of 120 starts at 480 and runs for
    // 1920.
    p.drawArc(QRectF(-R, -R, 2 * R, 2 * R), int((90 - m_span / 2) * 16), int(m_span * 16));
    p.save();
    p.rotate(-m_span / 2);
    for (int i = 0; i <= n; ++i) {
        p.drawLine(QPoint(0, int(-R)), QPoint(0, int(-(R + m_tick))));
        if (n != 0)
            p.rotate(m_span / n);
    }
    p.restore();
    if (m_showMarks != 2)
        return;
    for (int i = 0; i <= n; ++i) {
        const double v = m_minimum + i * (m_maximum - m_minimum) / n;
        const QRectF r = labelRect(fm, v, 90 + m_span / 2 - i * m_span / n);
        // Labels that would stick out on the left, right or top are dropped, but their ticks stay.
        if (r.left() < -(m_W / 2) || r.left() > m_W / 2 - r.width() || r.top() < -cy)
            continue;
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, labelText(v));
    }
}

QPointF Meter::needleTip() const
{
    // Has to match the needle in paint, truncation included. With limits 0 and 100, a span of 120
    // and a value of 75 the angle is -30 degrees, which puts the tip right of the middle.
    const double a = qDegreesToRadians(((m_maximum + m_minimum) / 2 - m_value) / (m_maximum - m_minimum) * m_span);
    return QPointF(m_left + m_W / 2.0 + int(-m_tip * std::sin(a)), m_top + m_radius + m_H / 4.0 + int(-m_tip * std::cos(a)));
}

void Meter::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!computeGeometry())
        return;
    // The value is clamped here and not on arrival, so it follows limits that changed in between.
    m_value = qBound(m_minimum, m_value, m_maximum);
    if (getLanguageFontFamily() != m_fontFamily) {
        m_fontFamily = getLanguageFontFamily();
        m_dirty = true;
    }
    painter->setFont(font());
    painter->setPen(pen());
    painter->setBrush(brush());
    if (m_background->size() != ItemPicture::bounded(m_W, m_H) || m_dirty) {
        delete m_background;
        m_background = new QPixmap(ItemPicture::bounded(m_W, m_H));
        renderBackground();
        m_dirty = false;
    }
    painter->drawPixmap(QRect(m_left, m_top, m_W, m_H), *m_background);
    painter->save();
    painter->translate(m_left + m_W / 2.0, m_top + m_radius + m_H / 4.0);
    const double a = qDegreesToRadians(((m_maximum + m_minimum) / 2 - m_value) / (m_maximum - m_minimum) * m_span);
    painter->setPen(QPen(m_needleColor));
    // When the arc's centre lies inside the item the needle starts there; otherwise it starts
    // where its line crosses the bottom edge.
    const QPoint from = m_base <= 0 ? QPoint(0, 0) : QPoint(int(-m_base * std::tan(a)), int(-m_base));
    painter->drawLine(from, QPoint(int(-m_tip * std::sin(a)), int(-m_tip * std::cos(a))));
    painter->restore();
}
