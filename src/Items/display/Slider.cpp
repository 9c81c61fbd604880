/*
 * Shows a numeric value as a slider with a scale, a handle and the value as text, and writes
 * operator changes to a tag. The handle runs on a position of 0 to 100 counted from the maximum,
 * so values become positions in updatePosition() and positions become values in commitPosition().
 * Tag updates, range changes and keys go the first way, drags and groove presses the second.
 * Scale, handle and text are cached separately, and changed() marks the scale for redrawing. The
 * label sizes measured while the scale is drawn also place groove, handle and text, so paint()
 * draws the scale first.
 */
#include "Slider.h"

#include "ItemPicture.h"
#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "TagApi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QtMath>

Slider::Slider(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setBrush(QBrush(QColor(192, 192, 192), Qt::SolidPattern));
    m_scale = new QPixmap(ItemPicture::bounded(qMax(1, int(m_geometry.width())), qMax(1, int(m_geometry.height()))));
}

Slider::~Slider()
{
    delete m_scale;
}

int Slider::type() const
{
    return ItemType::Slider;
}

// One style object is created on the first call and shared by all sliders, so a caller must not
// delete it. Groove and handle are both drawn with it, whatever the application style is.
QStyle *Slider::sliderStyle()
{
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

// For changes that show in the scale picture; update() alone would repaint with the cached one.
void Slider::changed()
{
    m_dirty = true;
    update();
}

void Slider::setTickPosition(TickPosition p)
{
    m_tickPosition = p;
    changed();
}

void Slider::setOrientation(Qt::Orientation o)
{
    m_orientation = o;
    changed();
}

void Slider::setUpperLimitColor(const QColor &c)
{
    m_upperLimitColor = c;
    changed();
}

void Slider::setLowerLimitColor(const QColor &c)
{
    m_lowerLimitColor = c;
    changed();
}

void Slider::setIsTransparent(bool b)
{
    m_isTransparent = b;
    changed();
}

void Slider::setInitialized(bool b)
{
    m_initialized = b;
    if (m_isTransparent)
        setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    // Taken after the transparent override, since this is the colour the tag slot goes back to
    // when no limit state holds.
    m_normalColor = brush().color();
}

void Slider::setRange(double newMin, double newMax)
{
    if (!ItemRange::apply(m_minValue, m_maxValue, newMin, newMax))
        return;
    // The position is relative to the range, so an unchanged value still moves: 20 stands at 80 in
    // a range of 0 to 100, but at 60 in 0 to 50.
    updatePosition(false);
    changed();
}

// QRect corners are inclusive, hence the minus 1: x 0.4 and width 10.4 give pixels 0 to 10. A
// width of 0 leaves right one below left, which paint() tests for.
QRect Slider::roundedGeometry() const
{
    const QRectF &g = m_geometry;
    return QRect(QPoint(qRound(g.x()), qRound(g.y())),
                 QPoint(qRound(g.x() + g.width()) - 1, qRound(g.y() + g.height()) - 1));
}

// Takes the room for labels, ticks and value text off the given inclusive corners and leaves the
// rest to groove and handle. The amounts come from the last measureLabels(), so they are only
// current once the scale has been drawn.
void Slider::initStyleOption(QStyleOptionSlider *o, int x1, int y1, int x2, int y2) const
{
    o->activeSubControls = QStyle::SC_None;
    o->state = QStyle::State_Enabled;
    o->subControls = QStyle::SC_All;
    o->minimum = 0;
    o->maximum = 100;
    o->sliderPosition = m_position;
    o->sliderValue = m_position;
    o->direction = Qt::LeftToRight;
    o->orientation = m_orientation;
    // renderScale() draws the ticks, so the style must not add its own.
    o->tickPosition = QSlider::NoTicks;
    if (m_orientation == Qt::Vertical) {
        // Keeps the groove above the strip where paint() centres the value text.
        y2 -= m_fh + 20;
        switch (m_tickPosition) {
        case TicksRight:
            x2 -= m_lw + 8, y1 += m_fh / 2;
            break;
        case TicksBothSides:
            x1 += m_lw + 8, x2 -= m_lw + 8, y1 += m_fh / 2;
            break;
        case TicksLeft:
            x1 += m_lw + 8, y1 += m_fh / 2;
            break;
        case NoTicks:
            break;
        }
        o->upsideDown = false;
    } else {
        x1 += m_offL, x2 -= m_offR;
        switch (m_tickPosition) {
        case TicksBelow:
            y2 -= m_fh + 7;
            break;
        case TicksBothSides:
            y1 += m_fh + 7, y2 -= m_fh + 7;
            break;
        case TicksAbove:
            y1 += m_fh + 7;
            break;
        case NoTicks:
            break;
        }
        // Position 0 is the maximum. This flag puts it at the right end; a vertical slider has it
        // at the top without the flag.
        o->upsideDown = true;
    }
    o->rect = QRect(QPoint(x1, y1), QPoint(x2, y2));
}

void Slider::fillOption(QStyleOptionSlider *o) const
{
    const QRect r = roundedGeometry();
    initStyleOption(o, r.left(), r.top(), r.right(), r.bottom());
}

int Slider::along(const QPointF &p) const
{
    return m_orientation == Qt::Horizontal ? qRound(p.x()) : qRound(p.y());
}

// Expects the pixel of the handle's left or top edge, not of its centre, so callers subtract their
// offset into the handle first. With a groove from 0 to 99 and a handle 11 wide, the edge can
// travel from 0 to 89; horizontally 0 gives position 100 and 89 gives position 0. Pixels beyond
// either end give the position of that end.
int Slider::pixelToPosition(int pixel) const
{
    QStyleOptionSlider o;
    fillOption(&o);
    QStyle *style = QApplication::style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, nullptr);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    int start = 0, end = 0;
    if (m_orientation == Qt::Horizontal) {
        start = groove.left();
        end = groove.right() - (handle.right() - handle.left());
    } else {
        start = groove.top();
        end = groove.bottom() - (handle.bottom() - handle.top());
    }
    return QStyle::sliderValueFromPosition(0, 100, pixel - start, end - start, o.upsideDown);
}

