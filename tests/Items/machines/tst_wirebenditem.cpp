/*
 * Tests drive a WireBend item through its public methods and through synthetic key and mouse
 * events sent to a real graphics scene, then check cursor, cell values, signals, keypad calls and
 * painted pixels. QtTest runs init() and cleanup() around every test function and data row, so a
 * scene, view and recording keypad last for one run. A test calls make() first, because key(),
 * press() and cellCentre() rely on the item and the scene it stands in. Most then focus the item,
 * which creates the first row and routes key events to it. The user tables outlive a test, so the
 * test that changes them also puts them back.
 */
#include "RecordingKeypad.h"
#include "UserTables.h"
#include "WireBend.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// The wire-bending item on a shown screen: cursor, pages, column groups,
// row slots, typed and keypad entry, and what it draws.
class TestWireBendItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void focusMakesTheFirstRow();
    void cursorMoves();
    void paging();
    void rowSlots();
    void hitTest();
    void typing_data();
    void typing();
    void enterAndArrowCommit();
    void notEditable();
    void keypads();
    void textEntryByType();
    void pressNeedsTheRight();
    void drawing_data();
    void drawing();

private:
    // The default size has room for 20 columns of 60 and, at 30 per row, 11 rows without the
    // header or 10 with it.
    WireBend *make(const QRectF &geometry = QRectF(0, 0, 1200, 330));
    void key(int key, const QString &text = QString(), bool *accepted = nullptr);
    void press(const QPointF &itemPos);
    QPointF cellCentre(int visibleIndex, int pageRow) const;

    // Declared before the view, so that the view, which refers to the scene, is also destroyed
    // first if cleanup() has not reset them.
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
    // Not owned here: the scene deletes the item once make() has added it.
    WireBend *item = nullptr;
    // Owned by this class through a plain pointer; init() creates it and cleanup() deletes it.
    RecordingKeypad *keypad = nullptr;
};

void TestWireBendItem::init()
{
    scene.reset(new QGraphicsScene(0, 0, 1300, 500));
    view.reset(new QGraphicsView(scene.get()));
    view->show();
    // An item in an inactive scene reports no focus. Sending the activation by hand keeps the
    // focus checks independent of whether the window system activates the window.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(scene.get(), &activate);
    keypad = new RecordingKeypad;
    KeypadSeam::install(keypad);
}

void TestWireBendItem::cleanup()
{
    // Uninstalled before the delete, so the seam is not left with a pointer to a freed keypad. The
    // view then goes before its scene, and the scene takes the item with it, which is why the item
    // pointer is only cleared.
    KeypadSeam::install(nullptr);
    delete keypad;
    view.reset();
    scene.reset();
    item = nullptr;
}

WireBend *TestWireBendItem::make(const QRectF &geometry)
{
    item = new WireBend;
    item->setGeometry(geometry);
    scene->addItem(item);
    return item;
}

void TestWireBendItem::key(int k, const QString &text, bool *accepted)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    // A new key event starts out accepted. Clearing the flag means a true result can only come
    // from the delivery through the scene.
    press.setAccepted(false);
    QCoreApplication::sendEvent(scene.get(), &press);
    if (accepted)
        *accepted = press.isAccepted();
    // The release matters as much as the press: the item's delayed indexChanged signal is timed
    // from it.
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(scene.get(), &release);
}

