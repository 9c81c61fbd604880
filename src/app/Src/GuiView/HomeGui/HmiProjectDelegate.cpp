/*
 * Draws a project row and turns mouse input on it into a click or a long-press signal. paint reads
 * the project from the index's user role and caches the broken form of its name. editorEvent notes
 * where a press began and starts the timer for the left button; whichever comes first, release or
 * timeout, decides between click and long press. A right-button click is reported through the
 * long-press signal.
 */
#include "HmiProjectDelegate.h"

#include "HmiProjectInfo.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

HmiProjectDelegate::HmiProjectDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_timer(new QTimer(this)),
      m_sceneIcon(QStringLiteral(":/Img_HomePage/Images/HomePage/sceneItemList.png")),
      m_arrow(QStringLiteral(":/Img_Common/Images/General/selectDelete.png"))
{
    connect(m_timer, &QTimer::timeout, this, &HmiProjectDelegate::on_pressTimeout);
}

// Adds at most one line break, placed before the last character of the shortest prefix that
// reaches the width. With characters 10 pixels wide and a width of 45, four give 39 and five give
// 49, so "abcdefgh" becomes "abcd" and "efgh".
QString HmiProjectDelegate::breakName(const QString& name, const QFontMetrics& metrics, int width)
{
    auto wide = [&](int length) {
        const QRect r = metrics.boundingRect(name.left(length));
        return r.right() - r.left() >= width;
    };
    if (name.isEmpty() || !wide(name.size()))
        return name;
    // The first prefix that reaches the width, found by bisection: prefix
    // widths grow with their length.
    int low = 0;
    int high = name.size() - 1;
    // Makes sure high is a wide prefix before the bisection starts. A name that reaches the width
    // only with its last character stays unbroken.
    if (!wide(high))
        return name;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (wide(mid))
            high = mid;
        else
            low = mid + 1;
    }
    // Happens when even the empty prefix counts as wide, as with a negative width; low - 1 would
    // then be no valid position.
    if (low == 0)
        return name;
    QString out = name;
    out.insert(low - 1, QLatin1Char('\n'));
    return out;
}

void HmiProjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    auto* info = qobject_cast<HmiProjectInfo*>(index.data(Qt::UserRole).value<HmiProjectInfo*>());
    if (!info)
        return;
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    const QRect rect = opt.rect;
    const int h = rect.height();
    const int w = rect.width();
    painter->save();
    painter->fillRect(rect, QColor(0xEC, 0xEC, 0xEC));
    const QColor pen = info->kind == 2 ? QColor(Qt::red) : info->kind == 1 ? QColor(Qt::blue) : QColor(Qt::black);
    painter->setPen(pen);
    // A row 400 wide and 60 high gives 310 for the text, from x 60 to 370, with the arrow at 380.
    // These positions count from 0, so rows are expected to start there.
    const int tw = int(w - 1.5 * h);
    // Font, width and name are all in the key, so a change to one of them misses the cache and no
    // entry has to be invalidated.
    const QString cacheKey = painter->font().key() + QLatin1Char('|') + QString::number(tw) + QLatin1Char('|')
                             + info->displayName;
    auto cached = m_breaks.constFind(cacheKey);
    if (cached == m_breaks.constEnd()) {
        if (m_breaks.size() > 4096)
            m_breaks.clear();
        cached = m_breaks.insert(cacheKey, breakName(info->displayName, painter->fontMetrics(), tw));
    }
    const QString text = cached.value();
    painter->drawText(QRect(h, rect.top(), tw, h), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->drawPixmap(QRect(0, rect.top(), h, h), m_sceneIcon);
    const int k = h / 3;
    painter->drawPixmap(QRect(w - k, rect.top() + k, h / 4, k), m_arrow);
    painter->setPen(QColor(0xBD, 0xBD, 0xBD));
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}

bool HmiProjectDelegate::near(const QPoint& a, const QPoint& b)
{
    return qAbs(a.x() - b.x()) <= MoveTolerance && qAbs(a.y() - b.y()) <= MoveTolerance;
}

bool HmiProjectDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(me->localPos().toPoint())) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_rightButton = false;
                // The global cursor position is used because the timeout has no mouse event to
                // take a position from.
                m_pressPos = QCursor::pos();
                if (me->button() == Qt::RightButton) {
                    m_rightButton = true;
                } else if (me->button() == Qt::LeftButton) {
                    m_rightButton = false;
                    if (!m_timer->isActive()) {
                        m_pressedIndex = index;
                        m_longPressFired = false;
                        m_timer->start(LongPressMs);
                    }
                }
            } else {
                m_releasePos = QCursor::pos();
                if (near(m_releasePos, m_pressPos) && !m_longPressFired) {
                    if (m_rightButton)
                        emit longPressEventTriggered(index);
                    else
                        emit signal_listItemClick(index);
                }
                m_timer->stop();
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void HmiProjectDelegate::on_pressTimeout()
{
    // Set even if the pointer has moved away, so that coming back and releasing later does not
    // count as a click.
    m_longPressFired = true;
    m_releasePos = QCursor::pos();
    if (near(m_releasePos, m_pressPos))
        emit longPressEventTriggered(m_pressedIndex);
    // A QTimer repeats by default; stopping it keeps one press from firing again.
    m_timer->stop();
}
