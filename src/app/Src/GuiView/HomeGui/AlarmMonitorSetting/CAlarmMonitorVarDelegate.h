#pragma once

#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

class QTimer;

// Paints an alarm row (kind picture, text, tick) and turns presses into
// clicks and long presses: a left press held for a second, or a right click.
class CAlarmMonitorVarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CAlarmMonitorVarDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    QTimer* pressTimer() const { return m_timer; }

    static constexpr int LongPressMs = 1000;
    static constexpr int MoveTolerance = 29;

signals:
    void longPressEventTriggered(const QModelIndex& index);
    void signal_listItemClick(const QModelIndex& index);

public slots:
    void on_pressTimeout();

private:
    static bool near(const QPoint& a, const QPoint& b);

    QPixmap m_analog;
    QPixmap m_discrete;
    QPixmap m_selected;
    QPixmap m_unselected;
    QPoint m_pressPos;
    QPoint m_releasePos;
    QTimer* m_timer;
    bool m_timedOut = false;
    QModelIndex m_pressedIndex;
    bool m_rightButton = false;
};