void TestWireBendItem::press(const QPointF &itemPos)
{
    // The scene finds the item under the pointer by scene position, so the item position has to be
    // mapped first.
    const QPointF at = item->mapToScene(itemPos);
    for (QEvent::Type t : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent e(t);
        e.setScenePos(at);
        e.setPos(itemPos);
        e.setButton(Qt::LeftButton);
        // buttons() is the state after the event. With none left on the release, the scene ends
        // its implicit mouse grab and the next press is delivered afresh.
        e.setButtons(t == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        e.setButtonDownScenePos(Qt::LeftButton, at);
        QCoreApplication::sendEvent(scene.get(), &e);
    }
}

// The centre of a cell by visible column position, all columns 60 wide.
QPointF TestWireBendItem::cellCentre(int visibleIndex, int pageRow) const
{
    // Takes a position among the visible columns, not a column number; the two part ways once a
    // page hides columns. With the header, position 2 in page row 0 gives (150, 45) for an item at
    // the origin; without it, (150, 15).
    const int header = item->isHeaderVisible() ? 30 : 0;
    return QPointF(item->geometry().left() + visibleIndex * 60 + 30, item->geometry().top() + header + pageRow * 30 + 15);
}

void TestWireBendItem::focusMakesTheFirstRow()
{
    make();
    // Set up before the focus change, so the single signal counted is the one for the cursor's
    // arrival in the new row.
    QSignalSpy moved(item, &WireBend::indexChanged);
    item->setFocus();
    QVERIFY(item->hasFocus());
    QCOMPARE(item->rowCount(), 1);
    QCOMPARE(item->getCursorRow(), 0);
    QCOMPARE(item->getCursorColumn(), 1);
    QCOMPARE(moved.count(), 1);
    // A lone column takes the cursor itself.
    WireBend one;
    one.setColumns(QStringLiteral("name:N"));
    scene->addItem(&one);
    one.setFocus();
    QCOMPARE(one.getCursorColumn(), 0);
    // The item lives on the stack, so it is taken back from the scene, which would otherwise own
    // it.
    scene->removeItem(&one);
}

void TestWireBendItem::cursorMoves()
{
    make();
    // Moving down from the last row appends a row until this limit: two moves make rows 1 and 2,
    // the third is refused.
    item->setMaxrow(3);
    item->setFocus();
    QVERIFY(!item->moveIndexLeft());
    QVERIFY(!item->moveIndexUp());
    QVERIFY(item->moveIndexDown());
    QVERIFY(item->moveIndexDown());
    QVERIFY(!item->moveIndexDown());
    QCOMPARE(item->rowCount(), 3);
    QCOMPARE(item->getCursorRow(), 2);
    QVERIFY(!item->moveIndexRight() || item->getCursorColumn() == 2);
    // Column 18 is the last stop on this page. Right from (1, 18) wraps to (2, 1) and left wraps
    // back, so column 0 is skipped in both directions.
    item->setCursorPos(1, 18);
    QVERIFY(item->moveIndexRight());
    QCOMPARE(item->getCursorRow(), 2);
    QCOMPARE(item->getCursorColumn(), 1);
    QVERIFY(item->moveIndexLeft());
    QCOMPARE(item->getCursorRow(), 1);
    QCOMPARE(item->getCursorColumn(), 18);
    // The last row at maxrow: no further row, the cursor stays.
    item->setCursorPos(2, 18);
    QVERIFY(!item->moveIndexRight());
    QCOMPARE(item->getCursorColumn(), 18);

    QVERIFY(item->switchpage2());
    item->setCursorPos(0, 2);
    // The move steps over the columns page 2 hides and lands on the next visible one; moving left
    // steps back over the same gap.
    QVERIFY(item->moveIndexRight());
    QCOMPARE(item->headerName(item->getCursorColumn()), QStringLiteral("U"));
    QVERIFY(item->moveIndexLeft());
    QCOMPARE(item->getCursorColumn(), 2);
    QVERIFY(!item->moveIndexToColumnByName(QStringLiteral("y")));
    QVERIFY(item->moveIndexToColumnByName(QStringLiteral("yF")) == false);
    QVERIFY(item->switchpage3());
    QVERIFY(item->moveIndexToColumnByName(QStringLiteral("yf")));
    QCOMPARE(item->getCursorColumn(), 14);
    QVERIFY(!item->moveIndexToColumnByName(QStringLiteral("n")));
    QVERIFY(item->switchpage1());
    item->setCursorPos(0, 9);
    QVERIFY(item->moveIndexRight());
    QCOMPARE(item->headerName(item->getCursorColumn()), QStringLiteral("F"));
    QVERIFY(item->showAllCol());
    QVERIFY(item->hideCol(QStringLiteral("M")));
    // Only hidden columns left of X: the move ends at column 0 and fails.
    item->setCursorPos(0, 2);
    QVERIFY(!item->moveIndexLeft());
    QCOMPARE(item->getCursorColumn(), 2);
}

void TestWireBendItem::paging()
{
    // 120 high without a header gives 120 / 30 = 4 rows per page. The row made by focus and four
    // inserted ones make 5, hence two pages.
    make(QRectF(0, 0, 1200, 120));
    QCOMPARE(item->pageRowCount(), 4);
    item->setFocus();
    for (int i = 0; i < 4; ++i)
        item->insertAfter();
    QCOMPARE(item->rowCount(), 5);
    QCOMPARE(item->getPageCount(), 2);
    item->setCursorPos(1, 1);
    // The view start goes from 0 to 4. Row 1 plus a page of 4 would be row 5, but the last row is
    // 4, so the cursor ends there.
    QVERIFY(item->nextPage());
    QCOMPARE(item->getStartViewRow(), 4);
    QCOMPARE(item->getCursorRow(), 4);
    QVERIFY(!item->nextPage());

    item->setCursorPos(0, 1);
    QCOMPARE(item->getStartViewRow(), 0);
    item->setCursorPos(3, 1);
    // The first move down reaches row 4 and scrolls the start to 1; the second appends row 5 and
    // scrolls it to 2.
    QVERIFY(item->moveIndexDown());
    QVERIFY(item->moveIndexDown());
    QCOMPARE(item->getStartViewRow(), 2);
    QCOMPARE(item->getCursorRow(), 5);
    // A full page back from start 2 would be -2, so the start stops at 0. The cursor keeps its
    // place on the page: 5 - 2 = 3, thus row 3.
    QVERIFY(item->prePage());
    QCOMPARE(item->getStartViewRow(), 0);
    QCOMPARE(item->getCursorRow(), 3);

    // Keys move without a signal; it follows 100 ms after the release.
    QSignalSpy moved(item, &WireBend::indexChanged);
    bool accepted = false;
    key(Qt::Key_PageDown, QString(), &accepted);
    QVERIFY(accepted);
    QCOMPARE(moved.count(), 0);
    QVERIFY(moved.wait(5000));
    QCOMPARE(item->getStartViewRow(), 4);
}

void TestWireBendItem::rowSlots()
{
    make();
    QVERIFY(item->insertRow());
    QCOMPARE(item->rowCount(), 1);
    // With display on, column 0 reads as the row index plus one, so row 9 gives 10.
    item->setDisplay(true);
    for (int i = 0; i < 9; ++i)
        QVERIFY(item->insertAfter());
    QCOMPARE(item->getValue(9, 0), QVariant(10));
    // Three refusals: a target past the 100-row limit, a row copied onto itself, and a source row
    // that does not exist among the ten.
    QVERIFY(!item->copyRow(2, 150));
    QVERIFY(!item->copyRow(2, 2));
    QVERIFY(!item->copyRow(12, 3));
    item->setValue(2, 2, 5.5);
    // A target past the end extends the table, from 10 rows to 61. Column 0 still shows the new
    // row's own number, 61, rather than the 3 of the source row.
    QVERIFY(item->copyRow(2, 60));
    QCOMPARE(item->rowCount(), 61);
    QCOMPARE(item->getValue(60, 2), QVariant(QStringLiteral("5.50")));
    QCOMPARE(item->getValue(60, 0), QVariant(61));
    // setValue reports true whatever the check says.
    QVERIFY(item->setValue(3, 2, 5000.0));
    QVERIFY(!item->getValue(3, 2).isValid());
    while (item->rowCount() < 100)
        item->insertAfter();
    QVERIFY(!item->insertRow());
    QVERIFY(!item->insertAfter());

    // Deleting the last row pulls the cursor up to the new last one, 98. When the only row goes,
    // both cursor coordinates become -1.
    item->setCursorPos(99, 2);
    QVERIFY(item->delRow());
    QCOMPARE(item->rowCount(), 99);
    QCOMPARE(item->getCursorRow(), 98);
    item->resetTable();
    QCOMPARE(item->rowCount(), 0);
    QVERIFY(item->insertRow());
    item->setCursorPos(0, 1);
    QVERIFY(item->delRow());
    QCOMPARE(item->rowCount(), 0);
    QCOMPARE(item->getCursorRow(), -1);
    QCOMPARE(item->getCursorColumn(), -1);
}

void TestWireBendItem::hitTest()
{
    make(QRectF(20, 10, 1200, 200));
    item->setHeaderVisible(true);
    item->switchpage2();
    // Visible: N M X U V ...; V is the fifth, 240 to 300 from the left.
    QCOMPARE(item->cellAt(QPointF(20 + 270, 10 + 45)), QPoint(11, 0));
    QCOMPARE(item->cellAt(QPointF(20 + 300, 10 + 5)), QPoint(11, 0));
    QCOMPARE(item->cellAt(QPointF(20 + 301, 10 + 61)), QPoint(12, 1));
    // The left edge is at 20, so 19 is outside; the right edge, 1220, is outside too.
    QCOMPARE(item->cellAt(QPointF(19, 50)), QPoint(-1, -1));
    QCOMPARE(item->cellAt(QPointF(20 + 1200, 50)), QPoint(-1, -1));
    // Right of the last visible column but still inside the item, the hit falls to that last
    // column, 19.
    QCOMPARE(item->cellAt(QPointF(20 + 1100, 50)).x(), 19);
}

void TestWireBendItem::typing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    // Column 2 runs from 0 to 999. After three digits the point is inserted, two decimals follow,
    // and the 6 is dropped.
    QTest::newRow("point comes by itself") << 2 << "123456" << "123.45";
    QTest::newRow("point typed") << 2 << "1.5" << "1.5";
    QTest::newRow("second point dropped") << 2 << "1..2" << "1.2";
    QTest::newRow("int length") << 0 << "9999" << "999";
    QTest::newRow("no point in an int") << 1 << "1.2" << "12";
    // The second minus removes the first.
    QTest::newRow("minus twice") << 2 << "--" << "";
    // A lone minus is kept although the minimum is 0; the 5 is dropped because it would make the
    // number -5.
    QTest::newRow("below min dropped") << 2 << "-5" << "-";
    QTest::newRow("above max dropped") << 17 << "12" << "1";
}

