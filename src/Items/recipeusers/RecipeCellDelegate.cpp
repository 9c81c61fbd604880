/*
 * Speeds up column sizing by reusing size hints between beginSizing() and endSizing(). Within such
 * a pass sizeHint() first tries to sum up known character widths for a number text and looks the
 * sum up; other texts are looked up by their string. A miss goes to the base class and its answer
 * is kept. Outside a pass each call goes straight to the base class.
 */
#include "RecipeCellDelegate.h"

#include <QTextLayout>
#include <QTextOption>
#include <QWidget>
#include <cmath>

namespace {
const char NumberCharacters[] = "0123456789.,-+eE";

// Whole 64ths can be added and compared exactly, where sums of floating-point widths might differ
// in the last digits. A width of 7.5 becomes 480.
qint64 sixtyFourths(qreal width)
{
    return qint64(std::llround(width * 64));
}
} // namespace

RecipeCellDelegate::RecipeCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

qreal RecipeCellDelegate::layoutWidth(const QString &text, const QFont &font, qreal *height)
{
    // As the common style sizes an item's text: word wrap, a line as wide
    // as it likes, the widest line counts.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal width = 0, h = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // So wide that word wrap finds no reason to break; the natural width is what counts.
        line.setLineWidth(1e7);
        width = qMax(width, line.naturalTextWidth());
        h += line.height();
    }
    layout.endLayout();
    if (height)
        *height = h;
    return width;
}

void RecipeCellDelegate::measureNumberCharacters(const QFont &font) const
{
    m_numberFont = font;
    // Set before the early returns below, so a font that fails the test is not measured again for
    // each cell. m_numbersAdd then stays false and numberWidth() declines.
    m_numbersMeasured = true;
    m_numbersAdd = false;
    // Leaves out the terminating zero: 16 characters, hence up to 16 single and 256 pair layouts
    // per font.
    const int n = int(sizeof(NumberCharacters)) - 1;
    qreal lineHeight = -1;
    for (int i = 0; i < n; ++i) {
        qreal h = 0;
        m_numberWidths[int(NumberCharacters[i])] = sixtyFourths(layoutWidth(QString(QLatin1Char(NumberCharacters[i])), font, &h));
        // Texts with one sum share a whole size, height included, so characters of unequal height
        // rule the shortcut out.
        if (lineHeight >= 0 && h != lineHeight)
            return;
        lineHeight = h;
    }
    // Two characters side by side take what each takes alone, else the
    // font kerns or joins them and only a layout tells.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const char a = NumberCharacters[i], b = NumberCharacters[j];
            qreal h = 0;
            const qint64 both = sixtyFourths(layoutWidth(QString(QLatin1Char(a)) + QLatin1Char(b), font, &h));
            if (both != m_numberWidths[int(a)] + m_numberWidths[int(b)] || h != lineHeight)
                return;
        }
    }
    m_numbersAdd = true;
}

bool RecipeCellDelegate::numberWidth(const QString &text, qint64 *sum) const
{
    if (!m_numbersAdd || text.isEmpty())
        return false;
    qint64 s = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Must accept the same characters as NumberCharacters, since others have no measured
        // width. The test against 128 also keeps the index inside the array.
        if (u >= 128 || (u != '.' && u != ',' && u != '-' && u != '+' && u != 'e' && u != 'E' && (u < '0' || u > '9')))
            return false;
        s += m_numberWidths[u];
    }
    *sum = s;
    return true;
}

void RecipeCellDelegate::beginSizing()
{
    m_sizing = true;
    m_passStarted = false;
    // Sizes hold for one pass only, while the character widths are kept from pass to pass for as
    // long as the font is the same.
    m_byText.clear();
    m_bySum.clear();
}

void RecipeCellDelegate::endSizing()
{
    m_sizing = false;
    m_byText.clear();
    m_bySum.clear();
}

QSize RecipeCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_sizing)
        return QStyledItemDelegate::sizeHint(option, index);
    // The view hands every cell of the pass the same option; one that
    // differs is sized on its own.
    if (!m_passStarted) {
        // The first cell sets the font and widget for the pass; later cells are compared with
        // these two.
        m_passStarted = true;
        m_passFont = option.font;
        m_passWidget = option.widget;
    } else if (option.font != m_passFont || option.widget != m_passWidget) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.isValid() || value.isNull())
        return QStyledItemDelegate::sizeHint(option, index);
    // The text as it is drawn, formatted for the locale, is what decides the width, not the raw
    // value.
    const QString text = displayText(value, option.locale);
    if (!m_numbersMeasured || !(option.font == m_numberFont))
        measureNumberCharacters(option.font);
    qint64 sum = 0;
    if (numberWidth(text, &sum)) {
        // Where all digits are equally wide, "12.5" and "98.7" have the same sum, so only the
        // first of them is laid out.
        auto it = m_bySum.constFind(sum);
        if (it != m_bySum.constEnd())
            return *it;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_bySum.insert(sum, size);
        return size;
    }
    auto it = m_byText.constFind(text);
    if (it != m_byText.constEnd())
        return *it;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    m_byText.insert(text, size);
    return size;
}
