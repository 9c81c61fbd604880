/*
 * Draws a value as a filled bar, with an optional scale, limit lines and markers, and an arrow
 * when the value leaves the range. Setters and tag slots change the state; rebuildTicks works out
 * the ticks and the label to measure, layout turns these into the bar rectangle, the scale's
 * origin and the pixel ends, and pixelOf maps values onto those ends. Ticks have to be rebuilt
 * before the layout, since the label decides how much room the scale takes. Painting keeps
 * pictures of the scale, the bar in its two colours, the value text and the limits, and renews
 * them when their inputs change.
 */
#include "Bar.h"

#include "ItemPicture.h"
#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "LayerCache.h"
#include "TagApi.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QTextOption>
#include <QTransform>
#include <QtMath>
#include <cmath>

namespace {
constexpr int Spacing = 2;
// Together with Spacing this puts the scale line five pixels off the left or top edge of the bar.
constexpr int ScaleGap = 3;
// Indexed like m_ticks: minor, medium and major ticks, in pixels.
constexpr int MarkLength[3] = {2, 4, 8};

QRect corners(const QRectF &g)
{
    return QRect(QPoint(qRound(g.x()), qRound(g.y())),
                 QPoint(qRound(g.x() + g.width()) - 1, qRound(g.y() + g.height()) - 1));
}
} // namespace

Bar::Bar(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
    // layout measures with this font and with the label that rebuildTicks picks, so both have to
    // be there before it runs.
    m_layoutFont = AbstractItem::font();
    rebuildTicks();
    layout(false);
}

int Bar::type() const
{
    return ItemType::Bar;
}

// With a scale the flag is only stored, as the scale's side sets the orientation; the bar is laid
// out again just when it has no scale.
void Bar::setIsHorizonal(bool b)
{
    m_isHorizonal = b;
    if (m_scalePosition == NoScale)
        layout(false);
}

void Bar::setScalePosition(ScalePos p)
{
    if (p == TopScale || p == BottomScale)
        m_isHorizonal = true;
    else if (p == LeftScale || p == RightScale)
        m_isHorizonal = false;
    m_scalePosition = p;
    // The label picked for measuring depends on the orientation, so this comes after the flag is
    // set and before the layout.
    rebuildTicks();
    layout(true);
}

// Remembers the background as it stands now. slot_tagValueChanged goes back to it when the bar's
// colour changes, so the background has to be set before this call to be the one that is kept.
void Bar::setInitialized(bool b)
{
    m_initialized = b;
    m_savedBgColor = m_barBgColor;
}

void Bar::setNormalColor(const QColor &c)
{
    m_normalColor = c;
    m_barColor = c;
    update();
}

void Bar::setBarBgColor(const QColor &c)
{
    m_barBgColor = c;
    update();
}

void Bar::setInvertedAppearance(bool b)
{
    m_invertedAppearance = b;
    layout(true);
}

void Bar::setLimitLineEnable(bool b)
{
    m_limitLineEnable = b;
    layout(true);
}

void Bar::setLimitMarkersEnable(bool b)
{
    m_limitMarkersEnable = b;
    layout(true);
}

void Bar::setShowMarkLabels(bool b)
{
    m_showMarkLabels = b;
    layout(true);
}

void Bar::setIsScaleLabelConfigEnable(bool b)
{
    m_isScaleLabelConfigEnable = b;
    layout(true);
}

void Bar::setScaleLabelTotalLength(int n)
{
    m_scaleLabelTotalLength = n;
    layout(true);
}

void Bar::setScaleLabelDecimalPlaces(int n)
{
    m_scaleLabelDecimalPlaces = n;
    // The room beside the bar comes from the total length, not from the decimals, so the scale is
    // redrawn without a new layout.
    m_scaleDirty = true;
    update();
}

void Bar::setRange(double newMin, double newMax)
{
    if (!ItemRange::apply(m_minValue, m_maxValue, newMin, newMax))
        return;
    rebuildTicks();
    layout(true);
}

void Bar::setGeometry(const QRectF &r)
{
    AbstractItem::setGeometry(r);
    layout(true);
}

QVariant Bar::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemVisibleChange && scene()) {
        rebuildTicks();
        layout(true);
    }
    return AbstractItem::itemChange(change, value);
}

// States 1 and 4 take the upper limit colour, 2 and 5 the lower one, and other states the normal
// colour. The state alone decides this; the value is not compared with the limits here.
void Bar::slot_tagValueChanged(const QVariant &v, int state)
{
    if (inInactiveScene())
        return;
    QColor colour = m_normalColor;
    if (state == 1 || state == 4)
        colour = m_upperLimitColor;
    else if (state == 2 || state == 5)
        colour = m_lowerLimitColor;
    const bool limit = state == 1 || state == 2 || state == 4 || state == 5;
    if (m_barColor != colour) {
        m_barColor = colour;
        // Before `initialized` there is no saved background to go back to.
        if (m_savedBgColor.isValid())
            m_barBgColor = m_savedBgColor;
    }
    // Emitted only on entering or leaving the limit states: going from state 1 to 2 changes the
    // colour but emits nothing.
    if (limit != m_lastLimit) {
        m_lastLimit = limit;
        emit limitFlash(limit);
    }
    // With tag id -1 the limits are not asked for, and flags and limits keep their last values.
    if (m_tagId != -1)
        m_limitFlags = getTagLimits(m_tagId, &m_highLimit, &m_lowLimit);
    // An invalid value keeps what is shown.
    ItemRange::number(v, &m_value);
    repaintBar();
}

