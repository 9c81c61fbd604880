#include "EntryDelegate.h"

#include "EntryTableModel.h"

#include <QLineEdit>
#include <QSpinBox>

namespace {
EntryDelegate::EditAllowed &editAllowed()
{
    static EntryDelegate::EditAllowed hook;
    return hook;
}
} // namespace

EntryDelegate::EntryDelegate(EntryTableModel *model, QObject *parent)
    : QItemDelegate(parent)
    , entries(model)
{
}

void EntryDelegate::setEditAllowed(const EditAllowed &allowed)
{
    editAllowed() = allowed;
}

QWidget *EntryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (editAllowed() && !editAllowed()(this->parent()))
        return nullptr;
    QWidget *editor = QItemDelegate::createEditor(parent, option, index);
    if (index.column() == 1) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(entries->validatorForRow(index.row()));
    }
    return editor;
}

void EntryDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        text = spin->text();
    entries->setEntryText(index, text);
}
