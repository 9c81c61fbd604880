/*
 * Turns tag values into changes of one graphics item. A value that fails to convert to a number
 * recolours, shows and moves nothing. Colours go through applyColours and blinking through
 * flashStep, which the flash timer reaches by way of slot_timeout; both pick their way of
 * recolouring from kindOf. Moves by range, path or offset become keys of the toolkit animation,
 * reached with setStep from a tag value or from a looping time line, while a start point sets the
 * position directly. The movement code shares m_originCaptured, so whichever part runs first fixes
 * the origin or the keys.
 */
#include "ShapeItemAnimation.h"

#include "Group.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "Line.h"
#include "TagApi.h"

#include <QAbstractGraphicsShapeItem>
#include <QDataStream>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMetaMethod>
#include <QTimeLine>
#include <QTimer>
#include <QWidget>

namespace {
// Groups item types by how their colours are reached. Meter and WaterFlow matter to flashStep
// only; applyColours leaves them as they are.
enum class Kind { Other, Proxy, PenBrush, Slider, Picture, Bar, Line, SimpleForm, Meter, WaterFlow };

// The item kinds tell apart by type number; those of the display items also
// by class name, since their operations are reached through the meta-object.
Kind kindOf(const QGraphicsItem *item, const QObject *owner)
{
    // A null owner matches no class name, so the types checked by name then fall back to Other or,
    // for a slider, to PenBrush.
    auto is = [owner](const char *name) { return owner && owner->inherits(name); };
    switch (item->type()) {
    case ItemType::ProxyWidget: return Kind::Proxy;
    case ItemType::Rectangle: case ItemType::Ellipse: case ItemType::Polygon:
    case ItemType::PushButtonItem: case ItemType::LineEditItem: case ItemType::TextField:
    case ItemType::SymbolicIOField: case ItemType::Clock: case ItemType::TimerLabel: case ItemType::ProgressBarItem:
        return Kind::PenBrush;
    // A slider-type item whose owner is not a Slider is still recoloured by pen and brush, but
    // flashStep passes it over.
    case ItemType::Slider: return is("Slider") ? Kind::Slider : Kind::PenBrush;
    case ItemType::GraphicsView: case ItemType::GraphicIOField: return Kind::Picture;
    case ItemType::Bar: return is("Bar") ? Kind::Bar : Kind::Other;
    case ItemType::Line: return dynamic_cast<const Line *>(item) ? Kind::Line : Kind::Other;
    case ItemType::SimpleForm: return is("SimpleForm") ? Kind::SimpleForm : Kind::Other;
    case ItemType::Meter: return is("Meter") ? Kind::Meter : Kind::Other;
    case ItemType::WaterFlow: return is("WaterFlow") ? Kind::WaterFlow : Kind::Other;
    default: return Kind::Other;
    }
}

QColor colourOf(QObject *o, const char *getter)
{
    // Stays invalid when the owner has no invokable method of that name, because invokeMethod then
    // writes nothing.
    QColor c;
    QMetaObject::invokeMethod(o, getter, Qt::DirectConnection, Q_RETURN_ARG(QColor, c));
    return c;
}

void setColourOf(QObject *o, const char *setter, const QColor &c)
{
    QMetaObject::invokeMethod(o, setter, Qt::DirectConnection, Q_ARG(QColor, c));
}

// Gives the highest bit number to test for a tag data type: 0, 7, 15 or 31. A type not listed
// counts as 32 bits wide.
int topBitOf(int type)
{
    switch (type) {
    case 9: return 0;
    case 1: case 2: case 14: case 15: return 7;
    case 3: case 4: case 16: case 17: return 15;
    default: return 31;
    }
}
} // namespace