void TestWireBendItem::typing()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    make();
    // Focus has to come before the cursor is placed, since it creates row 0.
    item->setFocus();
    item->setCursorPos(0, column);
    for (const QChar c : typed) {
        bool accepted = false;
        // The digit key codes are consecutive, so the digit's value is added to Key_0. This suits
        // only the digits, points and minuses the data uses.
        key(c == QLatin1Char('-') ? Qt::Key_Minus : c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + c.digitValue(),
            QString(c), &accepted);
        // A character the entry drops still counts as a handled key.
        QVERIFY(accepted);
    }
    QTEST(item->entryText(), "entry");
    key(Qt::Key_Backspace);
    QFETCH(QString, entry);
    QCOMPARE(item->entryText(), entry.left(qMax(0, entry.size() - 1)));
    key(Qt::Key_Escape);
    QCOMPARE(item->entryText(), QString());
}

void TestWireBendItem::enterAndArrowCommit()
{
    make();
    // The item sets its first index 20 ms after it is made, with a signal
    // once it has rows. A timer of the same length started now fires after
    // it, so the index change counted below is the arrow key's own.
    bool settled = false;
    QTimer::singleShot(20, [&settled] { settled = true; });
    QTRY_VERIFY(settled);
    item->setFocus();
    item->setCursorPos(0, 0);
    QSignalSpy committed(item, &WireBend::returnPressed);
    QSignalSpy moved(item, &WireBend::indexChanged);
    // Column 0 lets a 0 be typed but refuses it on commit: no signal, no value, and the text stays
    // in the entry until Escape clears it.
    key(Qt::Key_0, QStringLiteral("0"));
    bool accepted = true;
    key(Qt::Key_Return, QString(), &accepted);
    QVERIFY(!accepted);
    QVERIFY(item->isKeyEnterPressed());
    QVERIFY(!item->isInputValid());
    QCOMPARE(committed.count(), 0);
    QVERIFY(!item->getValue(0, 0).isValid());
    QCOMPARE(item->entryText(), QStringLiteral("0"));
    key(Qt::Key_Escape);

    item->setCursorPos(0, 2);
    // Drops what placing the cursor may have emitted, leaving only the arrow key's signal to
    // count.
    moved.clear();
    key(Qt::Key_7, QStringLiteral("7"));
    // One key does two things: it commits 7 to column 2, then moves to column 3. The last-edit
    // getters keep naming the committed cell, and returnPressed comes at once while indexChanged
    // waits.
    key(Qt::Key_Right, QString(), &accepted);
    QVERIFY(accepted);
    QCOMPARE(committed.count(), 1);
    QVERIFY(item->isInputValid());
    QCOMPARE(item->getLastEditRow(), 0);
    QCOMPARE(item->getLastEditCol(), 2);
    QVERIFY(!item->getLastEditOldValue().isValid());
    QCOMPARE(item->getValue(0, 2), QVariant(7.0));
    QCOMPARE(item->getCursorColumn(), 3);
    QCOMPARE(moved.count(), 0);
    QVERIFY(moved.wait(5000));
    QCOMPARE(moved.count(), 1);
    QVERIFY(!item->isKeyEnterPressed());
}

