/*
 * Draws a rotary knob and turns mouse and key input into tag writes. The value maps to an angle
 * from 225 degrees at the minimum clockwise to -45 at the maximum, and angleOf() and valueOf()
 * convert between the two. Dragging the inner disc moves the value with the pointer, pressing
 * outside it starts a timer that steps the value, and both, like the keys, end in writeValue(),
 * which applies the limits and writes the tag. Tag updates set the value without writing back.
 * paint() draws the needle over a cached face that it rebuilds when the size or a setting changes.
 */
#include "Knob.h"

#include "ItemPicture.h"
#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "TagApi.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QtMath>

namespace {
// One hundredth of the 270-degree travel, so one step moves the value by 1% of the range.
constexpr double StepDegrees = 2.7;
}

Knob::Knob(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setBrush(QBrush(QColor(236, 233, 216), Qt::SolidPattern));
    QFont f = AbstractItem::font();
    f.setPointSize(16);
    AbstractItem::setFont(f);
    // Starts empty; the dirty check in paint() replaces it with one of the right size.
    m_background = new QPixmap;
    // The timer is a child of this object, so Qt deletes it along with the knob.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Knob::slot_arcChange);
}

Knob::~Knob()
{
    delete m_background;
}

int Knob::type() const
{
    return ItemType::Knob;
}

bool Knob::isRepeating() const
{
    return m_timer->isActive();
}

void Knob::dirty()
{
    m_dirty = true;
    update();
}

void Knob::setNeedleColor(const QColor &c)
{
    m_needleColor = c;
    dirty();
}

void Knob::setArcLeftColor(const QColor &c)
{
    m_arcLeftColor = c;
    dirty();
}

void Knob::setArcRightColor(const QColor &c)
{
    m_arcRightColor = c;
    dirty();
}

void Knob::setRange(double newMin, double newMax)
{
    // An unchanged range keeps the cached face.
    if (!ItemRange::apply(m_minimum, m_maximum, newMin, newMax))
        return;
    dirty();
}

// On a range of 0 to 100, the value 50 gives 225 - 135 = 90 degrees, straight up. The two ends
// must differ.
double Knob::angleOf(double v) const
{
    return 225 - 270 * (v - m_minimum) / (m_maximum - m_minimum);
}

double Knob::valueOf(double angle) const
{
    const double v = m_minimum + (m_maximum - m_minimum) / 270 * (225 - angle);
    // The 2.7-degree steps leave values such as 30.9999999, which an
    // integer tag would store as 30.
    const double whole = std::round(v);
    // The tolerance grows with the range: on 0 to 100 a result within 1e-7 of a whole number is
    // taken as that number.
    if (std::fabs(v - whole) < 1e-9 * qMax(1.0, std::fabs(m_maximum - m_minimum)))
        return whole;
    return v;
}

// Gives the pointer's direction above -90 and up to 270 degrees, so the jump lies at six o'clock,
// in the gap of the scale, and the travel from 225 to -45 is unbroken. An offset of (-1, 1), lower
// left, gives -135 and then 225, the minimum. The exact centre has no direction and gives 0.
double Knob::pointerAngle(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    double a = qRadiansToDegrees(std::atan2(-dy, dx));
    if (a <= -90)
        a += 360;
    return a;
}

void Knob::slot_tagValueChanged(const QVariant &v, int)
{
    if (inInactiveScene())
        return;
    double d = 0;
    // The invalid-value text keeps the needle where it is.
    if (!ItemRange::number(v, &d))
        return;
    // Clamped to the knob's own range and not written back to the tag.
    m_value = qBound(m_minimum, d, m_maximum);
    update();
}

void Knob::writeValue()
{
    double upper = m_maximum, lower = m_minimum;
    if (m_tagId != -1) {
        double high = 0, low = 0;
        // A nonzero result narrows the knob's range by the tag's limits: a range of 0 to 100 with
        // limits 20 and 80 turns 95 into 80. Should the limits cross, the lower one wins because
        // it is applied last.
        const int flags = getTagLimits(m_tagId, &high, &low);
        if (flags) {
            upper = qMin(m_maximum, high);
            lower = qMax(m_minimum, low);
        }
    }
    if (m_value > upper)
        m_value = upper;
    if (m_value < lower)
        m_value = lower;
    if (m_tagId != -1)
        setTagValue(m_tagId, QVariant(m_value), false);
    update();
}

QPoint Knob::centre() const
{
    const QRect r = m_geometry.toRect();
    const int left = r.x(), top = r.y(), W = r.width(), H = r.height();
    return QPoint(qRound(left + W / 2.0), qRound(top + H / 2.0));
}