// The owner becomes the QObject parent, so the animation is destroyed with it, and the flash timer
// with the animation. The item is looked up once and kept.
ShapeItemAnimation::ShapeItemAnimation(QObject *owner)
    : QGraphicsItemAnimation(owner), m_owner(owner)
{
    m_item = objectToGraphicsItem(owner);
    // An owner without a graphics item gets an animation that does nothing.
    if (m_item)
        setItem(m_item);
    m_flashTimer = new QTimer(this);
    m_flashTimer->setInterval(FlashMs);
    connect(m_flashTimer, &QTimer::timeout, this, &ShapeItemAnimation::slot_timeout);
    // Owners may lack limitFlash; asking first avoids the warning that a string-based connect
    // prints for a missing signal.
    if (owner && owner->metaObject()->indexOfSignal("limitFlash(bool)") >= 0)
        connect(owner, SIGNAL(limitFlash(bool)), this, SLOT(slot_setLimitFlash(bool)));
}

bool ShapeItemAnimation::isFlashTimerRunning() const
{
    return m_flashTimer->isActive();
}

// Zero or less falls back to FlashMs, since a QTimer with interval 0 fires on every pass of the
// event loop.
void ShapeItemAnimation::setFlashMs(int ms)
{
    m_flashTimer->setInterval(ms > 0 ? ms : FlashMs);
}

// The flag is also the flash state that slot_ApptagValueChanged returns to when no entry matches.
void ShapeItemAnimation::setFlashing(bool on)
{
    m_flashing = on;
    if (on)
        m_flashTimer->start();
}

void ShapeItemAnimation::setMovType(int t)
{
    m_movType = t;
    if (t == -1)
        m_movTagId = -1;
}

// An item that is in no scene does not count as guarded; slot_ViTagValueChanged is stricter and
// wants an active scene.
bool ShapeItemAnimation::guarded() const
{
    return m_item && m_item->scene() && !m_item->scene()->isActive();
}

// Pictures flash by being hidden and shown, so code that handles visibility or stops the flash
// timer has to ask this.
bool ShapeItemAnimation::isPicture() const
{
    return m_item && (m_item->type() == ItemType::GraphicsView || m_item->type() == ItemType::GraphicIOField);
}

// Tests one bit, or a range whose two ends both count. For value 6, bit 1 holds (6 >> 1 is 3,
// which is odd) and bit 0 does not; a position outside 0 to 31 does not hold. When *ok comes back
// false the result means nothing; ok must not be null.
bool ShapeItemAnimation::condition(const QVariant &value, bool bit, int bitPos, int bottom, int top, bool *ok)
{
    const int v = value.toInt(ok);
    if (!*ok)
        return false;
    if (bit)
        return bitPos >= 0 && bitPos < 32 && ((quint32(v) >> bitPos) & 1u);
    return bottom <= v && v <= top;
}

// Recolours the item by the entry whose range holds a key derived from the value, or puts the
// saved colours back when none does. The entries must be in ascending order without overlap,
// because they are searched by halving.
void ShapeItemAnimation::slot_ApptagValueChanged(const QVariant &value, int status)
{
    if (!m_appEnabled || !m_item || guarded())
        return;
    // Parsed on the first value that gets this far and then kept, so a later change of m_appData
    // has no effect once there are entries.
    if (m_entries.isEmpty()) {
        m_entries = ShapeAppearance::read(m_appData);
        // For tag type 1 the lower end of an entry is a bit number.
        if (m_appTagType == 1) {
            for (const Entry &e : qAsConst(m_entries))
                m_bitList << e.lower;
        }
    }
    // Stored before the limit check, so that slot_setLimitFlash can replay the newest value when
    // the limit state ends.
    m_lastAppValue = value;
    m_lastAppStatus = status;
    if (m_limitActive)
        return;
    bool ok = false;
    qint64 key = -1;
    switch (m_appTagType) {
    case 0:
        key = value.toInt(&ok);
        break;
    case 2: {
        const int v = value.toInt(&ok);
        // The key is the bit itself, 0 or 1. A position outside 0 to 31 gives 0, as a shift by it
        // would be undefined.
        key = m_appBitPos >= 0 && m_appBitPos < 32 ? (quint32(v) >> m_appBitPos) & 1u : 0;
        break;
    }
    // Exactly one listed bit has to be set. With bits 0, 3 and 5 listed, value 8 gives key 3,
    // while 9 sets bits 0 and 3 and gives -1, which lies below any entry starting at 0 or higher.
    case 1: {
        if (m_maxBit == -1)
            m_maxBit = topBitOf(getTagDataType(m_appTagId));
        const qint64 v = value.toLongLong(&ok);
        for (int bit : m_bitList) {
            // Leaving the loop at the first bit beyond the tag's width relies on the list being in
            // ascending order.
            if (bit > m_maxBit)
                break;
            if (bit < 0 || !((quint64(v) >> bit) & 1))
                continue;
            if (key != -1) {
                key = -1;
                break;
            }
            key = bit;
        }
        break;
    }
    default:
        ok = true;
        key = -1;
        break;
    }
    if (!ok)
        return;
    int found = -1;
    if (m_appTagType >= 0 && m_appTagType <= 2) {
        int lo = 0, hi = m_entries.size() - 1;
        // With ranges 0 to 10, 11 to 20 and 21 to 30, key 25 first meets the middle one, whose
        // upper end 20 is too low, and then finds the third.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const Entry &e = m_entries.at(mid);
            if (e.lower <= key && key <= e.upper) {
                found = mid;
                break;
            }
            if (e.upper < key)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
    }
    QColor fg, bg;
    bool flash;
    if (found >= 0) {
        fg = m_entries.at(found).foreground;
        bg = m_entries.at(found).background;
        flash = m_entries.at(found).flash;
    } else {
        // Without a saved colour there is nothing to put back.
        if (!m_savedForeground.isValid() && !m_savedBackground.isValid())
            return;
        fg = m_savedForeground;
        bg = m_savedBackground;
        flash = m_flashing;
    }
    applyColours(fg, bg);
    if (flash) {
        m_flashTimer->start();
    } else {
        m_flashTimer->stop();
        // The flash may have stopped in its hidden half, which would leave the picture invisible.
        if (isPicture())
            m_item->setVisible(true);
    }
}

