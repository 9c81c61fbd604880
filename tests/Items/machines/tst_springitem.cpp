/*
 * Drives a SpringMachine226 in a shown scene with synthetic mouse, key and keypad input and checks
 * its cells, cursor, scrolling, stored files and pixels. Apart from defaults(), the tests build
 * their item with make(), which hands it to the scene; setFocus() then gives an empty table its
 * first row and a cursor. A press on the cursor cell opens the recording keypad, and its answer
 * goes back into that cell. Values are held in hundredths, so 12.5 reads back as 1250, and -1
 * marks an empty cell.
 */
#include "MachineTestFiles.h"
#include "RecordingKeypad.h"
#include "SpringMachine226.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace MachineTestFiles;

// The spring-machine item on a shown screen: pages, cursor, entry,
// keypad, files and what it draws.
class TestSpringItem : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init() before and cleanup() after each test function, and around each row of one
    // with a _data slot, so no item survives into the next case.
    void init();
    void cleanup();
    void defaults();
    void rowsPerPage_data();
    void rowsPerPage();
    void cursorMoves();
    void paging();
    void valueEntry_data();
    void valueEntry();
    void keypadEntry();
    void rowsAndFiles();
    void drawing_data();
    void drawing();

private:
    SpringMachine226 *make(const QRectF &geometry = QRectF(0, 0, 700, 200));
    void press(const QPointF &itemPos);

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
    SpringMachine226 *item = nullptr;
    RecordingKeypad *keypad = nullptr;
};

void TestSpringItem::init()
{
    clearCnc();
    scene.reset(new QGraphicsScene(0, 0, 800, 500));
    view.reset(new QGraphicsView(scene.get()));
    view->show();
    // Items gain focus only in an active scene; sending the activation directly avoids waiting for
    // the window system.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(scene.get(), &activate);
    keypad = new RecordingKeypad;
    KeypadSeam::install(keypad);
}

void TestSpringItem::cleanup()
{
    // The seam is emptied before the keypad is deleted, so it keeps no dangling pointer. Resetting
    // the scene deletes the item it owns, so that pointer is only cleared.
    KeypadSeam::install(nullptr);
    delete keypad;
    view.reset();
    scene.reset();
    item = nullptr;
}

SpringMachine226 *TestSpringItem::make(const QRectF &geometry)
{
    item = new SpringMachine226(nullptr, true);
    item->setGeometry(geometry);
    scene->addItem(item);
    return item;
}

void TestSpringItem::press(const QPointF &itemPos)
{
    const QPointF at = item->mapToScene(itemPos);
    // The release ends the scene's mouse grab before the next press. Its buttons() is empty, as in
    // a real event, while button() still names the left one.
    for (QEvent::Type t : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent e(t);
        e.setScenePos(at);
        e.setButton(Qt::LeftButton);
        e.setButtons(t == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        e.setButtonDownScenePos(Qt::LeftButton, at);
        QCoreApplication::sendEvent(scene.get(), &e);
    }
}

void TestSpringItem::defaults()
{
    // Neither item is in a scene or gets focus, so both tables stay without rows and the value
    // calls further down have no cell to work on.
    SpringMachine226 first;
    SpringMachine226 second;
    QVERIFY(second.nameAtScript().startsWith(QStringLiteral("wirebend226")));
    QVERIFY(first.nameAtScript() != second.nameAtScript());
    QVERIFY(first.isHeaderVisible());
    QCOMPARE(first.columnWidthOf(Sm226Data::Yf), 30);
    QCOMPARE(first.columnWidthOf(Sm226Data::X1), 60);
    QCOMPARE(first.dataTransferTag(), (QVariantList{-1, -1, -1, -1}));
    QCOMPARE(first.headerName(10), QStringLiteral("L"));
    QCOMPARE(first.headerName(11), QString());
    QVERIFY(!first.clearInput());
    QVERIFY(!first.setValue());
    QCOMPARE(first.getPageCount(), 0);
    QVERIFY(!first.getCurrentIndexValue().isValid());
}

void TestSpringItem::rowsPerPage_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("rows");
    // With rows of 30, (200 - 30) / 30 gives 5 full rows under the header and 200 / 30 gives 6
    // without it.
    QTest::newRow("with header") << true << 5;
    QTest::newRow("without header") << false << 6;
}