void Bar::slot_minTagValueChanged(const QVariant &v, int)
{
    double d = 0;
    if (inInactiveScene() || !ItemRange::number(v, &d))
        return;
    setRange(d, m_maxValue);
}

void Bar::slot_maxTagValueChanged(const QVariant &v, int)
{
    double d = 0;
    if (inInactiveScene() || !ItemRange::number(v, &d))
        return;
    setRange(m_minValue, d);
}

void Bar::repaintBar()
{
    update(QRectF(m_barRect.left(), m_barRect.top(), m_barRect.right() - m_barRect.left() + 1,
                  m_barRect.bottom() - m_barRect.top() + 1));
}

// Maps the minimum to m_p1 and the maximum to m_p2, or the other way round when inverted. For a
// vertical bar with m_p1 100, m_p2 0 and the range 0 to 50, the value 10 lands on 80, or on 20
// when inverted. The range is the divisor and must not be empty. Values outside it land beyond the
// ends, so callers clamp or filter first.
int Bar::pixelOf(double v) const
{
    const double f = (v - m_minValue) / (m_maxValue - m_minValue);
    if (m_invertedAppearance)
        return qRound(m_p2 - (m_p2 - m_p1) * f);
    return qRound(m_p1 + (m_p2 - m_p1) * f);
}

// Derives everything that depends on geometry, font, orientation and scale side, and marks the
// scale picture as out of date. With repaint false no update is requested, which paint relies on
// when it lays out in the middle of drawing.
void Bar::layout(bool repaint)
{
    m_scaleDirty = true;
    const QRect g = corners(m_geometry);
    const int L = g.left(), T = g.top(), R = g.right(), B = g.bottom();
    const QFontMetrics fm(m_layoutFont);
    // Half a text line is left free at both ends of the bar, because the labels of a vertical
    // scale are centred on their ticks and stick out by that much at the first and last.
    const int hh = qRound(0.5 * fm.size(Qt::TextSingleLine, QStringLiteral("1")).height());
    int band = 0;
    // The band holds labels, ticks and gaps. With a left scale and a widest label of 30 pixels it
    // is 50: the bar starts at L + 50, the scale line stands at L + 45, and labels end 12 pixels
    // before that line, so the widest one starts at L + 3.
    if (m_scalePosition != NoScale) {
        if (!m_showMarkLabels)
            band = 20;
        else if (m_isHorizonal)
            band = fm.size(Qt::TextSingleLine, m_widestLabel).height() + 20;
        else if (m_isScaleLabelConfigEnable)
            band = fm.size(Qt::TextSingleLine, QStringLiteral("1")).width() * m_scaleLabelTotalLength + 20;
        else
            band = fm.size(Qt::TextSingleLine, m_widestLabel).width() + 20;
    }
    // Room for the limit markers, which stand on the side away from the scale.
    const int m8 = m_limitMarkersEnable ? 8 : 0;
    const int s = Spacing, gap = ScaleGap;
    // When the orientation flag contradicts the scale's side, the last bar rectangle and origin
    // are kept; only the pixel ends below are worked out again.
    const bool agrees = m_scalePosition == NoScale || m_isHorizonal == horizontalScale();
    if (agrees) {
        int left = 0, right = 0, top = 0, bottom = 0;
        switch (m_scalePosition) {
        case NoScale:
            if (m_isHorizonal) {
                left = L + hh + s, right = R - hh - s, top = T + s, bottom = B - s;
                m_origin = QPoint(left, bottom + s + 1 + gap);
            } else {
                left = L, right = R - 2 * s, top = T + hh + s, bottom = B - hh - s;
                m_origin = QPoint(left - gap - s, top);
            }
            break;
        case LeftScale:
            left = L + band, right = R - 2 * s - m8, top = T + hh + s, bottom = B - hh - s;
            m_origin = QPoint(left - gap - s, top);
            break;
        case RightScale:
            left = L + s + m8, right = R - band - s, top = T + hh + s, bottom = B - hh - s;
            m_origin = QPoint(right + s + 1 + gap, top);
            break;
        case TopScale:
            left = L + hh + s, right = R - hh - s, top = T + band, bottom = B - 2 * s - m8;
            m_origin = QPoint(left, top - s - gap);
            break;
        case BottomScale:
            left = L + hh + s, right = R - hh - s, top = T + s + m8, bottom = B - band - s;
            m_origin = QPoint(left, bottom + s + 1 + gap);
            break;
        }
        m_barRect = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // m_p1 is the end where a bar that is not inverted starts: left when horizontal, bottom when
    // vertical. Vertical bars therefore have m_p1 greater than m_p2, and pixelOf needs no case of
    // its own for them.
    if (m_isHorizonal) {
        m_scaleLength = m_barRect.right() - m_barRect.left() + 1;
        m_p1 = m_barRect.left();
        m_p2 = m_barRect.right();
        m_thickness = m_barRect.bottom() - m_barRect.top() + 1;
    } else {
        m_scaleLength = m_barRect.bottom() - m_barRect.top() + 1;
        m_p1 = m_barRect.bottom();
        m_p2 = m_barRect.top();
        m_thickness = m_barRect.right() - m_barRect.left() + 1;
    }
    if (repaint)
        update();
}

void Bar::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRect g = corners(m_geometry);
    painter->setFont(font());
    // The painter may resolve the font differently from the item, for its device for instance. The
    // layout has to match the font the labels are really drawn in, so it is done again here,
    // before any rectangle is used.
    if (painter->font() != m_layoutFont) {
        m_layoutFont = painter->font();
        layout(false);
    }
    if (g.left() <= g.right() && g.top() <= g.bottom()) {
        // A bar rectangle that covers the whole item leaves no room for a scale, so the scale is
        // skipped.
        if (!m_barRect.contains(g)) {
            // This clip is still in force when paintBar runs below, so the bar is kept within the
            // item as well.
            painter->setClipRect(g);
            if (m_scalePosition != NoScale) {
                // The scale changes only with the layout: kept as a picture.
                if (m_scaleDirty || m_scaleCache.size() != ItemPicture::bounded(g.size()) || m_scaleCacheFont != painter->font()) {
                    m_scaleCache = QImage(ItemPicture::bounded(g.size()), QImage::Format_ARGB32_Premultiplied);
                    m_scaleCache.fill(Qt::transparent);
                    {
                        QPainter cache(&m_scaleCache);
                        // Lets paintScale go on using item coordinates although the picture starts
                        // at the item's top left corner.
                        cache.translate(-g.topLeft());
                        cache.setFont(painter->font());
                        cache.setRenderHints(painter->renderHints());
                        paintScale(&cache, QPalette());
                    }
                    m_scaleInk = LayerCache::inkBounds(m_scaleCache);
                    m_scaleCacheFont = painter->font();
                    m_scaleDirty = false;
                }
                // Clear pixels change nothing: on the pixel grid only the
                // inked part is blitted.
                const QTransform t = painter->worldTransform();
                // Only a shift by whole pixels maps picture pixels one to one. Under scaling,
                // rotation or a fractional shift the whole picture is drawn, so that its edges are
                // not resampled at the ink's border.
                if (t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())
                    && LayerCache::blits(painter)) {
                    if (!m_scaleInk.isEmpty())
                        painter->drawImage(g.topLeft() + m_scaleInk.topLeft(), m_scaleCache, m_scaleInk);
                } else {
                    painter->drawImage(g.topLeft(), m_scaleCache);
                }
            }
        }
    }
    if (m_barRect.right() >= m_barRect.left() && m_barRect.bottom() >= m_barRect.top())
        paintBar(painter);
}