void TestWireBendItem::notEditable()
{
    make();
    item->setHeaderVisible(true);
    item->setEditMode(WireBend::NotEditable);
    item->setFocus();
    key(Qt::Key_5, QStringLiteral("5"));
    QCOMPARE(item->entryText(), QString());
    // The cursor is already in column 1, where a press would open the keypad if editing were
    // allowed. A press elsewhere still moves the cursor.
    press(cellCentre(1, 0));
    QVERIFY(keypad->shown.isEmpty());
    press(cellCentre(3, 0));
    QCOMPARE(item->getCursorColumn(), 3);
    // Column 0 is never the target of a press.
    press(cellCentre(0, 0));
    QCOMPARE(item->getCursorColumn(), 3);
}

void TestWireBendItem::keypads()
{
    make();
    item->setHeaderVisible(true);
    item->setDisplay(true);
    item->setFocus();
    item->setValue(0, 2, 12.0);
    // The first press only moves the cursor; the second, on the cell that now has it, opens the
    // keypad. The single entry in the shown list proves both.
    press(cellCentre(2, 0));
    QCOMPARE(item->getCursorColumn(), 2);
    press(cellCentre(2, 0));
    QCOMPARE(keypad->shown, (QList<int>{KeypadSeam::Numeric}));
    QVERIFY(keypad->calls.join(QLatin1Char('|')).contains(QStringLiteral("Row:1 Col:X Min:0 Max:999 ")));
    QVERIFY(keypad->calls.join(QLatin1Char('|')).contains(QStringLiteral("12.00")));
    // The cast gives null for any other kind of validator, so it is checked before its pattern is
    // read.
    auto *validator = dynamic_cast<const QRegExpValidator *>(keypad->validator);
    QVERIFY(validator);
    QCOMPARE(validator->regExp().pattern(), QStringLiteral("[+-]?[0-9]*\\.?[0-9]*"));
    QSignalSpy committed(item, &WireBend::returnPressed);
    keypad->cancel();
    QCOMPARE(item->getValue(0, 2), QVariant(12.0));
    QVERIFY(!item->isInputValid());
    // Cancelled keypads stay disconnected; two acceptances write twice.
    press(cellCentre(2, 0));
    keypad->confirm(QStringLiteral("3.5"));
    QCOMPARE(item->getValue(0, 2), QVariant(QStringLiteral("3.50")));
    QCOMPARE(item->getLastEditOldValue(), QVariant(12.0));
    press(cellCentre(2, 0));
    keypad->confirm(QStringLiteral("4"));
    QCOMPARE(item->getValue(0, 2), QVariant(4.0));
    QCOMPARE(committed.count(), 2);
    // No keypad is open any more, so this confirmation must not reach the cell, which keeps 4.
    keypad->confirm(QStringLiteral("5"));
    QCOMPARE(item->getValue(0, 2), QVariant(4.0));

    // An integer column without a header: its number, the integer pattern.
    item->setHeaderVisible(false);
    // Placing the cursor first lets a single press open the keypad. Column 13 is captioned 14, as
    // the number counts from one.
    item->setCursorPos(0, 13);
    press(QPointF(13 * 60 + 30, 15));
    validator = dynamic_cast<const QRegExpValidator *>(keypad->validator);
    QVERIFY(validator);
    QCOMPARE(validator->regExp().pattern(), QStringLiteral("[+-]?[0-9]+"));
    QVERIFY(keypad->calls.join(QLatin1Char('|')).contains(QStringLiteral("Row:1 Col:14 Min:0 Max:999 ")));
    keypad->cancel();
}

