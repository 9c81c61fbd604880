/*
 * Checks a table drawn as a graphics item: its heights and column widths, which cells it keeps,
 * how keys and the mouse move the highlight, and what it paints. Before each test a new table with
 * four columns, 400 by 200, is put into a scene with a visible view. Input is sent to the table
 * through the scene, and results are read back through its getters or from rendered pixels.
 * Expected heights are worked out from the metrics of the font in use, so they hold on machines
 * with different fonts.
 */
#include "AlarmButton.h"
#include "TableItem.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QtTest>

#include <memory>

class TestTableItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void heights();
    void visibleRows_data();
    void visibleRows();
    void fontHeights();
    void buttonsAndWidths_data();
    void buttonsAndWidths();
    void cellLimits();
    void keys_data();
    void keys();
    void columnDrag();
    void doubleClickMarks();
    void arrowButtonPress();
    void rowPress();
    void languageChange();
    void painting();

private:
    void mouse(QEvent::Type type, const QPointF &pos);
    static int textHeight(const QFont &f) { return QFontMetrics(f).height(); }
    // QFontInfo gives the family that is really found for "simsun", so the expected metrics also
    // fit a machine without that font.
    static QFont tableFont() { return QFont(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 10); }

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
    // Owned by the scene, and so deleted when cleanup() resets it.
    TableItem *table = nullptr;
};

void TestTableItem::init()
{
    scene.reset(new QGraphicsScene(0, 0, 800, 480));
    view.reset(new QGraphicsView(scene.get()));
    table = new TableItem;
    scene->addItem(table);
    table->setHeaderLabels({QStringLiteral("Trend"), QStringLiteral("Tag connection"), QStringLiteral("Value"),
                            QStringLiteral("Date/Time")});
    table->resize(400, 200);
    view->resize(820, 500);
    view->show();
}

void TestTableItem::cleanup()
{
    // The view goes first, while the scene it shows still exists.
    view.reset();
    scene.reset();
    table = nullptr;
}

// Goes straight to the table, whatever lies under the position, which is in the table's own
// coordinates. A release reports no button as held.
void TestTableItem::mouse(QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneMouseEvent e(type);
    e.setPos(pos);
    e.setScenePos(table->mapToScene(pos));
    e.setButton(Qt::LeftButton);
    e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    scene->sendEvent(table, &e);
}

// With a text height of 15, a row is 20 high and the header 35.
void TestTableItem::heights()
{
    const int th = textHeight(tableFont());
    QCOMPARE(table->font().family(), tableFont().family());
    QCOMPARE(table->rowHeight(), th + 5);
    QCOMPARE(table->headerHeight(), th + 20);
    QCOMPARE(table->minimumHeight(), 90.0);
}

void TestTableItem::visibleRows_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("8") << 8;
    // A damaged count: never a negative or overflowing height.
    QTest::newRow("none") << -5;
    QTest::newRow("more than any screen") << 0x7FFFFFFF;
}

void TestTableItem::visibleRows()
{
    QFETCH(int, count);
    const int th = textHeight(tableFont());
    table->setVisibleRowCount(count);
    // The rows, the header and 8 pixels more. For a text height of 15, three rows give 60 + 35 + 8
    // = 103, while one row gives 63 and is lifted to the floor of 90. The sum is done in 64 bits
    // because the largest count times a row height does not fit into an int.
    const qint64 rowsHeight = qint64(qMax(0, count)) * (th + 5) + th + 20 + 8;
    const int h = int(qMin<qint64>(rowsHeight, QWIDGETSIZE_MAX));
    // A negative count becomes 0, but a huge one is kept as given; only the height is capped.
    QCOMPARE(table->visibleRowCount(), qMax(0, count));
    QCOMPARE(int(table->minimumHeight()), qMax(h, 90));
    // The width stays at 400, and the height goes from 200 to exactly the new minimum.
    QCOMPARE(table->size(), QSizeF(400, qMax(h, 90)));
}

// A font set as a property gives the taller header and the 90-pixel floor;
// refreshing after new per-language fonts gives a row-high header and 70.
void TestTableItem::fontHeights()
{
    QFont big = tableFont();
    big.setPointSize(20);
    table->setVisibleRowCount(2);
    table->setTableFont(big);
    const int tb = textHeight(big);
    QCOMPARE(table->rowHeight(), tb + 5);
    QCOMPARE(table->headerHeight(), tb + 20);
    QCOMPARE(int(table->minimumHeight()), qMax(2 * (tb + 5) + tb + 20 + 8, 90));

    QFont small = tableFont();
    // Small enough for the floor to count: a text height of 7 gives 2 * 12 + 12 + 8 = 44, so the
    // minimum is 70.
    small.setPixelSize(6);
    table->setTableFont(small);
    table->refreshFont();
    // Read from the table's font after the refresh, and not from `small`, so the check follows
    // whatever font the table now uses.
    const int ts = textHeight(table->font());
    QCOMPARE(table->headerHeight(), ts + 5);
    QCOMPARE(int(table->minimumHeight()), qMax(2 * (ts + 5) + ts + 5 + 8, 70));
}