// Works from back to front: background and fill, then the arrow, the value text, and last the
// limits and the outline. Where the ready pictures serve, they bring the outline along with the
// fills, and only the surroundings of the limits are drawn at the end.
void Bar::paintBar(QPainter *painter)
{
    const int left = m_barRect.left(), right = m_barRect.right();
    const int top = m_barRect.top(), bottom = m_barRect.bottom();
    // Only the fill is clamped to the range. The text shows the real value, and the arrow below is
    // chosen from it too.
    const double c = qBound(m_minValue, m_value, m_maxValue);
    const int p = pixelOf(c);
    QRect bg, fill;
    // One column wider than m_barRect, because the right side of the outline falls there; see
    // paintFrame.
    const QRect box(QPoint(left, top), QPoint(right + 1, bottom));
    if (!m_isHorizonal) {
        // For rows 0 to 99 and a range of 0 to 100, the value 100 gives row 0: the background
        // would end at row -1, is invalid and gets skipped. The value 0 gives row 99, which leaves
        // one row of fill. The bound bottom + 1 allows a fill without rows.
        const int P = qBound(top, p, bottom + 1);
        if (!m_invertedAppearance) {
            bg = QRect(QPoint(left, top), QPoint(right, P - 1));
            fill = QRect(QPoint(left, P), QPoint(right, bottom));
        } else {
            fill = QRect(QPoint(left, top), QPoint(right, P - 1));
            bg = QRect(QPoint(left, P), QPoint(right, bottom - 1));
        }
    } else if (!m_invertedAppearance) {
        fill = QRect(QPoint(left, top), QPoint(p, bottom));
        bg = QRect(QPoint(p + 1, top), QPoint(right, bottom));
    } else {
        bg = QRect(QPoint(left, top), QPoint(p, bottom));
        fill = QRect(QPoint(p + 1, top), QPoint(right, bottom));
    }
    // The arrow stands at the end the value has run past. 120 in a range of 0 to 100 gives 0, the
    // right or top end; inverted, the maximum lies at the left or bottom, which gives 1.
    const int arrow = m_value < m_minValue ? (m_invertedAppearance ? 0 : 1)
        : m_value > m_maxValue             ? (m_invertedAppearance ? 1 : 0)
                                           : -1; // 1: at the start
    QString text;
    QPoint origin;
    bool withText = false;
    if (m_scalePosition != NoScale) {
        text = QString::number(m_value, 'g', 6);
        // Single-line size of a plain number, measured without a layout pass.
        const QSize size(m_valueTexts.advance(painter, text), painter->fontMetrics().height());
        // The number is left out when it would not fit inside the bar, rather than being cut off.
        withText = right - left >= size.width() && bottom - top >= size.height();
        origin = QPoint(left + ((right - left + 1) - size.width()) / 2, top + ((bottom - top) + 1 + size.height()) / 2);
    }

    // The two looks blitted stand for the fills and the outline drawn over
    // them where neither the arrow nor the text reaches the outline (inside
    // stays clear of it, antialiased or not). Limit lines go under the
    // outline: their parts blit it again, which only an opaque one bears.
    const QRect inside = box.adjusted(2, 2, -2, -2);
    // looks() has to be asked first: it builds the pictures and sets m_looksOpaque and
    // m_looksArea, which mean nothing for this paint when it returns false.
    const bool looks = this->looks(painter) && (m_looksOpaque || !limitsShown())
        && (arrow == -1 || inside.contains(arrowBounds(arrow == 1).toAlignedRect().adjusted(-1, -1, 1, 1)))
        && (!withText
            || inside.contains(m_valueTexts.ink(painter, text).translated(origin).adjusted(-2, -2, 2, 2)));
    if (looks) {
        // Split as the fills are, across the whole of the looks' area.
        const QRect a = m_looksArea;
        QRect first, second;
        if (!m_isHorizonal) {
            const int P = qBound(top, p, bottom + 1);
            first = QRect(a.topLeft(), QPoint(a.right(), P - 1));
            second = QRect(QPoint(a.left(), P), a.bottomRight());
        } else {
            first = QRect(a.topLeft(), QPoint(p, a.bottom()));
            second = QRect(QPoint(p + 1, a.top()), a.bottomRight());
        }
        // True when the background is the left or upper part: a horizontal inverted bar or a
        // vertical one that is not inverted. Picture 0 holds the background colour, picture 1 the
        // bar colour.
        const bool bgFirst = m_isHorizonal == m_invertedAppearance;
        if (first.isValid())
            painter->drawImage(first.topLeft(), m_looks[bgFirst ? 0 : 1], first.translated(-a.topLeft()));
        if (second.isValid())
            painter->drawImage(second.topLeft(), m_looks[bgFirst ? 1 : 0], second.translated(-a.topLeft()));
    } else {
        if (bg.isValid())
            painter->fillRect(bg, m_barBgColor);
        if (fill.isValid())
            painter->fillRect(fill, m_barColor);
    }

    if (arrow != -1)
        paintArrow(painter, arrow == 1);

    if (withText) {
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // One colour: kept per text, drawn at the origin and moved there.
        if (m_textPen != painter->pen() || m_textFont != painter->font()) {
            m_textPen = painter->pen();
            m_textFont = painter->font();
            m_textLayers.clear();
        }
        // Drawn at the origin, the kept layer depends on the text alone and still serves after the
        // bar has moved or the number is centred anew. The transform is put back because the
        // limits and the outline that follow use item coordinates.
        if (LayerCache::blits(painter)) {
            const QTransform t = painter->worldTransform();
            painter->translate(origin);
            m_textLayers.draw(
                painter, 0, 0, text,
                [&] { return QRectF(painter->fontMetrics().boundingRect(text)).adjusted(-2, -2, 2, 2); },
                [&](QPainter *p) { m_valueTexts.draw(p, QPointF(0, 0), text); });
            painter->setWorldTransform(t);
        } else {
            m_valueTexts.draw(painter, origin, text);
        }
    }

    // The limit lines, their markers and the outline move only with the
    // limits and the layout: kept.
    const Outline state{m_barRect, m_limitFlags, m_highLimit, m_lowLimit, m_minValue, m_maxValue,
                        int(m_scalePosition), m_isHorizonal, m_invertedAppearance, m_limitLineEnable,
                        m_limitMarkersEnable, m_upperLimitColor, m_lowerLimitColor};
    // Anything new that paintOutline or its placement reads must also go into Outline; otherwise
    // the kept layers go on showing the old state.
    if (!(state == m_outlineState)) {
        m_outlineState = state;
        m_outline.clear();
        m_limits.clear();
        // Where it lies: each limit's line and marker, the outline's sides.
        m_limitParts.clear();
        for (int i = 0; i < 2; ++i) {
            const double limit = i == 0 ? m_highLimit : m_lowLimit;
            if (!limitShown(i))
                continue;
            // The parts are a few pixels larger than the strokes, to take in antialiased edges.
            // The marker's box reaches ten pixels each way from its tip, enough for the 8 by 12
            // triangle in any of its four directions.
            const int q = pixelOf(limit);
            m_limitParts << (m_isHorizonal ? QRect(QPoint(q - 2, top - 2), QPoint(q + 2, bottom + 2))
                                           : QRect(QPoint(left - 2, q - 2), QPoint(right + 3, q + 2)));
            const QPoint at = m_scalePosition == LeftScale ? QPoint(right, q)
                : m_scalePosition == RightScale            ? QPoint(left, q)
                : m_scalePosition == TopScale              ? QPoint(q, bottom)
                                                           : QPoint(q, top);
            m_limitParts << QRect(at - QPoint(10, 10), QSize(21, 21));
        }
        m_outlineParts = m_limitParts;
        // The four sides of the outline. The right one is centred on right + 1, where paintFrame
        // puts that line.
        m_outlineParts << QRect(QPoint(left - 2, top - 2), QPoint(right + 3, top + 2))
                       << QRect(QPoint(left - 2, bottom - 2), QPoint(right + 3, bottom + 2))
                       << QRect(QPoint(left - 2, top - 2), QPoint(left + 2, bottom + 2))
                       << QRect(QPoint(right - 1, top - 2), QPoint(right + 3, bottom + 2));
    }
    // Markers stand up to eight pixels beside the bar.
    const QRect reach = m_barRect.adjusted(-9, -9, 9, 9);
    if (!looks) {
        m_outline.draw(painter, QPoint(0, 0), reach, [this](QPainter *p) { paintOutline(p); }, m_outlineParts);
    } else if (!m_limitParts.isEmpty()) {
        // The looks hold the outline: what lies about the limits is left,
        // the outline's pixels there with it.
        m_limits.draw(
            painter, QPoint(0, 0), reach,
            [this](QPainter *p) {
                QRegion parts;
                for (const QRect &r : qAsConst(m_limitParts))
                    parts += r;
                p->save();
                // Without the clip the whole outline would be painted over the one already in the
                // pictures, and not only near the limits.
                p->setClipRegion(parts, Qt::IntersectClip);
                paintOutline(p);
                p->restore();
            },
            m_limitParts);
    }
}