void TestWireBendItem::textEntryByType()
{
    make();
    // Columns are separated by newlines, their fields by tabs, and each field is a name and value
    // joined by a colon.
    item->setColumns(QStringLiteral("name:N\tmax:999\nname:I\ttype:Int\tmax:99\nname:S\ttype:String\tmax:8"));
    item->setFocus();
    item->setCursorPos(0, 1);
    // Text for an Int column is rounded, not cut: 12.7 becomes 13. Unlike the overload taking a
    // row and column, this one returns false for a value out of range, such as 100 against a
    // maximum of 99.
    QVERIFY(item->setValue(QStringLiteral("12.7")));
    QCOMPARE(item->getValue(0, 1), QVariant(13));
    QVERIFY(item->setValue(QStringLiteral("12")));
    QCOMPARE(item->getValue(0, 1), QVariant(12));
    QVERIFY(!item->setValue(QStringLiteral("100")));
    QVERIFY(item->setCurrentIndexValue(7));
    item->clearCurrentIndexValue();
    QVERIFY(!item->getCurrentIndexValue().isValid());
    item->setCursorPos(0, 2);
    QVERIFY(item->setValue(QStringLiteral("a.b")));
    QCOMPARE(item->getValue(0, 2), QVariant(QStringLiteral("a.b")));
    press(QPointF(150, 15));
    QCOMPARE(keypad->shown, (QList<int>{KeypadSeam::Character}));
    QVERIFY(keypad->calls.join(QLatin1Char('|')).contains(QStringLiteral("8")));
    // The keypad opens on the cell's text, not on what another field left.
    QCOMPARE(keypad->calls.filter(QStringLiteral("text ")), QStringList{QStringLiteral("text a.b")});
    keypad->confirm(QStringLiteral("coil"));
    QCOMPARE(item->getValue(0, 2), QVariant(QStringLiteral("coil")));
    // -1 keeps a coordinate; without any cursor nothing is written.
    item->setCursorPos(-1, -1);
    QCOMPARE(item->getCursorColumn(), 2);
    // setCursorPos() cannot clear the cursor because -1 means keep, so the test goes to the
    // underlying data.
    item->data()->setCurrentIndex(-1, 0, false);
    QVERIFY(!item->setValue(QStringLiteral("1")));
}

