#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class QStyle;

// Draws a page's cells as the styled delegate does and remembers the size
// of each plain text cell: fitting the columns and rows of a page lays every
// text out twice, and a page refreshed every second repeats nearly all of
// its texts. A size is reused only for the same text, font, style and room.
class RecordItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RecordItemDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    struct Key
    {
        QString text;
        QFont font;
        QSize room;
        int features = 0;
        int alignment = 0;
        int direction = 0;
        const QStyle *style = nullptr;
        bool operator==(const Key &o) const
        {
            return text == o.text && room == o.room && features == o.features && alignment == o.alignment
                && direction == o.direction && style == o.style && font == o.font;
        }
    };

private:
    mutable QHash<Key, QSize> sizes;
};

uint qHash(const RecordItemDelegate::Key &key, uint seed = 0);
