/*
 * Draws and runs a scroll bar inside a graphics scene, leaving looks, part positions and hit tests
 * to Qt's "windows" style. Two numbers drive it: m_position is where the slider stands and m_value
 * is what listeners were told. setSliderPosition moves just the first, while setValue brings both
 * together and emits valueChanged. A press on an arrow or page area acts at once through
 * activateControl and then repeats by timer, and these steps are committed as they happen.
 * Dragging the slider moves m_position alone, and the release commits it.
 */
#include "ScrollbarItem.h"


#include <QCursor>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimerEvent>

#include <climits>
#include <cmath>

ScrollbarItem::ScrollbarItem(QGraphicsItem *parent) : AbstractItem(parent)
{
    setFlags(ItemIsSelectable | ItemSendsGeometryChanges);
    setCursor(Qt::PointingHandCursor);
}

ScrollbarItem::~ScrollbarItem()
{
    m_repeatTimer.stop();
}

QStyle *ScrollbarItem::windowsStyle()
{
    // Created once and shared by the scroll bars; the factory returns null for a style it does not
    // have.
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

void ScrollbarItem::setValue(int v)
{
    // Both must match, since a drag can leave m_position away from m_value; setting the old value
    // then still moves the slider back and emits.
    if (v == m_value && v == m_position)
        return;
    m_value = m_position = v;
    emit valueChanged(v);
    update();
}

void ScrollbarItem::setRange(int min, int max)
{
    const int oldMin = m_minimum;
    const int oldMax = m_maximum;
    m_minimum = min;
    m_maximum = qMax(min, max);
    if (oldMin != m_minimum || oldMax != m_maximum) {
        setValue(m_value);
        update();
    }
}

// The limit being set wins and pulls the other along: a minimum of 50 over a maximum of 20 gives
// 50 to 50.
void ScrollbarItem::setMinimum(int v) { setRange(v, qMax(v, m_maximum)); }
void ScrollbarItem::setMaximum(int v) { setRange(qMin(m_minimum, v), v); }

void ScrollbarItem::setSingleStep(int step)
{
    m_singleStep = step;
    update();
}

void ScrollbarItem::setPageStep(int step)
{
    m_pageStep = step;
    update();
}

void ScrollbarItem::setOrientation(Qt::Orientation o)
{
    m_orientation = o;
    update();
}

void ScrollbarItem::initStyleOption(QStyleOptionSlider *opt, const QWidget *widget) const
{
    if (widget)
        opt->initFrom(widget);
    const QRectF g = geometry();
    // The edges are rounded, not the size, and a QRect includes its last pixel, hence the - 1:
    // left 10 and width 20 end at 29.
    opt->rect = QRect(QPoint(qRound(g.left()), qRound(g.top())),
                      QPoint(qRound(g.left() + g.width()) - 1, qRound(g.top() + g.height()) - 1));
    opt->orientation = m_orientation;
    opt->minimum = m_minimum;
    opt->maximum = m_maximum;
    opt->sliderPosition = m_position;
    opt->sliderValue = m_value;
    opt->singleStep = m_singleStep;
    opt->pageStep = m_pageStep;
    opt->upsideDown = false;
    opt->subControls = QStyle::SC_All;
    opt->activeSubControls = QStyle::SC_None;
    // The look does not follow the enabled flag: a disabled bar looks the same.
    opt->state = QStyle::State_Enabled;
    if (m_orientation == Qt::Horizontal)
        opt->state |= QStyle::State_Horizontal;
}

void ScrollbarItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    QStyle *style = windowsStyle();
    if (!style)
        return;
    QStyleOptionSlider opt;
    initStyleOption(&opt, widget);
    style->drawComplexControl(QStyle::CC_ScrollBar, &opt, painter, widget);
}

// Turns a slider start pixel into a value. The slider can travel the groove less its own length: a
// groove from 16 to 115 with a slider of 20 lets it start from 16 to 96, so pixel 56 is 40 of 80
// and gives 50 in a range of 0 to 100. Pixels beyond either end give the minimum or maximum.
int ScrollbarItem::pixelPosToRangeValue(int pos) const
{
    QStyle *style = windowsStyle();
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect gr = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove);
    const QRect sr = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider);
    int sliderMin, sliderMax, sliderLength;
    if (m_orientation == Qt::Horizontal) {
        sliderLength = sr.width();
        sliderMin = gr.x();
        sliderMax = gr.right() - sliderLength + 1;
    } else {
        sliderLength = sr.height();
        sliderMin = gr.y();
        sliderMax = gr.bottom() - sliderLength + 1;
    }
    return QStyle::sliderValueFromPosition(m_minimum, m_maximum, pos - sliderMin, sliderMax - sliderMin,
                                           opt.upsideDown);
}