void TestSpringItem::rowsPerPage()
{
    QFETCH(bool, header);
    make();
    item->setHeaderVisible(header);
    QTEST(item->pageRowCount(), "rows");
    item->setCellSize(QSize(60, 5));
    QCOMPARE(item->rowHeight(), 12);
}

void TestSpringItem::cursorMoves()
{
    make();
    QSignalSpy moved(item, &SpringMachine226::indexChanged);
    item->setFocus();
    // Focusing the empty table adds row 0 and puts the cursor in column 2, reported by one
    // indexChanged.
    QCOMPARE(item->rowCount(), 1);
    QCOMPARE(item->getCursorColumn(), 2);
    QCOMPARE(moved.count(), 1);
    QVERIFY(item->moveIndexLeft());
    QCOMPARE(item->getCursorColumn(), 1);
    QVERIFY(!item->moveIndexLeft());
    // On this page F follows Y directly, so moving right skips the hidden columns between them.
    // From F, the last one shown, the cursor goes to column 1 of the next row, which is added
    // because only row 0 exists.
    item->switchpage1();
    item->setCursorPos(0, Sm226Data::Y);
    QVERIFY(item->moveIndexRight());
    QCOMPARE(item->getCursorColumn(), int(Sm226Data::F));
    QVERIFY(item->moveIndexRight());
    QCOMPARE(item->getCursorRow(), 1);
    QCOMPARE(item->getCursorColumn(), 1);
    // A press on F selects column F itself, not the fifth column.
    // Shown: N X1 X2 Y F, each 60 wide, under a 30 high header.
    press(QPointF(4 * 60 + 30, 30 + 30 + 15));
    QCOMPARE(item->getCursorRow(), 1);
    QCOMPARE(item->getCursorColumn(), int(Sm226Data::F));
    // Names match by case. N is refused although its column is shown, in line with moveIndexLeft()
    // stopping at column 1.
    QVERIFY(!item->moveIndexToColumnByName(QStringLiteral("W")));
    QVERIFY(!item->moveIndexToColumnByName(QStringLiteral("x1")));
    QVERIFY(item->moveIndexToColumnByName(QStringLiteral("X1")));
    QVERIFY(!item->moveIndexToColumnByName(QStringLiteral("N")));
    item->switchpage2();
    QVERIFY(item->data()->isHidden(Sm226Data::F));
    QVERIFY(!item->data()->isHidden(Sm226Data::Yf));
    item->showAllCol();

    // Row 99 of a full table: no row below, the cursor stays.
    QVERIFY(item->data()->insertRows(2, 98));
    // Rows 0 and 1 plus 98 make 100, and column 10 is the last, so moving right would need a row
    // 100.
    item->setCursorPos(99, 10);
    QVERIFY(!item->moveIndexRight());
    QCOMPARE(item->getCursorRow(), 99);
    QCOMPARE(item->getCursorColumn(), 10);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &down);
    QVERIFY(!down.isAccepted());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &up);
    QVERIFY(up.isAccepted());
    QCOMPARE(item->getCursorRow(), 98);
}