// Prepares two pictures of the entire bar with its outline, one in each colour, from which
// paintBar copies the parts it needs. Returns false when they cannot stand in for direct drawing.
// The painter is judged before the key, so an unsuitable painter leaves pictures made for another
// one in place.
bool Bar::looks(QPainter *painter)
{
    const QTransform t = painter->worldTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || !LayerCache::blits(painter))
        return false;
    const Looks key{m_barRect, m_isHorizonal, m_invertedAppearance, m_barBgColor, m_barColor, painter->renderHints()};
    // A null picture under the same key means an earlier attempt failed. The key is stored before
    // the attempt for this reason: the costly comparison is not repeated at each paint.
    if (key == m_looksKey)
        return !m_looks[0].isNull();
    m_looksKey = key;
    m_looks[0] = m_looks[1] = QImage();
    // The fills and the outline over them, as they are drawn in place. A
    // look serves where the fills make it opaque, and elsewhere only where
    // it holds the outline alone: one shape of one colour, which blends
    // from a layer as it does when drawn.
    const QRect box(m_barRect.topLeft(), QPoint(m_barRect.right() + 1, m_barRect.bottom()));
    const QRect area = box.adjusted(-2, -2, 2, 2);
    // A bar larger than a picture may be is drawn in place.
    if (ItemPicture::bounded(area.size()) != area.size())
        return false;
    // An inverted vertical bar leaves its last row to the outline.
    const QRect filled = !m_isHorizonal && m_invertedAppearance ? m_barRect.adjusted(0, 0, 0, -1) : m_barRect;
    // Draws the outline over a fill of the given colour, or the outline alone for nullptr. It
    // takes over the painter's state so that the pixels match those drawn in place.
    const auto drawn = [&](const QColor *colour) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        LayerCache::takeState(&p, painter);
        p.translate(-area.topLeft());
        if (colour)
            p.fillRect(filled, *colour);
        paintFrame(&p);
        return image;
    };
    const QImage frame = drawn(nullptr);
    const QRect inFill = filled.translated(-area.topLeft()), inBox = box.translated(-area.topLeft());
    bool opaque = true;
    QImage images[2];
    for (int i = 0; i < 2; ++i) {
        images[i] = drawn(i == 0 ? &m_barBgColor : &m_barColor);
        for (int y = 0; y < area.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(images[i].constScanLine(y));
            const QRgb *alone = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                // Within the fill each pixel must be opaque, and elsewhere it must equal the
                // outline drawn alone. A bar colour with alpha 128 fails at the first uncovered
                // pixel of the fill, and the bar is then drawn directly.
                if (inFill.contains(x, y) ? qAlpha(line[x]) != 255 : line[x] != alone[x])
                    return false;
                // Stays true only if the box is fully opaque and the margin around it fully clear.
                // An antialiased outline that spills into the margin makes it false, and the
                // pictures keep their margin and alpha.
                opaque = opaque && qAlpha(line[x]) == (inBox.contains(x, y) ? 255 : 0);
            }
        }
    }
    // Opaque in its box and clear around it, a look is copied; else blended.
    m_looksArea = opaque ? box : area;
    m_looksOpaque = opaque;
    // The area set above and the pictures must have the same extent, because paintBar finds its
    // source pixels by subtracting the area's corner. RGB32 has no alpha, so drawing it needs no
    // blending.
    for (int i = 0; i < 2; ++i)
        m_looks[i] = opaque ? images[i].copy(inBox).convertToFormat(QImage::Format_RGB32) : images[i];
    return true;
}