void Slider::updatePosition(bool force)
{
    // In a range of 0 to 50, a value of 20 gives 100 - 40 = 60. The fraction is dropped: 20.3
    // gives 59.4 and so 59, which is why m_value is kept beside the position and not derived from
    // it.
    const int p = int(100 - (m_value - m_minValue) * 100 / (m_maxValue - m_minValue));
    applyPosition(p, force);
    update();
}

// Moves the handle unless m_value lies outside the tag's limits. In that case only `force` moves
// it, and m_outOfLimits tells stepValue() and keyPressEvent() not to write the value. Without a
// tag there are no limits to check.
void Slider::applyPosition(int p, bool force)
{
    const int bounded = qBound(0, p, 100);
    if (m_tagId == -1) {
        m_position = bounded;
        return;
    }
    // Read again on each call, so changed limits take effect here; Home and End use the stored
    // copies.
    getTagLimits(m_tagId, &m_highLimit, &m_lowLimit);
    if (m_value < m_lowLimit || m_value > m_highLimit) {
        m_outOfLimits = true;
        if (force)
            m_position = bounded;
    } else {
        m_outOfLimits = false;
        m_position = bounded;
    }
}

// Turns m_position into a value, stores it and writes it to the tag. True means that the tag took
// the value. On false, which includes an unchanged value and a slider without a tag, the callers
// put back both position and value, so they must save them beforehand.
bool Slider::commitPosition()
{
    // The reverse of updatePosition(): in a range of 0 to 50, position 60 gives 50 - 0.5 * 60 =
    // 20.
    const double v = m_maxValue - (m_maxValue - m_minValue) / 100 * m_position;
    if (v == m_value)
        return false;
    m_value = v;
    const bool ok = m_tagId != -1 && setTagValue(m_tagId, QVariant(v), false);
    emit change();
    return ok;
}

void Slider::stepValue(bool up)
{
    const double x = up ? m_value + 1 : m_value - 1;
    // A step past the range is dropped, not shortened: with a maximum of 50, stepping up from 49.5
    // does nothing.
    if (x < m_minValue || x > m_maxValue)
        return;
    const double old = m_value;
    // The new value is stored first because applyPosition() checks m_value against the limits. If
    // it is outside, the handle has not moved and only the value needs putting back.
    m_value = x;
    updatePosition(false);
    if (m_outOfLimits)
        m_value = old;
    else if (m_tagId != -1)
        setTagValue(m_tagId, QVariant(m_value), false);
    emit change();
}