void ShapeItemAnimation::applyColours(const QColor &fg, const QColor &bg)
{
    // Fills only what is still invalid, so later calls, which may see entry colours or swapped
    // flash colours, do not overwrite the originals. It has to run before the new colours are set.
    auto save = [this](const QColor &f, const QColor &b) {
        if (!m_savedForeground.isValid())
            m_savedForeground = f;
        if (!m_savedBackground.isValid())
            m_savedBackground = b;
    };
    switch (kindOf(m_item, m_owner)) {
    case Kind::Proxy: {
        QWidget *w = static_cast<QGraphicsProxyWidget *>(m_item)->widget();
        if (!w)
            return;
        QPalette p = w->palette();
        save(p.color(w->foregroundRole()), p.color(w->backgroundRole()));
        p.setColor(QPalette::All, w->backgroundRole(), bg);
        p.setColor(QPalette::All, w->foregroundRole(), fg);
        w->setPalette(p);
        break;
    }
    case Kind::PenBrush:
    case Kind::Slider:
    case Kind::Picture:
        if (auto *s = dynamic_cast<QAbstractGraphicsShapeItem *>(m_item)) {
            save(s->pen().color(), s->brush().color());
            QPen pen = s->pen();
            pen.setColor(fg);
            s->setPen(pen);
            QBrush brush = s->brush();
            brush.setColor(bg);
            // A brush without a style paints nothing, so the new background would not show.
            if (brush.style() == Qt::NoBrush)
                brush.setStyle(Qt::SolidPattern);
            s->setBrush(brush);
        }
        break;
    case Kind::Bar:
        save(colourOf(m_owner, "barColor"), colourOf(m_owner, "barBgColor"));
        setColourOf(m_owner, "setBarColor", fg);
        setColourOf(m_owner, "setBarBgColor", bg);
        break;
    case Kind::Line: {
        auto *line = static_cast<Line *>(m_item);
        save(line->pen().color(), line->backgroundColor());
        QPen pen = line->pen();
        pen.setColor(fg);
        line->setPen(pen);
        line->setBackgroundColor(bg);
        break;
    }
    // The pen is reached through the owner's property and the brush through the shape item, as in
    // flashStep.
    case Kind::SimpleForm: {
        auto *s = dynamic_cast<QAbstractGraphicsShapeItem *>(m_item);
        QPen pen = m_owner->property("pen").value<QPen>();
        save(pen.color(), s ? s->brush().color() : QColor());
        pen.setColor(fg);
        m_owner->setProperty("pen", pen);
        if (s) {
            QBrush brush = s->brush();
            brush.setColor(bg);
            s->setBrush(brush);
        }
        break;
    }
    default:
        break;
    }
}

