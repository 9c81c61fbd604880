/*
 * Draws a progress bar with the Windows style in three parts, groove, chunks and label, and keeps
 * the drawn parts as layers for later paints. Setters change the members and ask for a repaint;
 * paint then builds one style option from them and compares the PaintState with the last one. A
 * difference drops the kept layers and rectangles, so whatever changes a layer's pixels must be in
 * PaintState or in the layer's key. For the chunks the value is in neither: it moves the clip over
 * a layer drawn full.
 */
#include "ProgressBarItem.h"

#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <climits>
#include <cmath>

ProgressBarItem::ProgressBarItem(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

int ProgressBarItem::type() const
{
    return ItemType::ProgressBarItem;
}

QStyle *ProgressBarItem::progressBarStyle()
{
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

void ProgressBarItem::setFormat(const QString &f)
{
    if (f == m_format)
        return;
    m_format = f;
    update();
}

void ProgressBarItem::setAlignment(Qt::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    update();
}

void ProgressBarItem::setOrientation(Qt::Orientation o)
{
    m_orientation = o;
    update();
}

void ProgressBarItem::setInvertedAppearance(bool b)
{
    if (m_invertedAppearance && b)
        return;
    m_invertedAppearance = b;
    update();
}

void ProgressBarItem::setValue(int v)
{
    m_value = v;
    if (m_value > m_maximum)
        m_value = m_maximum;
    if (m_value < m_minimum)
        m_value = m_minimum;
    emit valueChanged(v);
    update();
}

void ProgressBarItem::setRange(int min, int max)
{
    // A bar without a tag jumps to the middle of its new range: 0 to 100 gives 50.
    if (ItemRange::apply(m_minimum, m_maximum, min, max) && m_tagId == -1)
        m_value = qRound((m_maximum + m_minimum) * 0.5);
    update();
}

void ProgressBarItem::slot_tagValueChanged(const QVariant &v, int)
{
    double d = 0;
    // The invalid-value text leaves the bar as it was.
    if (inInactiveScene() || !ItemRange::number(v, &d))
        return;
    // Fractions are cut towards zero, 7.9 to 7 and -7.9 to -7, and setValue then clamps.
    setValue(int(std::trunc(d)));
}

QString ProgressBarItem::text() const
{
    // From 20 to 60 at value 30, %m becomes 40, %v 30 and %p 25. The span is taken in 64 bits
    // because two ints can lie further apart than an int holds; an empty range counts as 100
    // percent instead of dividing by zero.
    const qint64 steps = qint64(m_maximum) - qint64(m_minimum);
    QString t = m_format;
    t.replace(QLatin1String("%m"), QString::fromLatin1("%1").arg(steps));
    t.replace(QLatin1String("%v"), QString::fromLatin1("%1").arg(m_value));
    const qint64 percent = steps == 0 ? 100 : qint64((m_value - m_minimum) * 100.0 / steps);
    t.replace(QLatin1String("%p"), QString::fromLatin1("%1").arg(percent));
    return t;
}

namespace {
quint64 rectKey(const QRect &r)
{
    // Packs the low 16 bits of each number into one key: x in bits 0 to 15, then y, width and
    // height. The casts to quint16 keep a negative x from spreading its sign over the other
    // fields.
    return quint64(quint16(r.x())) | quint64(quint16(r.y())) << 16 | quint64(quint16(r.width())) << 32
        | quint64(quint16(r.height())) << 48;
}

// The part of the contents rectangle the style's chunks cover at the
// option's progress: whole chunks from the start side, or all of it once
// the last, partial chunk is drawn.
QRect filledPart(const QStyleOptionProgressBar &o, int unit)
{
    const QRect &rect = o.rect;
    const int w = rect.width();
    if (unit <= 0 || w <= 0)
        return QRect();
    bool reverse = o.direction == Qt::RightToLeft;
    if (o.invertedAppearance)
        reverse = !reverse;
    // Counts one chunk more than fits: 100 wide with chunks of 9 gives 12, though 11 cover 99. At
    // 50 of 100 six chunks cover 54; at 100 the twelfth would end at 108, so whole drops to 11 and
    // the partial chunk branch answers.
    const int u = unit > 1 ? (w + unit) / unit : w / unit;
    qint64 done = qint64(o.progress) - qint64(o.minimum);
    qint64 steps = qint64(o.maximum) - qint64(o.minimum);
    if (steps == 0)
        steps = 1;
    // The test steps >= u keeps the divided range at 1 or more, as it divides the product below.
    if (u > 0 && done >= INT_MAX / u && steps >= u) {
        done /= u;
        steps /= u;
    }
    const int total = int(done * u / steps);
    int whole = total;
    if (whole * unit > w)
        --whole;
    // The partial chunk may reach past the rectangle: nothing is cut.
    if (whole < total)
        return rect.adjusted(-unit, -unit, unit, unit);
    const int extent = whole * unit;
    // right() is the last pixel, so the +1 ends a right-to-left fill flush with the edge.
    return reverse ? QRect(rect.right() + 1 - extent, rect.y(), extent, rect.height())
                   : QRect(rect.x(), rect.y(), extent, rect.height());
}
} // namespace

bool ProgressBarItem::PaintState::operator==(const PaintState &o) const
{
    return pen == o.pen && brush == o.brush && font == o.font && metricsFont == o.metricsFont && state == o.state
        && direction == o.direction && alignment == o.alignment && inverted == o.inverted && textVisible == o.textVisible && minimum == o.minimum
        && maximum == o.maximum && widget == o.widget && rect == o.rect;
}

void ProgressBarItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    QStyleOptionProgressBar o;
    if (widget)
        o.initFrom(widget);
    // initFrom overwrites state, direction, rectangle and palette, so the item's own settings
    // follow it.
    o.minimum = m_minimum;
    o.maximum = m_maximum;
    o.progress = m_value;
    o.textAlignment = m_alignment;
    o.textVisible = m_textVisible;
    o.text = text();
    o.invertedAppearance = m_invertedAppearance;
    o.orientation = m_orientation;
    o.state |= m_orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
    const QRectF &g = m_geometry;
    // Rounds the edges and not the size, so bars that meet at a fraction share a pixel edge. With
    // x 0.4 and width 10.2 the edges are 0 and 11, giving pixels 0 to 10.
    o.rect = QRect(QPoint(qRound(g.x()), qRound(g.y())),
                   QPoint(qRound(g.x() + g.width()) - 1, qRound(g.y() + g.height()) - 1));
    // The palette with the item's colours, made again only when they or
    // the base palette change.
    const QRgb textColour = pen().color().rgba(), windowColour = brush().color().rgba();
    if (o.palette.cacheKey() != m_basePaletteKey || textColour != m_textColour || windowColour != m_windowColour) {
        m_basePaletteKey = o.palette.cacheKey();
        m_textColour = textColour;
        m_windowColour = windowColour;
        m_palette = o.palette;
        m_palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(pen().color(), Qt::SolidPattern));
        m_palette.setBrush(QPalette::All, QPalette::Window, QBrush(brush().color(), Qt::SolidPattern));
    }
    o.palette = m_palette;
    painter->setPen(pen());
    QStyle *style = progressBarStyle();
    // Busy bars animate and vertical ones turn their chunks: those the
    // style draws whole.
    if (m_orientation != Qt::Horizontal || (m_minimum == 0 && m_maximum == 0)) {
        style->drawControl(QStyle::CE_ProgressBar, &o, painter, widget);
        return;
    }
    // The style's three steps, each from a kept layer: the groove, the
    // chunks of a full bar cut at the value's chunk, the label by its text.
    const QFont metricsFont = widget ? widget->font() : QFont();
    const PaintState paintState{pen(), brush(), painter->font(), metricsFont,
                                int(o.state), o.direction, m_alignment, m_invertedAppearance, m_textVisible, m_minimum,
                                m_maximum, widget, o.rect};
    if (!(paintState == m_paintState)) {
        m_paintState = paintState;
        m_layers.clear();
        m_textLayers.clear();
        m_rects.clear();
    }
    auto rects = m_rects.find(o.text);
    if (rects == m_rects.end()) {
        // A changing value gives ever new texts; emptying the table at the limit bounds it, and
        // the insert below returns a fresh iterator.
        if (m_rects.size() >= LayerCache::DefaultCapacity)
            m_rects.clear();
        const QRect parts[3] = {style->subElementRect(QStyle::SE_ProgressBarGroove, &o, widget),
                                style->subElementRect(QStyle::SE_ProgressBarContents, &o, widget),
                                style->subElementRect(QStyle::SE_ProgressBarLabel, &o, widget)};
        rects = m_rects.insert(o.text, {parts[0], parts[1], parts[2]});
    }
    QStyleOptionProgressBar sub = o;
    sub.rect = rects->at(0);
    m_layers.draw(painter, 0, rectKey(sub.rect), [&] { return QRectF(sub.rect); },
                  [&](QPainter *p) { style->drawControl(QStyle::CE_ProgressBarGroove, &sub, p, widget); });
    sub.rect = rects->at(1);
    const int unit = style->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &sub, widget);
    const QRect filled = filledPart(sub, unit);
    if (!filled.isEmpty()) {
        QStyleOptionProgressBar full = sub;
        full.progress = full.maximum;
        // An outer clip must come back afterwards, which takes save and restore; without one,
        // switching clipping off is enough.
        const bool clipped = painter->hasClipping();
        if (clipped)
            painter->save();
        painter->setClipRect(filled, Qt::IntersectClip);
        // The bounds grow by one chunk on each side since the last chunk may be drawn past the
        // rectangle.
        m_layers.draw(painter, 1, rectKey(sub.rect), [&] { return QRectF(sub.rect).adjusted(-unit, -unit, unit, unit); },
                      [&](QPainter *p) { style->drawControl(QStyle::CE_ProgressBarContents, &full, p, widget); });
        if (clipped)
            painter->restore();
        else
            painter->setClipping(false);
    }
    if (m_textVisible)
        paintLabel(painter, o, rects->at(2), widget);
}