// Takes colour and limit state before the value, so a value that is not a number still recolours
// the slider. States 1 and 4 select the upper limit colour, 2 and 5 the lower one, and others the
// normal colour.
void Slider::slot_tagValueChanged(const QVariant &v, int state)
{
    if (inInactiveScene())
        return;
    QColor colour = m_normalColor;
    if (state == 1 || state == 4)
        colour = m_upperLimitColor;
    else if (state == 2 || state == 5)
        colour = m_lowerLimitColor;
    const bool limit = state == 1 || state == 2 || state == 4 || state == 5;
    m_currentColor = colour;
    if (brush().color() != colour) {
        setBrush(QBrush(colour, Qt::SolidPattern));
        changed();
    }
    // Signals only entering or leaving the limit states; going from upper to lower sends nothing.
    if (limit != m_lastLimit) {
        m_lastLimit = limit;
        emit limitFlash(limit);
    }
    double d = 0;
    // An invalid value leaves the handle where it is.
    if (!ItemRange::number(v, &d))
        return;
    // Compares the value as received, before it is clamped to the range. State 3 suppresses the
    // signal, but the value is still taken over below.
    if (state != 3 && d != m_value)
        emit change();
    d = qBound(m_minValue, d, m_maxValue);
    if (d != m_value) {
        m_value = d;
        // Forced, since this value comes from the tag itself: the handle has to show it even
        // outside the limits.
        updatePosition(true);
    }
}

// Each call swaps between transparent and the colour last chosen by the tag slot, and has the
// scale redrawn because the brush is its background.
void Slider::toggleFlashColor()
{
    if (brush().color() == QColor(Qt::transparent))
        setBrush(QBrush(m_currentColor, Qt::SolidPattern));
    else
        setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    changed();
}

void Slider::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_authorizationId != -1 && !operatorAllowed()) {
        event->ignore();
        return;
    }
    AbstractItem::mousePressEvent(event);
    setFocus(Qt::OtherFocusReason);
    // Saved before the press can move the handle; mouseMoveEvent() returns to it when the pointer
    // strays too far.
    m_snapBackPosition = m_position;
    QStyle *style = QApplication::style();
    QStyleOptionSlider o;
    fillOption(&o);
    const Qt::MouseButton button = event->button();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    // Subtracted from the pointer below, so that the handle's centre and not its edge lands under
    // the pointer.
    const int centreOffset = m_orientation == Qt::Horizontal ? handle.center().x() - handle.left()
                                                              : handle.center().y() - handle.top();
    if (style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons) & button) {
        applyPosition(pixelToPosition(along(event->pos()) - centreOffset), false);
        update();
        return;
    }
    if (!(style->styleHint(QStyle::SH_Slider_PageSetButtons) & button)) {
        event->ignore();
        return;
    }
    const QStyle::SubControl hit = style->hitTestComplexControl(QStyle::CC_Slider, &o, event->pos().toPoint(), nullptr);
    if (hit == QStyle::SC_SliderGroove) {
        const int oldPosition = m_position;
        const double oldValue = m_value;
        m_position = pixelToPosition(along(event->pos()) - centreOffset);
        if (!commitPosition()) {
            m_position = oldPosition;
            m_value = oldValue;
        }
        update();
    } else if (hit != QStyle::SC_SliderHandle) {
        return;
    }
    // The handle may have jumped to the pointer, or stayed if the commit failed, so its rectangle
    // is fetched again. The offset then keeps the grabbed spot under the pointer during the drag.
    fillOption(&o);
    const QRect now = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, nullptr);
    m_clickOffset = along(event->pos()) - (m_orientation == Qt::Horizontal ? now.left() : now.top());
    update();
}

void Slider::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    AbstractItem::mouseMoveEvent(event);
    const QPointF pos = event->pos();
    const int pixel = int(m_orientation == Qt::Horizontal ? pos.x() : pos.y()) - m_clickOffset;
    int p = pixelToPosition(pixel);
    QStyleOptionSlider o;
    fillOption(&o);
    // A negative distance from the style switches the snapping back off.
    const int m = QApplication::style()->pixelMetric(QStyle::PM_MaximumDragDistance, &o, nullptr);
    // Dragged too far away: back to where the press found the handle.
    if (m >= 0 && !roundedGeometry().adjusted(-m, -m, m, m).contains(pos.toPoint()))
        p = m_snapBackPosition;
    const int oldPosition = m_position;
    const double oldValue = m_value;
    m_position = p;
    // Each move that changes the value writes to the tag at once, not only the release. If the
    // write fails, the handle stays at its last accepted place.
    if (!commitPosition()) {
        m_position = oldPosition;
        m_value = oldValue;
    }
    update();
}

void Slider::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    AbstractItem::mouseReleaseEvent(event);
}