// While the limit state is on, appearance values are only remembered. With m_limitFlashing set,
// its start also starts the flash timer and its end stops it.
void ShapeItemAnimation::slot_setLimitFlash(bool on)
{
    if (m_limitFlashing && !on) {
        m_flashTimer->stop();
        if (m_limitActive) {
            // Has to be cleared before the replay, or slot_ApptagValueChanged would return at its
            // own check of this flag.
            m_limitActive = false;
            if (m_lastAppValue.isValid())
                slot_ApptagValueChanged(m_lastAppValue, m_lastAppStatus);
        }
        return;
    }
    if (m_limitFlashing && on)
        m_flashTimer->start();
    if (on != m_limitActive) {
        m_limitActive = on;
        if (!on && m_lastAppValue.isValid())
            slot_ApptagValueChanged(m_lastAppValue, m_lastAppStatus);
    }
}

void ShapeItemAnimation::slot_timeout()
{
    if (!m_item)
        return;
    // For a picture, being hidden is one half of the flash, and the next step must be able to show
    // it again.
    if (!m_item->isVisible() && !isPicture())
        return;
    // The timer keeps running in a scene that is not active; only the step is left out.
    if (guarded())
        return;
    flashStep();
}

// Swaps the foreground and background read from the item itself, so a second step restores them
// and no phase has to be stored. Needs an item, which slot_timeout has checked.
void ShapeItemAnimation::flashStep()
{
    const Kind kind = kindOf(m_item, m_owner);
    // The flash group of pen and brush is narrower than the appearance one.
    const int t = m_item->type();
    switch (kind) {
    case Kind::Proxy: {
        QWidget *w = static_cast<QGraphicsProxyWidget *>(m_item)->widget();
        if (!w)
            return;
        QPalette p = w->palette();
        const QColor fg = p.color(w->foregroundRole());
        const QColor bg = p.color(w->backgroundRole());
        p.setColor(QPalette::All, w->foregroundRole(), bg);
        p.setColor(QPalette::All, w->backgroundRole(), fg);
        w->setPalette(p);
        break;
    }
    case Kind::PenBrush:
        if (t != ItemType::Slider) {
            if (auto *s = dynamic_cast<QAbstractGraphicsShapeItem *>(m_item)) {
                const QColor fg = s->pen().color();
                const QColor bg = s->brush().color();
                if (fg != bg) {
                    QPen pen = s->pen();
                    pen.setColor(bg);
                    s->setPen(pen);
                    QBrush brush = s->brush();
                    brush.setColor(fg);
                    s->setBrush(brush);
                }
            }
        }
        break;
    case Kind::Slider:
    case Kind::Meter:
        QMetaObject::invokeMethod(m_owner, "toggleFlashColor", Qt::DirectConnection);
        break;
    case Kind::Bar: {
        const QColor fg = colourOf(m_owner, "barColor");
        const QColor bg = colourOf(m_owner, "barBgColor");
        setColourOf(m_owner, "setBarColor", bg);
        setColourOf(m_owner, "setBarBgColor", fg);
        break;
    }
    case Kind::Line: {
        auto *line = static_cast<Line *>(m_item);
        QPen pen = line->pen();
        const QColor fg = pen.color();
        pen.setColor(line->backgroundColor());
        line->setPen(pen);
        line->setBackgroundColor(fg);
        break;
    }
    case Kind::Picture:
        m_item->setVisible(!m_item->isVisible());
        break;
    case Kind::WaterFlow: {
        const QColor fg = colourOf(m_owner, "waterBlkFgd");
        const QColor bg = colourOf(m_owner, "waterBlkBgd");
        setColourOf(m_owner, "setWaterBlkFgd", bg);
        setColourOf(m_owner, "setWaterBlkBgd", fg);
        break;
    }
    case Kind::SimpleForm: {
        auto *s = dynamic_cast<QAbstractGraphicsShapeItem *>(m_item);
        QPen pen = m_owner->property("pen").value<QPen>();
        if (!s || pen.color() == s->brush().color())
            break;
        const QColor fg = pen.color();
        pen.setColor(s->brush().color());
        m_owner->setProperty("pen", pen);
        QBrush brush = s->brush();
        brush.setColor(fg);
        s->setBrush(brush);
        break;
    }
    default:
        break;
    }
}