// Index 0 is the high limit, flagged by 1, and index 1 the low limit, flagged by 2; 3 flags both.
// A limit must lie strictly inside the range: with 0 to 100, a high limit of 100 is not shown.
// Without a scale no limit is shown.
bool Bar::limitShown(int i) const
{
    const double limit = i == 0 ? m_highLimit : m_lowLimit;
    const bool flagged = m_limitFlags == 3 || m_limitFlags == (i == 0 ? 1 : 2);
    return m_scalePosition != NoScale && flagged && m_minValue < limit && limit < m_maxValue;
}

bool Bar::limitsShown() const
{
    return limitShown(0) || limitShown(1);
}

// Uses the same placement and the same order of shift and turn as paintArrow, so the bounds hold
// for what is drawn. At the left end of a horizontal bar they run from left + 8 to left + 36.
QRectF Bar::arrowBounds(bool start) const
{
    QPointF at;
    qreal turn = 0;
    QColor colour;
    arrowPlacement(start, &at, &turn, &colour);
    return QTransform().translate(at.x(), at.y()).rotate(turn).mapRect(arrowShape().boundingRect());
}

// The outline comes after the limits, so it covers the ends of the limit lines.
void Bar::paintOutline(QPainter *painter)
{
    painter->save();
    if (limitShown(0))
        paintLimit(painter, m_highLimit, m_upperLimitColor);
    if (limitShown(1))
        paintLimit(painter, m_lowLimit, m_lowerLimitColor);
    painter->restore();

    paintFrame(painter);
}

