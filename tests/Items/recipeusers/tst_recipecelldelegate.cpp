/*
 * Sizes the columns of two table views over one shared model, one view with the stock delegate and
 * one with RecipeCellDelegate, and requires equal widths. The data function builds one set of
 * columns and repeats it for three font families; the test turns the set into a model and resizes
 * the second view between beginSizing and endSizing. A further test calls sizeHint without
 * beginSizing and expects the hint of a plain QStyledItemDelegate.
 */
#include "RecipeCellDelegate.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QtTest>

#include <memory>

// Column sizing with the recipe viewer's cell delegate gives the widths
// the styled delegate gives when it lays out every cell.
class TestRecipeCellDelegate : public QObject
{
    Q_OBJECT
private slots:
    void sameWidthsAsEveryCellLaidOut_data();
    void sameWidthsAsEveryCellLaidOut();
    void hintsOutsideSizingUntouched();
};

namespace {
using Column = QVariantList;

// The longest column sets the row count. Cells past the end of a shorter column are never set and
// hold an invalid QVariant, so missing data is sized along with the texts. The parent owns the
// model.
QStandardItemModel *modelOf(const QList<Column> &columns, QObject *parent)
{
    int rows = 0;
    for (const Column &c : columns)
        rows = qMax(rows, c.size());
    auto *m = new QStandardItemModel(rows, columns.size(), parent);
    for (int c = 0; c < columns.size(); ++c)
        for (int r = 0; r < columns.at(c).size(); ++r)
            m->setData(m->index(r, c), columns.at(c).at(r), Qt::EditRole);
    return m;
}

QList<int> widths(const QTableView &view)
{
    QList<int> out;
    for (int c = 0; c < view.model()->columnCount(); ++c)
        out << view.columnWidth(c);
    return out;
}

// The texts run from the first bound up to the second, which is included only if a step lands on
// it: numbers(20001, 20100, 7) ends at 20099 with 15 entries.
Column numbers(int from, int to, int step)
{
    Column out;
    for (int v = from; v <= to; v += step)
        out << QString::number(v);
    return out;
}
} // namespace

void TestRecipeCellDelegate::sameWidthsAsEveryCellLaidOut_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<Column>>("columns");
    // All columns share one model. The first has 100 + 15 = 115 entries and sets the row count, so
    // the second, with 101 entries, ends in 14 unset cells.
    const QList<Column> cases = {
        numbers(10001, 10100, 1) + numbers(20001, 20100, 7),
        numbers(1, 1000000, 9901),
        {QStringLiteral("-1.5e+06"), QStringLiteral("1,25"), QStringLiteral("+7"), QStringLiteral("1E-3"),
         QStringLiteral("111111"), QStringLiteral("888"), QStringLiteral("--")},
        // Of one length, the narrow ones first.
        {QStringLiteral("1.1.1."), QStringLiteral("-.-.-."), QStringLiteral("888888"), QStringLiteral("eeeeee"),
         QStringLiteral("EEEEEE")},
        {QStringLiteral("AVAVAV"), QStringLiteral("To WA"), QStringLiteral("Speed[1]"), QStringLiteral("1 2"),
         QStringLiteral("two\nlines here"), QStringLiteral("ff fi"), QStringLiteral("12a0")},
        {QVariant(3.25), QVariant(-1e-7), QVariant(42), QVariant(qint64(1) << 40), QVariant(1.0 / 3)},
        {QVariant(), QString(), QStringLiteral("7"), QVariant(QVariant::String)},
    };
    const char *names[] = {"Nimbus Roman", "DejaVu Sans", "DejaVu Serif"};
    for (const char *family : names)
        QTest::addRow("%s", family) << QString::fromLatin1(family) << cases;
}

void TestRecipeCellDelegate::sameWidthsAsEveryCellLaidOut()
{
    QFETCH(QString, family);
    QFETCH(QList<Column>, columns);
    // Views do not own their style; it outlives the host.
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("windows")));
    QWidget host;
    QStandardItemModel *model = modelOf(columns, &host);
    QTableView plain(&host), ours(&host);
    // The view is the delegate's parent and frees it, since setItemDelegate takes no ownership.
    auto *delegate = new RecipeCellDelegate(&ours);
    ours.setItemDelegate(delegate);
    for (QTableView *view : {&plain, &ours}) {
        // Style, font and size all enter into the widths, so both views get the same ones and only
        // the delegate differs.
        view->setStyle(style.get());
        view->setFont(QFont(family, 13));
        view->setModel(model);
        view->resize(300, 200);
    }
    host.show();
    plain.resizeColumnsToContents();
    delegate->beginSizing();
    ours.resizeColumnsToContents();
    delegate->endSizing();
    QCOMPARE(widths(ours), widths(plain));
    // Sized again with other texts: nothing from the last pass is kept.
    model->setData(model->index(0, 0), QStringLiteral("1234567890123"), Qt::EditRole);
    // Replaces "1,25" in the third column, so a short text changes as well as the long one above.
    model->setData(model->index(1, 2), QStringLiteral("W"), Qt::EditRole);
    plain.resizeColumnsToContents();
    delegate->beginSizing();
    ours.resizeColumnsToContents();
    delegate->endSizing();
    QCOMPARE(widths(ours), widths(plain));
}

void TestRecipeCellDelegate::hintsOutsideSizingUntouched()
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), QStringLiteral("10001"), Qt::EditRole);
    model.setData(model.index(1, 0), QStringLiteral("10002 and some words"), Qt::EditRole);
    QTableView view;
    view.setModel(&model);
    RecipeCellDelegate ours;
    QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = QRect(0, 0, 40, 30);
    // With wrapping on, the hint depends on the 40 pixel width as well as on the text, and the
    // second row has blanks to break at.
    option.features |= QStyleOptionViewItem::WrapText;
    for (int r = 0; r < 2; ++r)
        QCOMPARE(ours.sizeHint(option, model.index(r, 0)), plain.sizeHint(option, model.index(r, 0)));
}

QTEST_MAIN(TestRecipeCellDelegate)
#include "tst_recipecelldelegate.moc"
