#include "RecordItemDelegate.h"

#include <QApplication>
#include <QStyle>

namespace {
// Texts of other pages are dropped now and then rather than kept for good.
constexpr int MaxSizes = 4096;
} // namespace

RecordItemDelegate::RecordItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize RecordItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Icons and check boxes are sized by the style each time.
    if (opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator))
        return QStyledItemDelegate::sizeHint(option, index);
    Key key;
    key.text = opt.text;
    key.font = opt.font;
    key.room = opt.rect.size();
    key.features = int(opt.features);
    key.alignment = int(opt.displayAlignment) | int(opt.decorationPosition) << 24;
    key.direction = int(opt.direction);
    key.style = opt.widget ? opt.widget->style() : QApplication::style();
    const auto found = sizes.constFind(key);
    if (found != sizes.constEnd())
        return found.value();
    // The style answers from the option as prepared above.
    const QSize size = key.style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    if (sizes.size() >= MaxSizes)
        sizes.clear();
    sizes.insert(key, size);
    return size;
}

uint qHash(const RecordItemDelegate::Key &key, uint seed)
{
    return qHash(key.text, seed) ^ qHash(key.font, seed) ^ uint(key.room.width() * 31 + key.room.height())
        ^ uint(key.features << 8) ^ uint(key.alignment << 16) ^ uint(key.direction) ^ qHash(key.style, seed);
}