// drawRect with a one-pixel pen puts its far sides one pixel beyond the rectangle. Taking one off
// the bottom brings that line onto the last row of the bar, while the right line falls on right +
// 1. The pen and brush stay changed afterwards, so the value text, which uses the painter's own
// pen, has to be drawn earlier.
void Bar::paintFrame(QPainter *painter)
{
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(QPoint(m_barRect.left(), m_barRect.top()), QPoint(m_barRect.right(), m_barRect.bottom() - 1)));
}

void Bar::paintLimit(QPainter *painter, double limit, const QColor &colour)
{
    const int q = pixelOf(limit);
    const int left = m_barRect.left(), right = m_barRect.right();
    const int top = m_barRect.top(), bottom = m_barRect.bottom();
    if (m_limitLineEnable) {
        const QLine line = m_isHorizonal ? QLine(q, bottom, q, top) : QLine(left, q, right, q);
        // White first and black dashes over it, so that the line stands out on dark and light
        // colours alike.
        painter->setPen(QPen(Qt::white, 1, Qt::SolidLine));
        painter->drawLine(line);
        QPen dashed(Qt::black, 1, Qt::CustomDashLine);
        dashed.setDashPattern({1, 3});
        painter->setPen(dashed);
        painter->drawLine(line);
    }
    // Markers have their place only on the side opposite the scale, so they are left out when the
    // orientation does not fit it.
    if (!m_limitMarkersEnable || !(m_scalePosition == NoScale || m_isHorizonal == horizontalScale()))
        return;
    QPointF at;
    qreal turn = 0;
    switch (m_scalePosition) {
    case LeftScale:
        at = QPointF(right, q), turn = 180;
        break;
    case RightScale:
        at = QPointF(left, q);
        break;
    case TopScale:
        at = QPointF(q, bottom), turn = -90;
        break;
    case BottomScale:
        at = QPointF(q, top), turn = 90;
        break;
    case NoScale:
        return;
    }
    painter->save();
    painter->translate(at);
    painter->rotate(turn);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    // The tip touches the bar's edge at the limit and the body points away from the bar. Unturned
    // it lies to the left, as a right scale needs; the other sides turn it.
    painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(-8, -6), QPointF(-8, 6)}));
    painter->restore();
}

// The tip is at the origin and the shaft runs 28 pixels along positive x, so unturned the arrow
// points left. arrowPlacement supplies the turn for the other ends.
QPolygonF Bar::arrowShape()
{
    return QPolygonF({QPointF(0, 0), QPointF(8, -8), QPointF(8, -3), QPointF(28, -3), QPointF(28, 3), QPointF(8, 3),
                      QPointF(8, 8)});
}

// Sets the tip eight pixels inside the bar and turns it towards the end. Olive marks a value below
// the minimum and yellow one above the maximum; since inverting swaps the ends, it swaps the
// colours at each end too.
void Bar::arrowPlacement(bool start, QPointF *at, qreal *turn, QColor *colour) const
{
    const QColor olive(102, 102, 51), yellow(255, 255, 0);
    const int left = m_barRect.left(), right = m_barRect.right();
    const int top = m_barRect.top(), bottom = m_barRect.bottom();
    const int cy = top + (bottom - top + 1) / 2;
    const int cx = left + (right - left + 1) / 2;
    *turn = 0;
    if (m_isHorizonal && start)
        *at = QPointF(left + 8, cy), *colour = m_invertedAppearance ? yellow : olive;
    else if (m_isHorizonal)
        *at = QPointF(right - 8, cy), *turn = 180, *colour = m_invertedAppearance ? olive : yellow;
    else if (start)
        *at = QPointF(cx, bottom - 8), *turn = -90, *colour = m_invertedAppearance ? yellow : olive;
    else
        *at = QPointF(cx, top + 8), *turn = 90, *colour = m_invertedAppearance ? olive : yellow;
}

void Bar::paintArrow(QPainter *painter, bool start)
{
    QPointF at;
    qreal turn = 0;
    QColor colour;
    arrowPlacement(start, &at, &turn, &colour);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(at);
    painter->rotate(turn);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(arrowShape());
    painter->restore();
}

// Rounds the size of x up to 1, 2, 5 or 10 times a power of ten and keeps the sign: 13 becomes 20
// and 0.3 becomes 0.5. Zero has no logarithm, so callers rule it out.
double Bar::niceStepUp(double x)
{
    const double l = std::log10(std::fabs(x));
    const double e = std::floor(l);
    const double r = std::pow(10.0, l - e);
    const double f = r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10;
    return (x < 0 ? -1 : 1) * f * std::pow(10.0, e);
}