// m_viStatus is the visibility while the condition holds, and its opposite applies otherwise. With
// the range 10 to 20 and m_viStatus true, 15 shows the item and 21 hides it.
void ShapeItemAnimation::slot_ViTagValueChanged(const QVariant &value, int)
{
    if (!m_viEnabled || !m_item || !m_item->scene() || !m_item->scene()->isActive())
        return;
    bool ok = false;
    const bool holds = condition(value, m_viTagType, m_viBitPos, m_viBottom, m_viTop, &ok);
    if (!ok)
        return;
    const bool visible = holds ? m_viStatus : !m_viStatus;
    auto *group = dynamic_cast<Group *>(m_item->group());
    // Qt does not show an item whose parent is hidden, so the wanted state is handed to the group
    // instead.
    if (group && !group->isVisible()) {
        group->recordVisibility(m_item, visible);
    } else {
        m_item->setVisible(visible);
        if (isPicture()) {
            const bool limitRuns = !m_flashing && m_limitFlashing && m_limitActive;
            if (visible) {
                if (m_flashing || (m_limitFlashing && m_limitActive))
                    m_flashTimer->start();
            } else if (!limitRuns) {
                // A running timer would bring the hidden picture back at its next step.
                m_flashTimer->stop();
            }
        }
    }
    if (visible)
        if (auto *self = dynamic_cast<Group *>(m_item))
            self->applyPendingVisibility();
}

// Group members do not follow movement tags of their own. The first value that arrives for one
// cuts all connections from the sender to this object. When a slot is called directly, sender() is
// null and nothing is cut.
bool ShapeItemAnimation::memberOfGroup()
{
    if (m_item && m_item->group()) {
        if (QObject *s = sender())
            disconnect(s, nullptr, this, nullptr);
        return true;
    }
    return false;
}

// Spreads the path points over equal steps: four points get keys at 0.25, 0.5, 0.75 and 1. A point
// is where the top-left corner of the transformed bounding rectangle goes, so with that corner at
// x -2 a point at x 100 becomes position 102.
void ShapeItemAnimation::buildPathKeys()
{
    const QRectF m = m_item->transform().mapRect(m_item->boundingRect());
    const int n = m_polygon.size();
    for (int i = 1; i <= n; ++i) {
        const QPoint pt = m_polygon.at(i - 1);
        setPosAt(qreal(i) / n, QPointF(int(pt.x() - m.x()), int(pt.y() - m.y())));
    }
    m_originCaptured = true;
}

void ShapeItemAnimation::slot_MoveTagValueChanged(const QVariant &value, int)
{
    if (!m_item || guarded())
        return;
    if (memberOfGroup())
        return;
    if (m_movType >= 0 && m_movType <= 2) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return;
        if (!m_originCaptured) {
            m_origin = m_item->pos();
            // Type 0 moves along both axes, 1 only in x and 2 only in y; the other axis keeps its
            // origin.
            const qreal x = m_movType == 0 || m_movType == 1 ? m_movEndPos.x() : m_origin.x();
            const qreal y = m_movType == 0 || m_movType == 2 ? m_movEndPos.y() : m_origin.y();
            setPosAt(1, QPointF(x, y));
            m_originCaptured = true;
        }
        // A range of 0 to 200 puts value 50 at step 0.25. A top below the bottom works too: from
        // 100 to 0, value 75 gives -25 / -100, again 0.25.
        qreal step;
        const int span = m_movTop - m_movBottom;
        // With equal ends a value at or above them is the end, below the start.
        if (span == 0)
            step = v >= m_movTop ? 1 : 0;
        else
            step = (v - m_movBottom) / span;
        // setStep accepts only 0 to 1, so values beyond the range stay at its ends.
        setStep(qBound<qreal>(0, step, 1));
    } else if (m_movType == 4 && m_tagEnabled) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || m_polygon.isEmpty())
            return;
        if (!m_originCaptured)
            buildPathKeys();
        // The value counts path points: of four, 3 gives step 0.75, the third point, and 2.5 lies
        // halfway between the second and the third.
        setStep(qBound<qreal>(0, v / m_polygon.size(), 1));
    }
}

