#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

// The recipe viewer's cell delegate: draws as the styled delegate does and
// answers its size hints, but while the viewer sizes its columns it lays
// out one cell per width class instead of every cell. Cells hold nothing
// but their display value.
class RecipeCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RecipeCellDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Between the two the view's options and the model stay as they are.
    void beginSizing();
    void endSizing();

    // Width of `text` in one line as an item view lays it out.
    static qreal layoutWidth(const QString &text, const QFont &font, qreal *height = nullptr);

private:
    // Number texts whose width is the sum of their characters' widths:
    // those of one sum share a size.
    bool numberWidth(const QString &text, qint64 *sum) const;
    void measureNumberCharacters(const QFont &font) const;

    bool m_sizing = false;
    mutable QFont m_passFont;
    mutable const QWidget *m_passWidget = nullptr;
    mutable bool m_passStarted = false;
    mutable QHash<QString, QSize> m_byText;
    mutable QHash<qint64, QSize> m_bySum;

    // Per character of "0123456789.,-+eE", its width in 64ths of a pixel,
    // or none where the font kerns, joins or mixes them.
    mutable QFont m_numberFont;
    mutable bool m_numbersMeasured = false;
    mutable bool m_numbersAdd = false;
    mutable qint64 m_numberWidths[128] = {};
};
