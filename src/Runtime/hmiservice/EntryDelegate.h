#pragma once

#include <QItemDelegate>

#include <functional>

class EntryTableModel;

// Editor of the entry table's value cells, with the validator of the
// element's data type.
class EntryDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    EntryDelegate(EntryTableModel *model, QObject *parent);

    // Whether the recipe view (the delegate's parent) allows editing now.
    using EditAllowed = std::function<bool(QObject *view)>;
    static void setEditAllowed(const EditAllowed &allowed);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    EntryTableModel *entries;
};