void Slider::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool modifier = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    // Covers just the keys that change the value below; plain arrows pass without a check.
    // operatorAllowed() stands last so that it is asked only for those keys.
    if (m_authorizationId != -1 && ((arrow && modifier) || key == Qt::Key_Home || key == Qt::Key_End)
        && !operatorAllowed()) {
        event->ignore();
        return;
    }
    AbstractItem::keyPressEvent(event);
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        // Home goes to the highest value allowed by both range and tag limit, End to the lowest.
        // With a range of 0 to 100 and limits of 10 and 80, they give 80 and 10.
        m_value = key == Qt::Key_Home ? qMin(m_maxValue, m_highLimit) : qMax(m_minValue, m_lowLimit);
        updatePosition(false);
        if (m_tagId != -1 && !m_outOfLimits)
            setTagValue(m_tagId, QVariant(m_value), false);
        update();
    } else if (modifier && (key == Qt::Key_Up || key == Qt::Key_Right)) {
        stepValue(true);
    } else if (modifier && (key == Qt::Key_Left || key == Qt::Key_Down)) {
        stepValue(false);
    }
}

void Slider::measureLabels(QPainter *painter)
{
    const QFontMetrics fm = painter->fontMetrics();
    int lw = 0;
    const double step = (m_maxValue - m_minValue) / 100 * qRound(10.0);
    for (int j = 0; j <= 100; ++j)
        lw = qMax(lw, fm.size(Qt::TextSingleLine, QString::number(m_minValue + j * step, 'g', 6)).width());
    m_lw = lw;
    m_fh = fm.height();
    // Room at the left for the value text plus half of the first label, which is centred on its
    // tick. With lw 28 and a first label 8 wide this is 4 + 28 + 20 = 52. At the right, half of
    // the last label is enough.
    m_offL = int(0.5 * fm.size(Qt::TextSingleLine, QString::number(m_minValue, 'g', 6)).width() + lw + 20);
    m_offR = int(0.5 * fm.size(Qt::TextSingleLine, QString::number(m_maxValue, 'g', 6)).width());
}

void Slider::drawScale(QPainter *painter, QWidget *widget)
{
    const QRectF &g = m_geometry;
    const int Wp = qRound(g.x() + g.width()) - qRound(g.x());
    const int Hp = qRound(g.y() + g.height()) - qRound(g.y());
    if (Wp <= 0 || Hp <= 0)
        return;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize device = ItemPicture::bounded(qCeil(Wp * dpr), qCeil(Hp * dpr));
    // Position is not part of the check, as the picture is drawn from 0,0: a slider that only
    // moves reuses it. A new size or pixel ratio, or changed(), redraws it.
    if (!m_scale || m_scale->size() != device || m_scale->devicePixelRatioF() != dpr || m_dirty) {
        delete m_scale;
        m_scale = new QPixmap(device);
        // Set before any painting, so that the drawing code can work in logical pixels on every
        // screen.
        m_scale->setDevicePixelRatio(dpr);
        // Must run before initStyleOption() below, which needs the label sizes measured in it. Its
        // painter ends on return, so another one can be opened on the same pixmap.
        renderScale(widget);
        // The groove does not move with the value: kept with the scale.
        QPainter p(m_scale);
        QStyleOptionSlider o;
        if (widget)
            o.initFrom(widget);
        initStyleOption(&o, 0, 0, Wp - 1, Hp - 1);
        o.subControls = QStyle::SC_SliderGroove;
        sliderStyle()->drawComplexControl(QStyle::CC_Slider, &o, &p, widget);
        m_dirty = false;
    }
    painter->drawPixmap(QRect(qRound(g.x()), qRound(g.y()), Wp, Hp), *m_scale);
}