// Fills the three tick lists and picks the label that layout measures. For 0 to 100 it gives major
// ticks every 20 and a medium one halfway between. Ticks may fall outside the range; paintScale
// leaves those out.
void Bar::rebuildTicks()
{
    m_scaleDirty = true;
    for (auto &l : m_ticks)
        l.clear();
    const double w = m_maxValue - m_minValue;
    // Aims at about five steps. The millionth taken off keeps rounding errors from pushing an
    // exact fit up a size: for 0 to 100 a step a hair above 20 would otherwise become 50.
    const double d = (w - w * 1e-6) / 5;
    const double step = d != 0 ? niceStepUp(d) : 0;
    const double eps = step * 1e-6;
    QList<double> &major = m_ticks[2];
    if (step != 0) {
        // The first and last major ticks are multiples of the step that enclose the range: 5 to 95
        // gives 0 and 100. The epsilon keeps an end that already lies on a multiple, but for
        // rounding, from gaining another step.
        const double a0 = step * std::floor((m_minValue + eps) / step);
        const double a1 = step * std::ceil((m_maxValue - eps) / step);
        const int n = qRound((a1 - a0) / step);
        // Holds the list at 10000 major ticks when the step is tiny beside the values.
        const int k = n + 1 > 10000 ? 9999 : n;
        major << a0;
        for (int i = 1; i < k; ++i)
            major << a0 + i * step;
        major << a1;

        // A horizontal scale needs only the label's height, so one label will do. A vertical one
        // needs the width, for which the label with the most characters is looked up.
        if (m_isHorizonal) {
            m_widestLabel.setNum(a1, 'G', 12);
        } else {
            double widest = major.first();
            int len = QString::number(widest, 'g', 6).size();
            for (int i = 1; i < major.size() - 1; ++i) {
                const int l = QString::number(major.at(i), 'g', 6).size();
                if (l > len)
                    widest = major.at(i), len = l;
            }
            if (n > 0 && QString::number(a1, 'g', 6).size() > len)
                widest = a1;
            m_widestLabel.setNum(widest, 'G', 12);
        }

        const double d2 = (step - step * 1e-6) / 3;
        if (d2 != 0 && niceStepUp(d2) != 0) {
            double sub = niceStepUp(d2);
            const int k2 = std::abs(qRound(step / sub));
            int count = 0, medium = -1;
            // The divider can overshoot: a step of 50 gives 20, three of which make 60. The step
            // is then halved, with its one tick at 25 as the medium one. A step of 20 gives 10,
            // which divides evenly and also leaves one medium tick.
            if (k2 * std::fabs(sub) - std::fabs(step) > std::fabs(eps)) {
                sub = step / 2, count = 1, medium = 0;
            } else {
                count = k2 - 1;
                medium = count % 2 ? count / 2 : -1;
            }
            // Starts from each major tick in turn, so rounding errors do not add up along the
            // scale. The ticks after the last major one lie beyond the range.
            for (const double t : qAsConst(major)) {
                double v = t;
                for (int j = 0; j < count; ++j) {
                    v += sub;
                    const double tick = std::fabs(v) <= std::fabs(eps) ? 0 : v;
                    m_ticks[j == medium ? 1 : 0] << tick;
                }
            }
        }
    }
    // Both ends of the range get a tick and a label even where they are no multiples of the step.
    // They are appended, so the list is not always sorted.
    if (!major.contains(m_minValue))
        major << m_minValue;
    if (!major.contains(m_maxValue))
        major << m_maxValue;
    // Sums that should be zero can come out as something like 1e-17, which would then appear as a
    // label.
    for (auto &l : m_ticks)
        for (double &t : l)
            if (std::fabs(t) <= std::fabs(eps))
                t = 0;
}

void Bar::paintScale(QPainter *painter, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    if (m_showMarkLabels) {
        painter->save();
        painter->setPen(QPen(text));
        for (const double t : qAsConst(m_ticks[2]))
            if (m_minValue <= t && t <= m_maxValue)
                paintScaleLabel(painter, t);
        painter->restore();
    }
    painter->save();
    QPen pen = painter->pen();
    pen.setColor(text);
    painter->setPen(pen);
    // Ticks outside the range have to be skipped here, as pixelOf would place them beyond the bar.
    for (int l = 0; l < 3; ++l)
        for (const double t : qAsConst(m_ticks[l]))
            if (m_minValue <= t && t <= m_maxValue)
                paintTickMark(painter, t, MarkLength[l]);
    painter->restore();
    painter->save();
    pen = painter->pen();
    pen.setColor(text);
    painter->setPen(pen);
    paintScaleLine(painter);
    painter->restore();
}

// Draws away from the bar, starting at the scale line. A pen one pixel wide gives an offset of 0.
void Bar::paintTickMark(QPainter *painter, double value, int len)
{
    const int p = pixelOf(value);
    const int h = qMin(len, painter->pen().width()) / 2;
    const int ox = m_origin.x(), oy = m_origin.y();
    switch (m_scalePosition) {
    case LeftScale:
        painter->drawLine(ox - h, p, ox - len, p);
        break;
    case RightScale:
        painter->drawLine(ox + h, p, ox + len, p);
        break;
    case TopScale:
        painter->drawLine(p, oy - h, p, oy - len);
        break;
    case BottomScale:
        painter->drawLine(p, oy + h, p, oy + len);
        break;
    case NoScale:
        break;
    }
}