QTimeLine *ShapeItemAnimation::newTimeLine()
{
    // The duration is in seconds and QTimeLine wants milliseconds, so 10 becomes 10000. Loop count
    // 0 repeats without end.
    auto *line = new QTimeLine(m_duration * 1000, this);
    line->setFrameRange(0, 100);
    line->setLoopCount(0);
    line->setCurveShape(QTimeLine::CurveShape(m_curveShape));
    return line;
}

// The toolkit animation deletes the time line it replaces.
void ShapeItemAnimation::replaceTimeLine(QTimeLine *line)
{
    m_timeLine = line;
    setTimeLine(line);
}

// With b false the path runs by time instead of by tag value. Movement type, polygon, duration,
// curve and time tag id are read right here, so they have to be set before.
void ShapeItemAnimation::setTagEnabled(bool b)
{
    m_tagEnabled = b;
    if (m_movType != 4 || b || m_polygon.size() < 2 || !m_item)
        return;
    if (!m_originCaptured)
        buildPathKeys();
    replaceTimeLine(newTimeLine());
    // With a time tag the run waits for slot_timetagValueChanged.
    if (m_timeTagId == -1)
        m_timeLine->start();
}

// True starts or resumes the run; false takes the item back to step 0 and leaves a new time line
// waiting. The text of an invalid value has to be filtered out, since toBool reads most texts as
// true.
void ShapeItemAnimation::slot_timetagValueChanged(const QVariant &value, int)
{
    if (guarded() || !m_timeLine || value.toString() == invalidValueText())
        return;
    if (value.toBool()) {
        if (m_timeLine->state() == QTimeLine::Paused)
            m_timeLine->setPaused(false);
        else if (m_timeLine->state() != QTimeLine::Running)
            m_timeLine->start();
    } else {
        m_timeLine->stop();
        setStep(0);
        replaceTimeLine(newTimeLine());
    }
}

// The value counts from the origin, not from the last position: with origin 40, 15 gives 55 and a
// following 20 gives 60. The other axis keeps its present position, so the x and y tags work
// together.
void ShapeItemAnimation::offset(bool horizontal, const QVariant &value)
{
    if (!m_item)
        return;
    if (guarded() && m_movType != 3)
        return;
    if (memberOfGroup())
        return;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return;
    if (!m_originCaptured) {
        m_origin = m_item->pos();
        m_originCaptured = true;
    }
    QPointF p = m_item->pos();
    if (horizontal)
        p.setX(v + m_origin.x());
    else
        p.setY(v + m_origin.y());
    setPosAt(0, p);
    setStep(0);
}

void ShapeItemAnimation::slot_offsetXTagValueChanged(const QVariant &value, int) { offset(true, value); }
void ShapeItemAnimation::slot_offsetYTagValueChanged(const QVariant &value, int) { offset(false, value); }

// Puts the top-left corner of the transformed bounding rectangle at the start point. Both
// coordinates are applied each time, so an axis that has had no value yet stands at 0.
void ShapeItemAnimation::startPoint(bool horizontal, const QVariant &value)
{
    if (m_movType != 3 || !m_item)
        return;
    if (memberOfGroup())
        return;
    bool ok = false;
    const double v = value.toDouble(&ok);
    (horizontal ? m_startX : m_startY) = ok ? v : 0;
    if (!ok)
        return;
    const QRectF m = m_item->transform().mapRect(m_item->boundingRect());
    m_item->setPos(m_startX - m.x(), m_startY - m.y());
    // The next offset has to be measured from the new place.
    m_originCaptured = false;
}

void ShapeItemAnimation::slot_startPointXTagValueChanged(const QVariant &value, int) { startPoint(true, value); }
void ShapeItemAnimation::slot_startPointYTagValueChanged(const QVariant &value, int) { startPoint(false, value); }