void Knob::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // An authorization id of -1 needs no permission. A refused press is ignored, so it goes on to
    // the items beneath.
    if (m_authorizationId != -1 && !operatorAllowed()) {
        event->ignore();
        return;
    }
    const QRect r = m_geometry.toRect();
    const int W = r.width(), H = r.height();
    const QPoint c = centre();
    const int side = qMin(W, H);
    const double corner = 0.3 * side;
    // The drag disc is 60% of the shorter side across: a 200 by 200 knob at the origin gets a box
    // from 40 with sides of 120.
    const QRect discBox(int(c.x() - corner), int(c.y() - corner), int(0.6 * side), int(0.6 * side));
    QPainterPath disc;
    disc.addEllipse(discBox);
    m_arcAngle = angleOf(m_value);
    m_stepClockwise = m_stepAnticlockwise = false;
    const QPoint at = event->pos().toPoint();
    const bool inside = disc.contains(at);
    if (event->button() == Qt::LeftButton && !inside) {
        m_ringPressed = true;
        const double a = pointerAngle(at.x() - c.x(), at.y() - c.y());
        // Larger angles lie towards the minimum. With the needle at 90 degrees, a press at nine
        // o'clock, 180 degrees, steps anticlockwise and lowers the value.
        if (a > m_arcAngle)
            m_stepAnticlockwise = true;
        else if (a < m_arcAngle)
            m_stepClockwise = true;
        // The first step comes after 50 ms, not with the press itself; the steps then repeat until
        // release.
        m_timer->start(50);
    }
    if (inside)
        m_lastAngle = pointerAngle(at.x() - c.x(), at.y() - c.y());
    m_pressed = true;
    event->accept();
}

// Moves the angle one step in the direction chosen at the press. An angle past either end clears
// the flag that leads further out, while the opposite direction still works. The angle may
// overshoot by one step: on 0 to 100, 227.7 degrees means -1, which writeValue() turns back into
// 0.
void Knob::slot_arcChange()
{
    if (m_arcAngle > 225) {
        m_stepAnticlockwise = false;
        if (m_ringPressed && m_stepClockwise)
            m_arcAngle -= StepDegrees;
        if (!m_ringPressed)
            m_stepClockwise = false;
    } else if (!m_ringPressed) {
        m_stepClockwise = m_stepAnticlockwise = false;
    } else if (m_arcAngle < -45) {
        m_stepClockwise = false;
        if (m_stepAnticlockwise)
            m_arcAngle += StepDegrees;
    } else {
        if (m_stepAnticlockwise)
            m_arcAngle += StepDegrees;
        if (m_stepClockwise)
            m_arcAngle -= StepDegrees;
    }
    m_value = valueOf(m_arcAngle);
    writeValue();
}

void Knob::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_pressed || m_ringPressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint c = centre();
    const QPoint at = event->pos().toPoint();
    const double e = pointerAngle(at.x() - c.x(), at.y() - c.y());
    const double d = e - m_lastAngle;
    // A difference above 270 degrees means the pointer crossed the jump at six o'clock, so it
    // counts as no movement. A clockwise drag lowers the angle and raises the value: from 90 to 85
    // degrees on 0 to 100 adds 5 * 100 / 270, about 1.85.
    const int step = std::fabs(d) > 270 ? 0 : -int(d);
    m_lastAngle = e;
    m_value += step * (m_maximum - m_minimum) / 270;
    writeValue();
}

void Knob::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_ringPressed = false;
        // Without this the value would go on stepping after the button is up.
        m_timer->stop();
    }
}

void Knob::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool modifier = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    // Permission is asked only for keys that would change the value; plain arrows need none.
    if (m_authorizationId != -1 && ((arrow && modifier) || key == Qt::Key_Home || key == Qt::Key_End)
        && !operatorAllowed()) {
        event->ignore();
        return;
    }
    AbstractItem::keyPressEvent(event);
    m_arcAngle = angleOf(m_value);
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        // Home goes to the maximum and End to the minimum.
        m_value = key == Qt::Key_Home ? m_maximum : m_minimum;
        writeValue();
    } else if (modifier && (key == Qt::Key_Left || key == Qt::Key_Down)) {
        // A larger angle is a lower value, so Left and Down take away 1% of the range; Up and
        // Right add it.
        m_arcAngle += StepDegrees;
        m_value = valueOf(m_arcAngle);
        writeValue();
    } else if (modifier && (key == Qt::Key_Up || key == Qt::Key_Right)) {
        m_arcAngle -= StepDegrees;
        m_value = valueOf(m_arcAngle);
        writeValue();
    }
}

// Builds the eleven label texts and the margin they need, which the radii in renderBackground()
// and paint() depend on.
void Knob::computeLabels()
{
    m_labels.clear();
    const double step = (m_maximum - m_minimum) / 10;
    double v = m_minimum;
    const QFontMetrics fm(font());
    m_labelWidth = 0;
    for (int k = 0; k <= 10; ++k) {
        // Repeated adding can leave a tiny remainder where zero belongs, as on -1 to 1, so it is
        // printed as plain 0.
        const QString text = QString::number(std::fabs(v) < 1e-6 ? 0.0 : v, 'g', 6);
        m_labels << text;
        m_labelWidth = qMax(m_labelWidth, fm.size(Qt::TextSingleLine, text).width());
        v += step;
    }
    m_fontHeight = fm.height();
    m_labelExtent = qMax(m_labelWidth, m_fontHeight);
}