void TestTableItem::buttonsAndWidths_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("visible");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("all fit") << 2 << 5 << false;
    // As many rows as fit need no buttons; they appear only when there are more.
    QTest::newRow("exactly") << 3 << 3 << false;
    QTest::newRow("more rows") << 6 << 2 << true;
}

void TestTableItem::buttonsAndWidths()
{
    QFETCH(int, rows);
    QFETCH(int, visible);
    QFETCH(bool, buttons);
    table->setVisibleRowCount(visible);
    table->setRowCount(rows);
    QCOMPARE(table->upButton()->isVisible(), buttons);
    QCOMPARE(table->downButton()->isVisible(), buttons);
    // The buttons take a strip of 32 pixels from the width of the body.
    QCOMPARE(table->bodyRect().width(), buttons ? 400 - 32 : 400);
    // Quarter widths of the whole item, also under the buttons.
    QCOMPARE(table->columnWidths(), (QList<int>{100, 100, 100, 100}));
    if (buttons) {
        QCOMPARE(table->upButton()->pos(), QPointF(399 - 16, 0 + 16 + 1));
        QCOMPARE(table->downButton()->pos().x(), 399.0 - 16);
    }
}

void TestTableItem::cellLimits()
{
    table->setRowCount(10);
    const struct
    {
        // Only rows 0 to 7 and columns 0 to 3 keep their text. Row 8 is dropped although the table
        // has ten rows, and text written outside the limits reads back as an empty string.
        int row, column;
        bool kept;
    } cases[] = {{0, 0, true}, {7, 3, true}, {8, 0, false}, {9, 1, false}, {3, 4, false}, {-1, 0, false}, {3, -1, false}};
    for (const auto &c : cases)
        table->setCellText(c.row, c.column, QStringLiteral("x"));
    for (const auto &c : cases)
        QCOMPARE(table->cellText(c.row, c.column), c.kept ? QStringLiteral("x") : QString());
    table->setRowCount(3);
    // Row 5 is below the limit of eight but beyond the three rows now present, so its text is
    // dropped too.
    table->setCellText(5, 0, QStringLiteral("y"));
    QCOMPARE(table->cellText(5, 0), QString());
    // Three titles give three columns of a third each.
    table->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // 301 / 3 is cut to 100, and the pixel left over goes to no column.
    table->resize(301, 200);
    QCOMPARE(table->columnWidths(), (QList<int>{100, 100, 100}));
}

void TestTableItem::keys_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<bool>>("accepted");
    // The first row on show. The highlight in the next column counts from that row and not from
    // the top of the data: first 2 with highlight 2 means the last of five rows.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("highlight");
    QTest::newRow("up at the top") << 5 << 3 << QList<int>{Qt::Key_Up} << QList<bool>{false} << 0 << 0;
    // Two presses move the highlight to 1 and 2, the bottom of the three shown rows. The next two
    // scroll the first row to 1 and 2. The fifth has nowhere to go and is not accepted.
    QTest::newRow("down to the end and past it")
        << 5 << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QList<bool>{true, true, true, true, false} << 2 << 2;
    // The highlight stops at 1, the last row, but the second press is still accepted.
    QTest::newRow("down in a short table") << 2 << 5 << QList<int>{Qt::Key_Down, Qt::Key_Down}
                                           << QList<bool>{true, true} << 0 << 1;
    // Down moves the highlight to 1, then scrolls by one. Up brings the highlight back to 0, then
    // scrolls back, and the third Up is not accepted.
    QTest::newRow("scroll back up") << 5 << 2
                                    << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
                                    << QList<bool>{true, true, true, true, false} << 0 << 0;
    QTest::newRow("other key") << 5 << 2 << QList<int>{Qt::Key_Left} << QList<bool>{false} << 0 << 0;
}

void TestTableItem::keys()
{
    QFETCH(int, rows);
    QFETCH(int, visible);
    QFETCH(QList<int>, keys);
    QFETCH(QList<bool>, accepted);
    QFETCH(int, first);
    QFETCH(int, highlight);
    table->setVisibleRowCount(visible);
    table->setRowCount(rows);
    for (int i = 0; i < keys.size(); ++i) {
        QKeyEvent e(QEvent::KeyPress, keys[i], Qt::NoModifier);
        // Starts as accepted, so a false result below can only come from the handling of the key.
        e.setAccepted(true);
        scene->sendEvent(table, &e);
        QCOMPARE(e.isAccepted(), accepted[i]);
    }
    QCOMPARE(table->firstShownRow(), first);
    QCOMPARE(table->highlightedRow(), highlight);
}