void TestSpringItem::paging()
{
    // (150 - 30) / 30 leaves four rows per page, so the five rows made below need two pages.
    make(QRectF(0, 0, 700, 150));
    QCOMPARE(item->pageRowCount(), 4);
    item->setFocus();
    item->data()->insertRows(1, 4);
    QCOMPARE(item->getPageCount(), 2);
    item->setCursorPos(1, 2);
    // Paging puts the cursor on the first row of the new page, not at the same place within it.
    QVERIFY(item->nextPage());
    QCOMPARE(item->firstVisibleRow(), 4);
    QCOMPARE(item->getCursorRow(), 4);
    QVERIFY(!item->nextPage());
    QVERIFY(item->prePage());
    QCOMPARE(item->firstVisibleRow(), 0);
    QCOMPARE(item->getCursorRow(), 0);
    // Stepping off the page scrolls by one row: from 3 to 4 shows rows 1 to 4. Three steps back to
    // row 1 stay inside that window; the step to row 0 scrolls again.
    item->setCursorPos(3, 2);
    QVERIFY(item->moveIndexDown());
    QCOMPARE(item->firstVisibleRow(), 1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(item->moveIndexUp());
    QCOMPARE(item->getCursorRow(), 1);
    QCOMPARE(item->firstVisibleRow(), 1);
    QVERIFY(item->moveIndexUp());
    QCOMPARE(item->firstVisibleRow(), 0);
    QVERIFY(!item->moveIndexUp());
}

void TestSpringItem::valueEntry_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("value");
    // The value is in hundredths. For a refused text it is the 100 that valueEntry() stores
    // beforehand, so the old value has to survive.
    QTest::newRow("whole") << int(Sm226Data::X1) << "7" << true << 700;
    QTest::newRow("two decimals kept") << int(Sm226Data::X1) << "12.345" << true << 1234;
    QTest::newRow("negative half") << int(Sm226Data::X1) << "-0.5" << true << -50;
    QTest::newRow("out of range") << int(Sm226Data::X1) << "400" << false << 100;
    // -0.01 would be stored as -1, the mark of an empty cell.
    QTest::newRow("-0.01 is refused") << int(Sm226Data::Y) << "-0.01" << false << 100;
    QTest::newRow("J nine") << int(Sm226Data::J) << "9" << true << 900;
}

void TestSpringItem::valueEntry()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    make();
    item->setFocus();
    item->setValue(0, column, 1);
    item->setCursorPos(0, column);
    QTEST(item->setValue(text), "stored");
    QTEST(item->getCurrentIndexValue().toInt(), "value");
    QCOMPARE(item->getCursorColumn(), column);

    // Two inserts make row 2 exist. The numeric overloads scale too: 5 becomes 500 and 5.5f
    // becomes 550. For 500 the call returns true while the cell keeps 550, so only reading the
    // cell shows whether a value was taken.
    item->insertAfter();
    item->insertAfter();
    QVERIFY(item->setValue(2, 8, 5));
    QCOMPARE(item->data()->cellValue(2, 8), 500);
    QVERIFY(item->setValue(2, 8, 5.5f));
    QCOMPARE(item->data()->cellValue(2, 8), 550);
    QVERIFY(item->setValue(2, 8, 500));
    QCOMPARE(item->data()->cellValue(2, 8), 550);
    QVERIFY(item->setCurrentIndexValue(12.5f));
    item->clearCurrentIndexValue();
    QCOMPARE(item->getCurrentIndexValue().toInt(), -1);
}

void TestSpringItem::keypadEntry()
{
    make();
    item->setFocus();
    item->setCursorPos(0, 1);
    item->setValue(0, 1, 12.5f);
    // The cursor cell of row 0, column X1, below the header.
    press(QPointF(90, 45));
    // The hint counts rows from 1, so cell (0, 1) reads (1,X1), and the stored 1250 is offered as
    // 12.5.
    QCOMPARE(keypad->shown, (QList<int>{KeypadSeam::Numeric}));
    QVERIFY(keypad->calls.contains(QStringLiteral("maxLength 10")));
    QVERIFY(keypad->calls.contains(QStringLiteral("hint (1,X1)")));
    QVERIFY(keypad->calls.contains(QStringLiteral("text 12.5")));
    QVERIFY(keypad->calls.contains(QStringLiteral("base 10")));
    // 400 is out of range, so cell and cursor stay as they were. The accepted 45 is stored as 4500
    // and moves the cursor one column on.
    keypad->confirm(QStringLiteral("400"));
    QCOMPARE(item->data()->cellValue(0, 1), 1250);
    QCOMPARE(item->getCursorColumn(), 1);
    press(QPointF(90, 45));
    keypad->confirm(QStringLiteral("45"));
    QCOMPARE(item->data()->cellValue(0, 1), 4500);
    QCOMPARE(item->getCursorColumn(), 2);
    // The keypad has been answered already, so this extra answer must not reach column 2, where
    // the cursor now stands.
    keypad->confirm(QStringLiteral("1"));
    QCOMPARE(item->data()->cellValue(0, 2), -1);

    // Not editable: the cursor cell opens nothing; the first press only focuses.
    item->setEditMode(SpringMachine226::NotEditable);
    press(QPointF(150, 45));
    QCOMPARE(keypad->shown.size(), 2);
    item->setEditMode(SpringMachine226::Editable);
    item->setFirstPressAfterFocusIn(true);
    press(QPointF(150, 45));
    QCOMPARE(keypad->shown.size(), 2);
    press(QPointF(150, 45));
    QCOMPARE(keypad->shown.size(), 3);
    QVERIFY(keypad->calls.contains(QStringLiteral("text 0")));
    keypad->cancel();
}

