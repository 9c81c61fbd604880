/*
 * Asks a RecordItemDelegate and a plain QStyledItemDelegate for the size hint of the same one-cell
 * model under the same style option, and fails when the two differ. Text and icon reach the
 * delegates through the model, while font, width, direction and wrapping travel in the option. The
 * case list runs twice over one RecordItemDelegate, so a size remembered in the first round is
 * checked in the second.
 */
#include "RecordItemDelegate.h"

#include <QPixmap>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

// The page table's delegate gives the sizes the styled delegate gives,
// whatever it answered before for the same text.
class TestRecordItemDelegate : public QObject
{
    Q_OBJECT
private slots:
    void sizesMatchTheStyledDelegate();
};

void TestRecordItemDelegate::sizesMatchTheStyledDelegate()
{
    QTableView view;
    QStandardItemModel model(1, 1);
    const QString longText = QStringLiteral("Temperature of the second oven zone");
    QFont big = view.font();
    big.setPointSize(20);
    big.setBold(true);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    struct Case
    {
        const char *name;
        QString text;
        QFont font;
        int width;
        bool wrap;
        Qt::LayoutDirection direction;
        bool withIcon;
    };
    // One delegate answers them all in turn: a size must never come from an
    // earlier case that differs only in font, room, wrapping or icon.
    const QList<Case> cases = {
        {"short", QStringLiteral("1"), view.font(), 100, true, Qt::LeftToRight, false},
        {"short, big bold font", QStringLiteral("1"), big, 100, true, Qt::LeftToRight, false},
        {"long, room for it", longText, view.font(), 600, true, Qt::LeftToRight, false},
        {"long, wrapped in a narrow column", longText, view.font(), 60, true, Qt::LeftToRight, false},
        {"long, narrow, no wrapping", longText, view.font(), 60, false, Qt::LeftToRight, false},
        {"two lines", QStringLiteral("2026-03-01\n08:00:00"), view.font(), 300, true, Qt::LeftToRight, false},
        {"right to left", longText, view.font(), 600, true, Qt::RightToLeft, false},
        {"with an icon", longText, view.font(), 600, true, Qt::LeftToRight, true},
        {"short again", QStringLiteral("1"), view.font(), 100, true, Qt::LeftToRight, false},
    };
    RecordItemDelegate cached;
    QStyledItemDelegate plain;
    // Holds the expected sizes as "width x height" strings. "short" and "short again" are the same
    // case, so nine cases give at most eight entries.
    QSet<QString> distinct;
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            model.setData(model.index(0, 0), c.text, Qt::EditRole);
            // The cell is shared by the cases, so an invalid QVariant has to clear the icon an
            // earlier case left.
            model.setData(model.index(0, 0), c.withIcon ? QVariant(icon) : QVariant(), Qt::DecorationRole);
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.widget = &view;
            option.font = c.font;
            // The metrics do not follow the font: initFrom filled them from the view, so they are
            // replaced along with it.
            option.fontMetrics = QFontMetrics(c.font);
            option.rect = QRect(0, 0, c.width, 30);
            option.direction = c.direction;
            option.features = c.wrap ? QStyleOptionViewItem::WrapText : QStyleOptionViewItem::None;
            option.decorationSize = QSize(16, 16);
            const QSize expected = plain.sizeHint(option, model.index(0, 0));
            QVERIFY2(cached.sizeHint(option, model.index(0, 0)) == expected, c.name);
            distinct.insert(QStringLiteral("%1x%2").arg(expected.width()).arg(expected.height()));
        }
    }
    // The cases do differ in size, so a wrong reuse would show.
    QVERIFY(distinct.size() >= 5);
}

QTEST_MAIN(TestRecordItemDelegate)
#include "tst_recorditemdelegate.moc"