void TestWireBendItem::pressNeedsTheRight()
{
    // Shared by the whole process, so the changes are undone at the end of the test.
    UserTables &u = UserTables::instance();
    u.authorizationNumbers[3] = 4;
    u.currentGroup = 7;
    u.groupRights[7] = 0;
    int prompts = 0;
    UserTables::setLogonPrompt([&prompts] { ++prompts; });
    make();
    item->setAuthorizationId(3);
    item->setFocus();
    press(cellCentre(1, 0));
    QVERIFY(keypad->shown.isEmpty());
    QCOMPARE(prompts, 1);
    // Without the right even the cursor stays put, which is stricter than NotEditable, where a
    // press still moves it.
    press(cellCentre(4, 0));
    QCOMPARE(item->getCursorColumn(), 1);
    // Bit 3 of group 7's mask grants the right, and the same press now opens the keypad.
    u.groupRights[7] = quint32(1) << 3;
    press(cellCentre(1, 0));
    QCOMPARE(keypad->shown, (QList<int>{KeypadSeam::Numeric}));
    keypad->cancel();
    // The prompt refers to a local counter, so it must be replaced before the function returns.
    UserTables::setLogonPrompt({});
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
}

void TestWireBendItem::drawing_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QColor>("cursor");
    QTest::newRow("focused") << true << QColor(Qt::white);
    QTest::newRow("unfocused") << false << QColor(192, 192, 192);
}

void TestWireBendItem::drawing()
{
    QFETCH(bool, focused);
    make(QRectF(0, 0, 300, 100));
    item->setHeaderVisible(true);
    item->setPen(QPen(Qt::black));
    // (100 - 30) / 30 leaves room for two whole rows and a strip of 10 pixels below them.
    QCOMPARE(item->pageRowCount(), 2);
    // Needed in the unfocused case as well, because it creates the row the cursor stands in.
    item->setFocus();
    item->setCursorPos(0, 2);
    if (!focused)
        scene->clearFocus();
    QImage image(300, 100, QImage::Format_ARGB32);
    // A transparent start lets pixels the item never painted be told from painted ones.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Called directly with null option and widget, so paint() must do without both.
    item->paint(&painter, nullptr, nullptr);
    painter.end();
    const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    QCOMPARE(at(130, 3), QColor(153, 204, 0));
    QFETCH(QColor, cursor);
    // Column 2 spans x 120 to 180, so this is the cursor cell. The next two points are in column
    // 3: one in the only existing row, one in the empty slot below it.
    QCOMPARE(at(150, 45), cursor);
    QCOMPARE(at(210, 45), QColor(159, 100, 150));
    QCOMPARE(at(210, 75), QColor(150, 150, 150));
    // The third row would not fit and is not drawn.
    QCOMPARE(image.pixel(210, 95), qRgba(0, 0, 0, 0));
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// the declaration.
QTEST_MAIN(TestWireBendItem)
#include "tst_wirebenditem.moc"