void TestSpringItem::rowsAndFiles()
{
    make();
    item->setFocus();
    QVERIFY(item->setValue(0, 1, 3));
    QCOMPARE(item->save(6), 1);
    item->setFileName(6, QStringLiteral("six"));
    QCOMPARE(item->getWBFileName(6), QStringLiteral("six"));
    QVERIFY(item->insertAfter());
    QVERIFY(item->copyRow(0, 1));
    QVERIFY(!item->copyRow(0, -1));
    QVERIFY(!item->copyRow(5, 1));
    QCOMPARE(item->data()->cellValue(1, 1), 300);
    item->setCursorPos(1, 1);
    QVERIFY(item->delRow());
    QCOMPARE(item->rowCount(), 1);
    QCOMPARE(item->getCursorRow(), 0);

    // This item starts with its own empty table, so the 300 it shows must come from what save(6)
    // stored.
    SpringMachine226 other;
    other.open(6);
    QCOMPARE(other.data()->cellValue(0, 1), 300);
    QCOMPARE(other.remove(6), 2);
    QCOMPARE(other.rowCount(), 0);
    QCOMPARE(other.getWBFileName(6), QString());
    QCOMPARE(other.remove(6), 0);

    item->setCursorPos(0, 1);
    QVERIFY(item->delRow());
    QCOMPARE(item->rowCount(), 0);
    QCOMPARE(item->getCursorRow(), -1);
    QCOMPARE(item->getCursorColumn(), -1);
    // setFocus() does nothing on an item that already has focus, so focus is dropped first;
    // gaining it again adds a first row.
    scene->clearFocus();
    item->setFocus();
    QCOMPARE(item->rowCount(), 1);
    item->resetTable();
    QCOMPARE(item->rowCount(), 0);
    QVERIFY(!item->download());
}

void TestSpringItem::drawing_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    QTest::newRow("focused") << true << QColor(Qt::white) << QColor(Qt::green);
    QTest::newRow("unfocused") << false << QColor(Qt::lightGray) << QColor(Qt::black);
}

void TestSpringItem::drawing()
{
    QFETCH(bool, focused);
    make(QRectF(0, 0, 300, 200));
    item->setPen(QPen(Qt::black));
    item->setFocus();
    item->setCursorPos(0, 2);
    item->setValue(0, 2, 8);
    if (!focused)
        scene->clearFocus();
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item->paint(&painter, nullptr, nullptr);
    painter.end();
    // QColor ignores the alpha of a pixel value, so the check for an unpainted pixel compares the
    // raw value instead.
    const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    QCOMPARE(at(70, 3), QColor(153, 204, 0));
    QFETCH(QColor, fill);
    // Columns are 60 wide and row 0 spans 30 to 60: (123, 33) is a corner of cursor cell (0, 2),
    // clear of its text, and x 183 lies in the next column.
    QCOMPARE(at(123, 33), fill);
    QCOMPARE(at(183, 45), QColor(150, 150, 150));
    // Five rows fit: the fifth ends at 180, nothing below it.
    QCOMPARE(at(183, 175), QColor(150, 150, 150));
    QCOMPARE(image.pixel(183, 190), qRgba(0, 0, 0, 0));
    // The cell text "8" in the cursor's text colour.
    QFETCH(QColor, text);
    bool found = false;
    // One pixel of the exact colour is enough, since smoothed glyph edges blend with the fill.
    for (int x = 120; x < 180 && !found; ++x)
        for (int y = 31; y < 59 && !found; ++y)
            found = at(x, y) == text;
    QVERIFY(found);
}

QTEST_MAIN(TestSpringItem)
#include "tst_springitem.moc"
