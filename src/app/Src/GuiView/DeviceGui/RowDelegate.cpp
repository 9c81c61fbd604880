#include "RowDelegate.h"

#include "KitUtils.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

RowDelegate::RowDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RowDelegate::on_pressTimeout);
}

RowDelegate::~RowDelegate() = default;

void RowDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

bool RowDelegate::near(const QPoint& a, const QPoint& b)
{
    return qAbs(a.x() - b.x()) <= SlackPixels && qAbs(a.y() - b.y()) <= SlackPixels;
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(mouse->pos())) {
            if (type == QEvent::MouseButtonPress) {
                m_rightPress = false;
                m_pressPos = QCursor::pos();
                if (!hasLongPress()) {
                    if (mouse->buttons() == Qt::LeftButton)
                        m_longPressFired = false;
                } else if (mouse->buttons() == Qt::RightButton) {
                    m_rightPress = true;
                } else if (mouse->buttons() == Qt::LeftButton) {
                    m_rightPress = false;
                    if (!m_timer->isActive()) {
                        m_pressedIndex = index;
                        m_longPressFired = false;
                        m_timer->start(LongPressMs);
                    }
                }
            } else {
                m_lastPos = QCursor::pos();
                if (!hasLongPress()) {
                    if (near(m_lastPos, m_pressPos))
                        emit signal_listItemClick(index);
                } else if (near(m_lastPos, m_pressPos) && !m_longPressFired) {
                    if (m_rightPress)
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

void RowDelegate::on_pressTimeout()
{
    m_longPressFired = true;
    m_lastPos = QCursor::pos();
    m_timer->stop();
    if (!near(m_lastPos, m_pressPos))
        return;
    if (!longPressSwallowsRelease())
        m_longPressFired = false;
    emit longPressEventTriggered(m_pressedIndex);
}

QString RowDelegate::wrapName(const QString& name, int width, const QFontMetrics& metrics)
{
    if (name.isEmpty() || textWidth(metrics, name) <= width)
        return name;
    QString out;
    QString rest = name;
    int cuts = 0;
    while (rest.size() >= 2 && cuts < 2) {
        int k = 0;
        for (int n = 1; n <= rest.size(); ++n) {
            if (textWidth(metrics, rest.left(n)) > width) {
                k = n;
                break;
            }
        }
        if (k == 0)
            break;
        // A character wider than the whole width still takes a line of its
        // own, so the cutting always moves on.
        const int take = qMax(1, k - 1);
        if (take >= rest.size())
            break;
        out += rest.left(take) + QLatin1Char('\n');
        rest = rest.mid(take);
        ++cuts;
    }
    return out + rest;
}

QString RowDelegate::roleText(int role)
{
    if (clientLanguage == 1) {
        switch (role) {
        case 1: return QStringLiteral("群主");
        case 2: return QStringLiteral("管理员");
        case 3: return QStringLiteral("操作员");
        default: return QString();
        }
    }
    switch (role) {
    case 1: return QCoreApplication::translate("AuthContent", "Admin");
    case 2: return QCoreApplication::translate("AuthContent", "Manager");
    case 3: return QCoreApplication::translate("AuthContent", "Operator");
    default: return QString();
    }
}

void RowDelegate::fillRow(QPainter* painter, const QRect& row)
{
    painter->fillRect(row, QColor(0xEC, 0xEC, 0xEC));
}

void RowDelegate::drawIcon(QPainter* painter, const QRect& row, const QPixmap& pixmap, int x)
{
    const int h = row.height();
    const int side = int(0.9 * h);
    painter->drawPixmap(QRect(x, row.top() + int(0.05 * h), side, side), pixmap);
}

void RowDelegate::drawBottomLine(QPainter* painter, const QRect& row)
{
    painter->save();
    painter->setPen(QColor(0xBD, 0xBD, 0xBD));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

void RowDelegate::drawCheck(QPainter* painter, const QRect& row, const QPixmap& pixmap)
{
    const int h = row.height();
    painter->drawPixmap(QRect(row.width() - h, row.top(), h, h), pixmap);
}

void RowDelegate::drawRightText(QPainter* painter, const QRect& row, int width, const QString& text)
{
    const int right = row.left() + row.width() - row.height() / 10;
    painter->drawText(QRect(right - width, row.top(), width, row.height()),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
}

int RowDelegate::textWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.boundingRect(text).width();
}
