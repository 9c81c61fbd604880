#pragma once

#include <QModelIndex>
#include <QStyledItemDelegate>

// Rows of the remembered-account drop-down, each with a delete icon.
class ItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ItemDelegate(QObject* parent = nullptr);
    ~ItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRect iconRect(const QRect& row);
    static QRect textRect(const QRect& row);
    // Drops the override cursor this delegate set, if any.
    void releaseCursor();

    bool deletePending = false;

signals:
    void deleteItem(QModelIndex index);

private:
    void setCursorShape(Qt::CursorShape shape);
    bool m_cursorSet = false;
};