void ProgressBarItem::paintLabel(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect,
                                 QWidget *widget)
{
    QStyle *style = progressBarStyle();
    const bool enabled = o.state & QStyle::State_Enabled;
    if (o.text.isEmpty())
        return;
    // When the style dithers disabled text, it draws the label itself and no layer is kept.
    if (!enabled && style->styleHint(QStyle::SH_DitherDisabledText, &o, widget)) {
        QStyleOptionProgressBar sub = o;
        sub.rect = rect;
        style->drawControl(QStyle::CE_ProgressBarLabel, &sub, painter, widget);
        return;
    }
    // The style's label, one layer per text drawing: a half-full centred
    // bar's text is in the highlighted colour over a shadow, a disabled
    // one's etched.
    const QPen saved = painter->pen();
    // Keyed by colour, rectangle and text, so the shadow, the etching and the label proper get
    // layers of their own.
    const auto text = [&](const QRect &r, const QPen &pen) {
        painter->setPen(pen);
        m_textLayers.draw(painter, int(pen.color().rgba()), rectKey(r), o.text, [&] { return QRectF(r).adjusted(-4, -4, 4, 4); },
                      [&](QPainter *p) { p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, o.text); });
    };
    const bool etch = !enabled && style->styleHint(QStyle::SH_EtchDisabledText, &o, widget);
    const auto item = [&](const QRect &r, const QPalette &pal, bool highlighted) {
        const QPen pen = highlighted ? QPen(pal.brush(QPalette::HighlightedText), saved.widthF()) : saved;
        if (etch)
            text(r.adjusted(1, 1, 1, 1), QPen(pal.light().color()));
        text(r, pen);
    };
    // Doubling the progress instead of halving the range keeps odd ranges exact: of 101 steps, 50
    // is not half and 51 is.
    const bool half = (qint64(o.progress) - qint64(o.minimum)) * 2 >= qint64(o.maximum) - qint64(o.minimum);
    if ((o.textAlignment & Qt::AlignCenter) && half) {
        QPalette shadowPalette = o.palette;
        // A dark highlight colour gets a light shadow and a light one a dark shadow.
        shadowPalette.setColor(QPalette::HighlightedText, o.palette.color(QPalette::HighlightedText).value() <= 128
                                                              ? QColor(255, 255, 255, 160)
                                                              : QColor(0, 0, 0, 160));
        item(rect.translated(1, 1), shadowPalette, true);
        item(rect, o.palette, true);
    } else {
        item(rect, o.palette, false);
    }
    painter->setPen(saved);
}