void Knob::renderBackground(int w, int h)
{
    QPixmap &pm = *m_background;
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Works in a square of 240 units around the centre, whatever the pixel size.
    p.translate(w / 2.0, h / 2.0);
    const double s = qMin(w, h) / 240.0;
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(font());
    p.setPen(pen());
    p.setBrush(brush());
    // The margin for the labels shrinks every circle: with 30 units the face has radius 70, the
    // scale 80, and the labels are centred at 105.
    const double ext = m_labelExtent;
    const double r1 = 100 - ext;
    p.drawEllipse(QPointF(0, 0), r1, r1);
    const QRectF face(-r1, -r1, 2 * r1, 2 * r1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_arcLeftColor, 5));
    // The two arcs start together at 60 degrees and sweep half a circle in opposite directions, so
    // they meet again at 240.
    p.drawArc(face, 60 * 16, 180 * 16);
    p.setPen(QPen(m_arcRightColor, 5));
    p.drawArc(face, 60 * 16, -180 * 16);
    p.setPen(pen());
    const double r2 = 110 - ext;
    p.drawArc(QRectF(-r2, -r2, 2 * r2, 2 * r2), -45 * 16, 270 * 16);
    p.save();
    // Tick k points at 225 - 5.4 k degrees; the painter turns clockwise.
    p.rotate(-225);
    // Fifty steps of 5.4 degrees cover the 270, and each fifth tick is longer to match the labels
    // 27 degrees apart.
    for (int k = 0; k <= 50; ++k) {
        const double outer = k % 5 == 0 ? r2 + 6 : r2 + 3;
        p.drawLine(QPointF(r2, 0), QPointF(outer, 0));
        p.rotate(5.4);
    }
    p.restore();
    const QFontMetrics fm = p.fontMetrics();
    const double r3 = 120 - ext / 2;
    for (int k = 0; k <= 10 && k < m_labels.size(); ++k) {
        const double a = qDegreesToRadians(225.0 - 27 * k);
        const int tw = fm.size(Qt::TextSingleLine, m_labels.at(k)).width();
        const int th = fm.height();
        p.drawText(QRectF(r3 * std::cos(a) - tw / 2.0, -r3 * std::sin(a) - th / 2.0, tw, th), Qt::AlignCenter,
                   m_labels.at(k));
    }
}

void Knob::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF &g = m_geometry;
    const QRect rounded = g.toRect();
    if (rounded.width() <= 0 || rounded.height() <= 0)
        return;
    if (m_background->size() != ItemPicture::bounded(rounded.size()) || m_dirty) {
        delete m_background;
        m_background = new QPixmap(ItemPicture::bounded(rounded.size()));
        // The labels come first because they set the margin that the face is drawn with.
        computeLabels();
        renderBackground(rounded.width(), rounded.height());
        m_dirty = false;
    }
    painter->drawPixmap(rounded, *m_background);
    const double side = qMin(g.width(), g.height());
    painter->save();
    painter->translate(g.center());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->scale(side / 240, side / 240);
    const double t = qDegreesToRadians(angleOf(m_value));
    // Five units less than the face radius, so the tip stays inside the coloured ring's centre
    // line. The line begins at a fifth of that length and leaves the middle free.
    const double r = 95 - m_labelExtent;
    painter->setPen(QPen(m_needleColor));
    painter->drawLine(QPoint(int(0.2 * r * std::cos(t)), int(-0.2 * r * std::sin(t))),
                      QPoint(int(r * std::cos(t)), int(-r * std::sin(t))));
    painter->restore();
    if (hasFocus()) {
        painter->save();
        painter->setBackgroundMode(Qt::TransparentMode);
        const QColor bg = painter->background().color();
        // The frame uses the inverse of the painter's background colour in a dotted pattern, so a
        // white background gets black dots.
        const QBrush b(QColor(255 - bg.red(), 255 - bg.green(), 255 - bg.blue()), Qt::Dense4Pattern);
        const int x = int(g.x()), y = int(g.y()), w = int(g.width()), h = int(g.height());
        // Ties the dots to the item's corner, so the pattern moves along with the item.
        painter->setBrushOrigin(x, y);
        painter->setPen(Qt::NoPen);
        painter->fillRect(QRect(x, y, w, 1), b);
        painter->fillRect(QRect(x, y + h, w, 1), b);
        painter->fillRect(QRect(x, y, 1, h), b);
        painter->fillRect(QRect(x + w, y, 1, h), b);
        painter->restore();
    }
}