// The origin is the upper or left end of the line, and the length is that of the bar, so the line
// ends level with the bar's last pixel.
void Bar::paintScaleLine(QPainter *painter)
{
    const int h = painter->pen().width() / 2;
    const int n = m_scaleLength;
    const int ox = m_origin.x(), oy = m_origin.y();
    switch (m_scalePosition) {
    case LeftScale:
        painter->drawLine(ox - h, oy, ox - h, oy + n - 1);
        break;
    case RightScale:
        painter->drawLine(ox + h, oy, ox + h, oy + n - 1);
        break;
    case TopScale:
        painter->drawLine(ox, oy - h, ox + n - 1, oy - h);
        break;
    case BottomScale:
        painter->drawLine(ox, oy + h, ox + n - 1, oy + h);
        break;
    case NoScale:
        break;
    }
}

// Gives six significant digits, or on a vertical scale with label settings a text of fixed length.
// With two places and a length of 6, 12.5 becomes "12.50" with one blank, in front on a left scale
// and behind on a right one, so that the labels keep to the bar's side.
QString Bar::labelText(double value) const
{
    QString text = QString::number(value, 'g', 6);
    const bool fixed = m_isScaleLabelConfigEnable && (m_scalePosition == LeftScale || m_scalePosition == RightScale);
    if (!fixed)
        return text;
    const int places = m_scaleLabelDecimalPlaces;
    // Texts with an exponent keep their form, since cutting or padding after the point would
    // change the number.
    if (!text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        if (places < 1) {
            text = text.section(QLatin1Char('.'), 0, 0);
        } else if (!text.contains(QLatin1Char('.'))) {
            text += QLatin1Char('.') + QString(places, QLatin1Char('0'));
        } else {
            const int dot = text.lastIndexOf(QLatin1Char('.'));
            QString fraction = text.mid(dot + 1);
            // Surplus decimals are cut, not rounded: 2.999 with two places reads 2.99.
            fraction = fraction.leftJustified(places, QLatin1Char('0'), true);
            text = text.left(dot + 1) + fraction;
        }
    }
    const int total = m_scaleLabelTotalLength;
    // A number too long for its field is shown as # signs, because a shortened one would read as a
    // different value. A negative length gives an empty text.
    if (text.size() > total)
        return QString(qMax(total, 0), QLatin1Char('#'));
    return m_scalePosition == LeftScale ? text.rightJustified(total, QLatin1Char(' '))
                                        : text.leftJustified(total, QLatin1Char(' '));
}

// Finds where a label goes from an anchor 12 pixels off the scale line. The fixed form reserves
// the same width for each label, matching the band that layout set aside; otherwise the width is
// that of the number itself.
QRect Bar::labelRect(const QFontMetrics &fm, double value) const
{
    const int p = pixelOf(value);
    const int ox = m_origin.x(), oy = m_origin.y();
    QPoint anchor;
    switch (m_scalePosition) {
    case LeftScale:
        anchor = QPoint(ox - 12, p);
        break;
    case RightScale:
        anchor = QPoint(ox + 12, p);
        break;
    case TopScale:
        anchor = QPoint(p, oy - 12);
        break;
    case BottomScale:
        anchor = QPoint(p, oy + 12);
        break;
    case NoScale:
        return QRect();
    }
    const bool fixed = m_isScaleLabelConfigEnable && (m_scalePosition == LeftScale || m_scalePosition == RightScale);
    int w = 0, h = 0;
    if (fixed) {
        const QSize one = fm.size(Qt::TextSingleLine, QStringLiteral("1"));
        w = one.width() * m_scaleLabelTotalLength;
        h = one.height();
    } else {
        const QSize s = fm.size(Qt::TextSingleLine, QString::number(value, 'g', 6));
        w = s.width();
        h = s.height();
    }
    // Made even so that half the height is a whole number and the label sits centred on its tick.
    if (h % 2)
        ++h;
    int dx = anchor.x(), dy = anchor.y();
    switch (m_scalePosition) {
    case LeftScale:
        dx += -w, dy += -h / 2;
        break;
    case RightScale:
        dx += -(w % 2), dy += -h / 2;
        break;
    case TopScale:
        dx += -w / 2, dy += -h;
        break;
    default:
        dx += -w / 2, dy += -(h % 2);
        break;
    }
    // Labels of a horizontal scale stay inside the item.
    if (m_scalePosition == TopScale || m_scalePosition == BottomScale) {
        const double gx = m_geometry.x(), gw = m_geometry.width();
        // Both tests use the position before any shift. With the item at 0, a label 30 wide
        // centred on pixel 5 would start at -15; it is moved by 19 and starts at 4. At the far end
        // it stops four pixels short in the same way.
        const int unshifted = dx;
        if (unshifted < gx)
            dx += int((gx - unshifted) + 4);
        if (unshifted + w > gx + gw)
            dx -= int((unshifted + w - gx - gw) + 4);
    }
    return QRect(dx, dy, w, h);
}

void Bar::paintScaleLabel(QPainter *painter, double value)
{
    const QRect r = labelRect(painter->fontMetrics(), value);
    if (r.isNull())
        return;
    painter->save();
    // Combined with the current transform, not put in its place, because the scale is drawn into a
    // picture whose painter is already shifted.
    painter->setTransform(QTransform::fromTranslate(r.x(), r.y()), true);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawText(QRectF(0, 0, r.width(), r.height()), labelText(value), QTextOption());
    painter->restore();
}