void TestTableItem::columnDrag()
{
    mouse(QEvent::GraphicsSceneMousePress, QPointF(95, 5)); // grab zone of column 0's right edge
    // The width changes by the distance dragged, 135 - 95 = 40, so 100 becomes 140, no matter
    // where in the grab zone the press was. The release is enough; no move event is needed.
    mouse(QEvent::GraphicsSceneMouseRelease, QPointF(135, 5));
    QCOMPARE(table->columnWidths().first(), 140);
    mouse(QEvent::GraphicsSceneMousePress, QPointF(240, 5)); // column 1 ends at 240
    // 440 pixels to the left would make the width negative, so it stops at the minimum of 20.
    mouse(QEvent::GraphicsSceneMouseRelease, QPointF(-200, 5));
    QCOMPARE(table->columnWidths().at(1), 20);
    // A resize drops the dragged widths and shares the new width out evenly: 404 / 4 = 101.
    table->resize(404, 200);
    QCOMPARE(table->columnWidths(), (QList<int>{101, 101, 101, 101}));
    // A press away from a boundary starts nothing.
    mouse(QEvent::GraphicsSceneMousePress, QPointF(50, 5));
    mouse(QEvent::GraphicsSceneMouseRelease, QPointF(10, 5));
    QCOMPARE(table->columnWidths().first(), 101);
}

void TestTableItem::doubleClickMarks()
{
    table->setRowCount(4);
    table->setVisibleRowCount(4);
    // Two pixels into row 1.
    const int y = table->headerHeight() + table->rowHeight() + 2;
    mouse(QEvent::GraphicsSceneMousePress, QPointF(20, y));
    QCOMPARE(table->highlightedRow(), 1);
    mouse(QEvent::GraphicsSceneMouseDoubleClick, QPointF(20, y));
    QCOMPARE(table->hiddenRows(), QList<int>{1});
    // A second double-click takes the mark off again.
    mouse(QEvent::GraphicsSceneMouseDoubleClick, QPointF(20, y));
    QVERIFY(table->hiddenRows().isEmpty());
}

void TestTableItem::arrowButtonPress()
{
    table->setVisibleRowCount(2);
    table->setRowCount(6);
    QVERIFY(table->downButton()->isVisible());
    // The press is sent to the table at the button's place, so the table itself has to pass it on.
    const QPointF centre = table->downButton()->pos();
    mouse(QEvent::GraphicsSceneMousePress, centre);
    QCOMPARE(table->highlightedRow(), 0); // the button alone took the press
    mouse(QEvent::GraphicsSceneMouseRelease, centre);
    QCOMPARE(table->highlightedRow(), 1); // its click moved the highlight
}

void TestTableItem::rowPress()
{
    table->setVisibleRowCount(3);
    table->setRowCount(2);
    const int rowTop = table->headerHeight();
    const struct
    {
        // The third position is in the empty place below the last of two rows; the highlight stays
        // on row 1.
        int y, row;
    } cases[] = {{rowTop + 1, 0}, {rowTop + table->rowHeight() + 1, 1}, {rowTop + 2 * table->rowHeight() + 1, 1}};
    for (const auto &c : cases) {
        mouse(QEvent::GraphicsSceneMousePress, QPointF(30, c.y));
        QCOMPARE(table->highlightedRow(), c.row);
    }
}

void TestTableItem::languageChange()
{
    table->setRowCount(1);
    table->setCellText(0, 0, QStringLiteral("Temp"));
    // A change that arrives while the table is hidden must not take the copy, or "Temp" would come
    // back at the end.
    table->hide();
    QEvent change(QEvent::LanguageChange);
    scene->sendEvent(table, &change);
    table->show();
    table->setCellText(0, 0, QStringLiteral("Other"));
    table->setCellText(0, 2, QStringLiteral("12"));
    scene->sendEvent(table, &change); // the first visible change takes the copy
    table->setCellText(0, 0, QStringLiteral("Third"));
    table->setCellText(0, 2, QStringLiteral("13"));
    scene->sendEvent(table, &change);
    // The last change puts the copied text back in column 0, so "Third" is replaced by "Other".
    // Column 2 is not restored and keeps its new value.
    QCOMPARE(table->cellText(0, 0), QStringLiteral("Other"));
    QCOMPARE(table->cellText(0, 2), QStringLiteral("13"));
}

void TestTableItem::painting()
{
    // One place more than there are rows, which leaves an empty area below the grid to look at.
    table->setVisibleRowCount(3);
    table->setRowCount(2);
    table->setPos(0, 0);
    QImage img(400, int(table->size().height()), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // Source and target have the same size and the table stands at 0, 0, so a pixel of the image
    // is a point of the table.
    scene->render(&p, QRectF(0, 0, img.width(), img.height()), QRectF(0, 0, img.width(), img.height()));
    p.end();
    const int top = table->headerHeight();
    const int rowH = table->rowHeight();
    QCOMPARE(QColor(img.pixel(200, top + 1)), QColor(0, 0, 255));    // highlight bar on row 0
    // Column 0 covers x 0 to 99, with the line on its last pixel. It is looked up in row 1 because
    // row 0 carries the highlight bar.
    QCOMPARE(QColor(img.pixel(99, top + rowH + 2)), QColor(192, 192, 192)); // grid line of column 0
    QCOMPARE(QColor(img.pixel(50, top + 2 * rowH)), QColor(192, 192, 192)); // under the last row
    QCOMPARE(QColor(img.pixel(50, top + 2 * rowH + 4)), QColor(Qt::white)); // no grid below the rows
}

QTEST_MAIN(TestTableItem)
#include "tst_tableitem.moc"
