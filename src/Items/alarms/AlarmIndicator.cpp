/*
 * Draws a warning triangle over a count and turns mouse or Enter presses into a click signal. Both
 * pictures are drawn once in the constructor; the timer then swaps m_phase, which picks the one
 * paint shows. A press only sets m_pressed, and the signal sent on release depends on m_flashing
 * at that moment: flashingClicked while flashing, clicked otherwise.
 */
#include "AlarmIndicator.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {
// The warning triangle: first row, last row, then column spans (from, to).
struct FigureRows
{
    // Rows and columns include both ends: {6, 7, {{16, 17}, {20, 21}}} inks columns 16, 17, 20 and
    // 21 in rows 6 and 7. The numbers must stay below PictureSize, since setPixel needs a point
    // inside the image.
    int first;
    int last;
    QList<QPair<int, int>> spans;
};

const QList<FigureRows> &figure()
{
    static const QList<FigureRows> rows = {
        {3, 3, {{18, 19}}},
        {4, 5, {{17, 20}}},
        {6, 7, {{16, 17}, {20, 21}}},
        {8, 9, {{15, 16}, {21, 22}}},
        {10, 11, {{14, 15}, {22, 23}}},
        {12, 13, {{13, 14}, {18, 19}, {23, 24}}},
        {14, 15, {{12, 13}, {17, 20}, {24, 25}}},
        {16, 17, {{11, 12}, {17, 20}, {25, 26}}},
        {18, 19, {{10, 11}, {17, 20}, {26, 27}}},
        {20, 21, {{9, 10}, {17, 20}, {27, 28}}},
        {22, 22, {{8, 9}, {17, 20}, {28, 29}}},
        {23, 23, {{8, 9}, {18, 19}, {28, 29}}},
        {24, 24, {{7, 8}, {18, 19}, {29, 30}}},
        {25, 25, {{7, 8}, {29, 30}}},
        {26, 26, {{6, 7}, {30, 31}}},
        {27, 27, {{6, 7}, {18, 19}, {30, 31}}},
        {28, 29, {{5, 6}, {17, 20}, {31, 32}}},
        {30, 30, {{4, 5}, {18, 19}, {32, 33}}},
        {31, 31, {{4, 5}, {32, 33}}},
        {32, 32, {{3, 4}, {33, 34}}},
        {33, 33, {{3, 34}}},
        {34, 34, {{2, 35}}},
    };
    return rows;
}

QImage drawFigure(QRgb ground, QRgb ink)
{
    QImage img(AlarmIndicator::PictureSize, AlarmIndicator::PictureSize, QImage::Format_RGB32);
    img.fill(ground);
    for (const FigureRows &r : figure())
        for (int y = r.first; y <= r.last; ++y)
            for (const auto &span : r.spans)
                for (int x = span.first; x <= span.second; ++x)
                    img.setPixel(x, y, ink);
    return img;
}

bool isReturn(const QKeyEvent *e)
{
    // A held key repeats as press and release pairs; without the auto-repeat test each pair would
    // click.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat();
}

bool accepts(const QStringList &list, const QStringList &other, int classNumber)
{
    // With both lists empty every class passes. If only this one is empty, none does: list {}
    // beside other {1} rejects class 1 too.
    if (list.isEmpty() && other.isEmpty())
        return true;
    return list.contains(QString::number(classNumber));
}
} // namespace

AlarmIndicator::AlarmIndicator(QGraphicsItem *parent)
    : AbstractItem(parent), m_arrList{QStringLiteral("1")}, m_ackList{QStringLiteral("1")}, m_timer(new QTimer)
{
    setZValue(65535);
    m_first = drawFigure(qRgb(0, 0, 255), qRgb(255, 255, 255));
    m_second = drawFigure(qRgb(255, 255, 255), qRgb(0, 0, 255));
    connect(m_timer.get(), &QTimer::timeout, this, &AlarmIndicator::slot_timeout);
    m_timer->start(FlashMs);
}

AlarmIndicator::~AlarmIndicator() = default;

bool AlarmIndicator::containsArrClass(int classNumber) const
{
    return accepts(m_arrList, m_ackList, classNumber);
}

bool AlarmIndicator::containsAckClass(int classNumber) const
{
    return accepts(m_ackList, m_arrList, classNumber);
}

void AlarmIndicator::setAlarmCount(int count)
{
    m_count = count;
    update();
}

void AlarmIndicator::slot_timeout()
{
    // After flashing stops, a tick in the second phase still runs once to bring back the first
    // picture; later ticks then return here.
    if (!m_flashing && !m_phase)
        return;
    // update() only schedules the paint, so the phase flipped after it is the one drawn.
    update();
    m_phase = !m_phase;
}

void AlarmIndicator::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int x = int(m_geometry.left());
    const int y = int(m_geometry.top());
    painter->save();
    painter->drawImage(QRect(x, y, PictureSize, PictureSize), picture(m_phase));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(236, 233, 216));
    // A QRect from two points includes both, so the box covers 38 columns and 18 rows, y + 38 to y
    // + 55.
    const QRect box(QPoint(x, y + 38), QPoint(x + 37, y + 55));
    painter->drawRect(box);
    QFont f = font();
    f.setWeight(75);
    painter->setFont(f);
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignCenter, QString::number(m_count));
    // White above and left, black below and right make the frame look raised.
    painter->setPen(QPen(Qt::white, 1));
    painter->drawLine(x, y, x + 38, y);
    painter->drawLine(x, y, x, y + 56);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawLine(x + 1, y + 56, x + 38, y + 56);
    painter->drawLine(x + 38, y + 1, x + 38, y + 56);
    painter->restore();
}

void AlarmIndicator::releasePress()
{
    if (!m_pressed)
        return;
    // Cleared before the signal, so a slot that leads back here finds no press left to report.
    m_pressed = false;
    if (m_flashing)
        emit flashingClicked();
    else
        emit clicked();
}

void AlarmIndicator::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting the press makes this item the mouse grabber, which brings it the release even
    // outside its bounds.
    event->accept();
    m_pressed = true;
    update();
}

void AlarmIndicator::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    releasePress();
    update();
}

void AlarmIndicator::keyPressEvent(QKeyEvent *event)
{
    if (!isReturn(event)) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void AlarmIndicator::keyReleaseEvent(QKeyEvent *event)
{
    if (!isReturn(event)) {
        event->ignore();
        return;
    }
    releasePress();
    update();
}

void AlarmIndicator::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
    // A press that lost the focus is dropped without a signal.
    m_pressed = false;
}

QVariant AlarmIndicator::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return AbstractItem::itemChange(change, value);
}