void Slider::renderScale(QWidget *widget)
{
    const QRectF &g = m_geometry;
    const int Wp = qRound(g.x() + g.width()) - qRound(g.x());
    const int Hp = qRound(g.y() + g.height()) - qRound(g.y());
    // A new pixmap has undefined content, so it is filled even when there is no brush.
    m_scale->fill(brush().style() == Qt::NoBrush ? QColor(Qt::transparent) : brush().color());
    QPainter p(m_scale);
    p.setFont(scene() ? scene()->font() : font());
    p.setPen(pen());
    // Comes before the NoTicks return, because the value text and groove need these sizes even
    // without a scale.
    measureLabels(&p);
    QStyleOptionSlider o;
    if (widget)
        o.initFrom(widget);
    initStyleOption(&o, 0, 0, Wp - 1, Hp - 1);
    const QRect handle = QApplication::style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, widget);
    const int hl = handle.height(), hw = handle.width(), hb = handle.bottom() - handle.top();
    const int fh = m_fh, lw = m_lw;
    // Numbers of intervals, tried from the finest down; the first whose labels do not collide is
    // used. If even 1 does not fit, n stays 0 and no ticks are drawn.
    const int counts[4] = {10, 5, 2, 1};
    int n = 0;
    m_labelCount = 0;
    if (m_tickPosition == NoTicks)
        return;
    if (m_orientation == Qt::Vertical) {
        float s = 0;
        for (const int c : counts) {
            // Handle travel divided into c steps, each at least one text line high. With Hp 200,
            // fh 16 and hl 11 the travel is 145: 10 steps of 14.5 are too tight, 5 steps of 29
            // fit.
            s = float(Hp - 1.5 * fh - hl - 20) / c;
            if (s - fh >= int(fh / 20)) {
                n = c;
                break;
            }
        }
        m_labelCount = n;
        if (n == 0)
            return;
        for (int i = 0; i <= n; ++i) {
            const int y = int(i * s + hl / 2 + fh / 2);
            const QString text = QString::number(m_minValue + i * (m_maxValue - m_minValue) / n, 'g', 6);
            // Labels count up from the bottom while the ticks run down from the top, so label i
            // belongs to tick n - i. Continuing the numbers above, label 0 has its top at 151 and
            // its middle at 159, beside tick 5 at y 158.
            const auto top = [&](int height) { return (height - fh - 20) - hl / 2 - fh / 2 - i * s; };
            if (m_tickPosition == TicksLeft || m_tickPosition == TicksBothSides) {
                p.drawLine(lw + 2, y, lw + 5, y);
                p.drawText(QRectF(0, top(m_tickPosition == TicksBothSides ? Hp - 1 : Hp), lw, fh),
                           Qt::AlignRight, text);
            }
            if (m_tickPosition == TicksRight || m_tickPosition == TicksBothSides) {
                p.drawLine(Wp - lw - 5, y, Wp - lw - 2, y);
                p.drawText(QRectF(Wp - lw, top(m_tickPosition == TicksBothSides ? Hp - 1 : Hp), lw, fh),
                           Qt::AlignLeft, text);
            }
        }
        return;
    }
    const QFontMetrics fm = p.fontMetrics();
    const int minGap = int(fm.size(Qt::TextSingleLine, QStringLiteral("1")).width() / 10);
    // Ticks stand where the handle's centre comes to rest, so half a handle is left out at each
    // end. With Wp 281, offsets 60 and 10 and a handle 11 wide, they run from 65 to 265.
    const auto xAt = [&](int i, int c) { return float(m_offL + hw / 2 + i * float(Wp - m_offL - m_offR - hw) / c); };
    const auto labelAt = [&](int i, int c) {
        return QString::number(m_minValue + i * (m_maxValue - m_minValue) / c, 'g', 6);
    };
    for (const int c : counts) {
        bool fits = true;
        for (int i = 1; i <= c && fits; ++i) {
            const float wPrev = fm.size(Qt::TextSingleLine, labelAt(i - 1, c)).width();
            const float w = fm.size(Qt::TextSingleLine, labelAt(i, c)).width();
            const float rightPrev = xAt(i - 1, c) - wPrev / 2 + wPrev;
            // Measures from the right edge of the previous label to the left edge of this one,
            // using real text widths, since the labels differ in length.
            fits = xAt(i, c) - w / 2 - rightPrev >= minGap;
        }
        if (fits) {
            n = c;
            break;
        }
    }
    m_labelCount = n;
    for (int i = 0; n > 0 && i <= n; ++i) {
        const float x = xAt(i, n);
        const QString text = labelAt(i, n);
        const float w = fm.size(Qt::TextSingleLine, text).width();
        const int tx = int(x);
        if (m_tickPosition == TicksAbove || m_tickPosition == TicksBothSides) {
            p.drawLine(tx, fh + 2, tx, fh + 5);
            p.drawText(QRectF(x - w / 2, 0, w, fh), Qt::AlignHCenter | Qt::AlignVCenter, text);
        }
        if (m_tickPosition == TicksBelow) {
            p.drawLine(tx, hb + 3, tx, hb + 6);
            p.drawText(QRectF(x - w / 2, hb + 8, w, fh), Qt::AlignHCenter | Qt::AlignVCenter, text);
        }
        if (m_tickPosition == TicksBothSides) {
            p.drawLine(tx, Hp - fh - 5, tx, Hp - fh - 2);
            p.drawText(QRectF(x - w / 2, Hp - fh, w, fh), Qt::AlignHCenter | Qt::AlignVCenter, text);
        }
    }
}