int ScrollbarItem::overflowSafeAdd(int add) const
{
    int newValue = m_value + add;
    if (add > 0 && newValue < m_value)
        newValue = m_maximum;
    else if (add < 0 && newValue > m_value)
        newValue = m_minimum;
    return newValue;
}

void ScrollbarItem::setSliderPosition(int position)
{
    position = bound(position);
    if (position == m_position)
        return;
    m_position = position;
    update();
}

void ScrollbarItem::triggerAction(int action)
{
    m_blockTracking = true;
    switch (action) {
    case SingleStepAdd: setSliderPosition(overflowSafeAdd(m_singleStep)); break;
    case SingleStepSub: setSliderPosition(overflowSafeAdd(-m_singleStep)); break;
    case PageStepAdd: setSliderPosition(overflowSafeAdd(m_pageStep)); break;
    case PageStepSub: setSliderPosition(overflowSafeAdd(-m_pageStep)); break;
    case ToMinimum: setSliderPosition(m_minimum); break;
    case ToMaximum: setSliderPosition(m_maximum); break;
    default: break;
    }
    m_blockTracking = false;
    setValue(m_position);
}

void ScrollbarItem::setRepeatAction(int action, int delay, int period)
{
    m_repeatAction = action;
    if (action == NoAction) {
        m_repeatTimer.stop();
    } else {
        m_repeatPeriod = period;
        // The first wait is the delay; timerEvent sees this flag and switches the timer to the
        // period.
        m_repeatDelayPending = 1;
        m_repeatTimer.start(delay, this);
    }
}

void ScrollbarItem::activateControl(QStyle::SubControl control, int delay)
{
    int action = NoAction;
    switch (control) {
    case QStyle::SC_ScrollBarAddPage: action = PageStepAdd; break;
    case QStyle::SC_ScrollBarSubPage: action = PageStepSub; break;
    case QStyle::SC_ScrollBarAddLine: action = SingleStepAdd; break;
    case QStyle::SC_ScrollBarSubLine: action = SingleStepSub; break;
    case QStyle::SC_ScrollBarFirst: action = ToMinimum; break;
    case QStyle::SC_ScrollBarLast: action = ToMaximum; break;
    default: break;
    }
    if (action != NoAction) {
        setRepeatAction(action, delay);
        triggerAction(action);
    }
}

void ScrollbarItem::setAdjustedSliderPosition(int position)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    if (windowsStyle()->styleHint(QStyle::SH_Slider_StopMouseOverSlider, &opt)) {
        // Ends the page repeat at the pressed spot instead of running past it. With a page of 10,
        // a press at 55 and the value at 30, the next target 40 lies between 35 and 75, so the
        // slider goes to 55 and the timer stops; from 20 the target 30 is still too far and a
        // normal page step follows.
        if (position > m_pressValue - 2 * m_pageStep && position < m_pressValue + 2 * m_pageStep) {
            m_repeatAction = NoAction;
            m_repeatTimer.stop();
            setSliderPosition(m_pressValue);
            setValue(m_position);
            return;
        }
    }
    triggerAction(m_repeatAction);
}

void ScrollbarItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_repeatTimer.timerId()) {
        AbstractItem::timerEvent(event);
        return;
    }
    if (m_repeatDelayPending) {
        m_repeatTimer.start(m_repeatPeriod, this);
        m_repeatDelayPending = 0;
    }
    if (m_repeatAction == PageStepAdd)
        setAdjustedSliderPosition(m_value + m_pageStep);
    else if (m_repeatAction == PageStepSub)
        setAdjustedSliderPosition(m_value - m_pageStep);
    else
        triggerAction(m_repeatAction);
}

void ScrollbarItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A press during a repeat, say with a second button, ends it even when the press is then
    // ignored below.
    if (m_repeatTimer.isActive()) {
        m_repeatTimer.stop();
        m_repeatAction = NoAction;
    }
    QStyle *style = windowsStyle();
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const bool midAbsolute = style->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, &opt);
    // Ignored are a range of one value, a press while another button is held, and buttons other
    // than left, or middle where the style allows it.
    if (m_maximum == m_minimum || (event->buttons() & ~event->button())
        || !(event->button() == Qt::LeftButton || (midAbsolute && event->button() == Qt::MiddleButton)))
        return;
    const QPoint click = event->pos().toPoint();
    m_pressedControl = style->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, click);
    m_pointerOutside = false;
    const QRect sr = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider);
    // Shifts the click by half a slider so that the slider would be centred on it: one at 40 with
    // length 20 has its centre at 49, so a click at 80 gives 71.
    const QPoint pressValue = click - sr.center() + sr.topLeft();
    const bool horizontal = m_orientation == Qt::Horizontal;
    m_pressValue = pixelPosToRangeValue(horizontal ? pressValue.x() : pressValue.y());
    if (m_pressedControl == QStyle::SC_ScrollBarSlider) {
        // Keeps the grabbed spot under the pointer: a click at 45 on a slider at 40 stores 5, so a
        // pointer at 65 puts the start at 60.
        m_clickOffset = horizontal ? click.x() - sr.x() : click.y() - sr.y();
        m_snapBackPosition = m_position;
    }
    if ((m_pressedControl == QStyle::SC_ScrollBarAddPage || m_pressedControl == QStyle::SC_ScrollBarSubPage)
        && ((midAbsolute && event->button() == Qt::MiddleButton)
            || (style->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition, &opt)
                && event->button() == Qt::LeftButton))) {
        // The slider jumps under the pointer and the press goes on as a drag, which also makes
        // activateControl below do nothing.
        const int sliderLength = horizontal ? sr.width() : sr.height();
        setSliderPosition(pixelPosToRangeValue((horizontal ? click.x() : click.y()) - sliderLength / 2));
        m_pressedControl = QStyle::SC_ScrollBarSlider;
        m_clickOffset = sliderLength / 2;
    }
    const int initialDelay = 500;
    QElapsedTimer time;
    time.start();
    activateControl(m_pressedControl, initialDelay);
    update();
    // Listeners directly connected to valueChanged run inside activateControl; if they took the
    // whole 500 ms, the delay is used up and the repeat goes straight to every 50 ms.
    if (time.elapsed() >= initialDelay && m_repeatTimer.isActive()) {
        m_repeatDelayPending = 0;
        m_repeatTimer.start(50, this);
    }
    event->accept();
}

void ScrollbarItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pressedControl == QStyle::SC_None)
        return;
    QStyle *style = windowsStyle();
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    if (!((event->buttons() & Qt::LeftButton)
          || ((event->buttons() & Qt::MiddleButton)
              && style->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, &opt))))
        return;
    const QPoint at = event->pos().toPoint();
    if (m_pressedControl == QStyle::SC_ScrollBarSlider) {
        int position = pixelPosToRangeValue((m_orientation == Qt::Horizontal ? at.x() : at.y()) - m_clickOffset);
        const int m = style->pixelMetric(QStyle::PM_MaximumDragDistance, &opt);
        // A negative distance means no limit; otherwise a pointer further out than m pixels sends
        // the slider to m_snapBackPosition.
        if (m >= 0) {
            const QRect r = opt.rect.adjusted(-m, -m, m, m);
            if (!r.contains(at))
                position = m_snapBackPosition;
        }
        setSliderPosition(position);
        return;
    }
    if (style->styleHint(QStyle::SH_ScrollBar_ScrollWhenPointerLeavesControl, &opt))
        return;
    const bool onLine = m_pressedControl & (QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine);
    if (style->styleHint(QStyle::SH_ScrollBar_RollBetweenButtons, &opt) && onLine) {
        const QStyle::SubControl now = style->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, at);
        if (now == m_pressedControl && !m_pointerOutside)
            return;
        // Sliding onto the other arrow, or back onto the same one, moves the press there and acts
        // at once.
        if (now & (QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine)) {
            m_pointerOutside = false;
            m_pressedControl = now;
            activateControl(m_pressedControl);
            update();
            return;
        }
    }
    // Like a push button, the repeat pauses while the pointer is off the control.
    const QRect pr = style->subControlRect(QStyle::CC_ScrollBar, &opt, m_pressedControl);
    // Equal means the pointer has just crossed the edge: off the part while marked inside, or back
    // on it while marked outside. Between crossings nothing happens here.
    if (pr.contains(at) == m_pointerOutside) {
        m_pointerOutside = !m_pointerOutside;
        if (m_pointerOutside) {
            setRepeatAction(NoAction);
            update();
        } else {
            activateControl(m_pressedControl);
        }
    }
}

void ScrollbarItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pressedControl == QStyle::SC_None)
        return;
    if (event->buttons() & ~event->button())
        return;
    // The press state is cleared before setValue, so a listener of valueChanged already finds the
    // bar released.
    const QStyle::SubControl was = m_pressedControl;
    m_pressedControl = QStyle::SC_None;
    m_pointerOutside = false;
    setRepeatAction(NoAction);
    if (was == QStyle::SC_ScrollBarSlider && m_position != m_value)
        setValue(m_position);
    update();
}

void ScrollbarItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsSimpleTextItem::focusInEvent(event);
    update();
}

void ScrollbarItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsSimpleTextItem::focusOutEvent(event);
    update();
}
