#pragma once

#include <QHash>
#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

class QTimer;

// Paints one scene row and turns presses into a click or a long press.
class HmiProjectDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HmiProjectDelegate(QObject* parent = nullptr);

    static constexpr int LongPressMs = 1000;
    static constexpr int MoveTolerance = 29;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void setEditorData(QWidget*, const QModelIndex&) const override {}

    // The name with at most one line break, so that its first line stays
    // narrower than width.
    static QString breakName(const QString& name, const QFontMetrics& metrics, int width);

    QTimer* pressTimer() const { return m_timer; }

signals:
    void longPressEventTriggered(const QModelIndex& index);
    void signal_listItemClick(const QModelIndex& index);

public slots:
    void on_pressTimeout();

private:
    static bool near(const QPoint& a, const QPoint& b);

    QPoint m_pressPos;
    QPoint m_releasePos;
    QTimer* m_timer = nullptr;
    bool m_longPressFired = false;
    QModelIndex m_pressedIndex;
    bool m_rightButton = false;
    QPixmap m_sceneIcon;
    QPixmap m_arrow;
    // Broken names by font, width and name: a row is painted again on every
    // scroll step, its break rarely changes.
    mutable QHash<QString, QString> m_breaks;
};