void Slider::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    const QRect r = roundedGeometry();
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    // First, because it refreshes the sizes used for the handle and the text box below.
    drawScale(painter, widget);
    QStyleOptionSlider o;
    if (widget)
        o.initFrom(widget);
    // After initFrom(), whose state, direction and rectangle it has to overwrite.
    initStyleOption(&o, L, T, R, B);
    if (R >= L && B >= T) {
        o.subControls = QStyle::SC_SliderHandle;
        paintHandle(painter, o, widget);
    } else {
        sliderStyle()->drawComplexControl(QStyle::CC_Slider, &o, painter, widget);
    }
    painter->setPen(pen());
    painter->setFont(scene() ? scene()->font() : font());
    const QString text = QString::number(m_value, 'g', 6);
    // The text goes into the room that initStyleOption() kept free: below a vertical groove, left
    // of a horizontal one.
    const QRect box = m_orientation == Qt::Vertical ? QRect(QPoint(L, B - m_fh - 20), QPoint(R, B - 1))
                                                    : QRect(QPoint(L, T), QPoint(L + m_offL - 1, B));
    // Centred in the box: its baseline start, without a layout pass.
    const QFontMetrics fm = painter->fontMetrics();
    const QSize ts(m_valueTexts.advance(painter, text), fm.height());
    const QPointF origin(box.left() + (box.width() - ts.width()) / 2.0,
                         box.top() + (box.height() - ts.height()) / 2.0 + fm.ascent());
    // One colour: kept per text while pen, font and place stay.
    if (m_textPen != painter->pen() || m_textFont != painter->font() || m_textBox != box) {
        m_textPen = painter->pen();
        m_textFont = painter->font();
        m_textBox = box;
        m_textLayers.clear();
    }
    m_textLayers.draw(
        painter, 0, 0, text,
        [&] { return QRectF(m_valueTexts.ink(painter, text)).translated(origin).adjusted(-2, -2, 2, 2); },
        [&](QPainter *p) { m_valueTexts.draw(p, origin, text); });
    if (hasFocus()) {
        painter->save();
        painter->setBackgroundMode(Qt::TransparentMode);
        const QColor bg = painter->background().color();
        QBrush b(QColor(255 - bg.red(), 255 - bg.green(), 255 - bg.blue()), Qt::Dense4Pattern);
        // Ties the dense pattern to the item's corner, so the focus frame looks the same wherever
        // the item stands. The save and restore keep this origin from leaking to later painting.
        painter->setBrushOrigin(L, T);
        painter->setPen(Qt::NoPen);
        painter->fillRect(QRect(L, T, R - L + 1, 1), b);
        painter->fillRect(QRect(L, B, R - L + 1, 1), b);
        painter->fillRect(QRect(L, T, 1, B - T + 1), b);
        painter->fillRect(QRect(R, T, 1, B - T + 1), b);
        painter->restore();
    }
}

void Slider::paintHandle(QPainter *painter, const QStyleOptionSlider &o, QWidget *widget)
{
    QStyle *style = sliderStyle();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, widget);
    // Enabled, the handle is solid colours that look the same wherever it
    // stands: drawn once and moved. A disabled one's pattern follows the
    // device's grid, so it is drawn in place.
    if (o.state != QStyle::State_Enabled || handle.isEmpty()) {
        style->drawComplexControl(QStyle::CC_Slider, &o, painter, widget);
        return;
    }
    // Holds what the cached picture depends on, but not the handle's place, so a drag reuses the
    // picture. Anything new that alters the handle's look has to be added here, or the old picture
    // stays.
    const HandleLook look{handle.size(), int(o.orientation), int(o.tickPosition), int(o.state),
                          int(o.activeSubControls), int(o.direction), o.palette.cacheKey(), widget};
    if (!(look == m_handleLook)) {
        m_handleLook = look;
        m_handle.clear();
    }
    const QPoint at = handle.topLeft();
    m_handle.draw(painter, at, QRect(QPoint(0, 0), handle.size()), [&](QPainter *p) {
        // The option still holds item coordinates; the shift brings the handle's corner to 0,0 of
        // the cached picture and is undone afterwards.
        p->translate(-at);
        style->drawComplexControl(QStyle::CC_Slider, &o, p, widget);
        p->translate(at);
    });
}
