/*
 * Exercises the parts of the data-log view one at a time, the date-time rules by direct calls and
 * the widgets mostly through simulated keys and clicks. The slots ending in _data hold tables of
 * cases, and QtTest runs the slot of the same name once per row, so a new case is normally just a
 * new row. The widgets are built on the stack inside each test, so the one state carried from test
 * to test is the global device type, which cleanup() resets. Tests that send keys after calling
 * focus() depend on the widget really holding the focus by then.
 */
#include "DateTimeValidator.h"
#include "KeypadSeam.h"
#include "RecordComboBox.h"
#include "RecordDateTimeEdit.h"
#include "RecordTableView.h"
#include "RecordingKeypad.h"
#include "RuntimeGlobals.h"
#include "UserSight.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// The data-log view's date-time field with its validator, the record
// table and the record list.
class TestDataLogFields : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void validator_data();
    void validator();
    void typing_data();
    void typing();
    void returnTidiesAndEscapeRestores_data();
    void returnTidiesAndEscapeRestores();
    void touchOpensTheDateTimeKeypad();
    void tableHandsBackTheTime_data();
    void tableHandsBackTheTime();
    void tableKeys();
    void comboAnnouncesItsList();

private:
    void focus(QWidget *w);
};

// Runs after each data row, even a failed one. The keypad test leaves the device type at 4 when
// its loop ends, and later tests would inherit that without this reset.
void TestDataLogFields::cleanup()
{
    setHMIDeviceType(1);
}

// Shows the widget, makes its window the active one and waits until the focus has arrived. Qt
// gives focus only inside an active window, so the order matters. QTRY_VERIFY returns from this
// helper alone when it fails; the calling test then runs on with the failure recorded.
void TestDataLogFields::focus(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->hasFocus());
}

// Each row gives a text, the cursor position and the expected verdict. In most rows the cursor
// stands at the end of the text, as it does after typing: "2000-02-29 0:0:0" has 16 characters,
// hence 16.
void TestDataLogFields::validator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("state");
    const int A = QValidator::Acceptable, I = QValidator::Intermediate, X = QValidator::Invalid;
    QTest::newRow("leap day 2024") << "2024-02-29 10:00:00" << 19 << A;
    QTest::newRow("leap day 2000") << "2000-02-29 0:0:0" << 16 << A;
    QTest::newRow("leap day 1600") << "1600-02-29 1:02:03" << 18 << A;
    QTest::newRow("2023 before the 9") << "2023-02-2" << 9 << I;
    QTest::newRow("2023-02-29") << "2023-02-29" << 10 << X;
    // A century year is a leap year only when 400 divides it, so 2100 and 1900 are refused here
    // while 2000 and 1600 pass above.
    QTest::newRow("2100-02-29") << "2100-02-29" << 10 << X;
    QTest::newRow("1900-02-29") << "1900-02-29" << 10 << X;
    QTest::newRow("April 31") << "2024-04-31" << 10 << X;
    QTest::newRow("no zeros") << "2024-4-5 7:8:9" << 14 << A;
    QTest::newRow("hour 23") << "2024-01-01 23:59:59" << 19 << A;
    QTest::newRow("hour 24") << "2024-01-01 24" << 13 << X;
    QTest::newRow("minute 60") << "2024-01-01 10:60" << 16 << X;
    // Two digits are enough for a refusal, while the row for 1600 shows that a year starting with
    // 16 is accepted.
    QTest::newRow("year 1599") << "15" << 2 << X;
    QTest::newRow("month 13") << "2024-13" << 7 << X;
    QTest::newRow("partial") << "2024-0" << 6 << I;
    QTest::newRow("letters") << "2024-ab" << 7 << X;
    // An overwritten digit is judged by what stands before the cursor.
    QTest::newRow("middle, prefix fine") << "2024-13-01 10:00:00" << 6 << I;
    // With the cursor at 10 the judged part is "2024-02-30", a day that does not exist. In the row
    // above, the cursor at 6 leaves "2024-1", which can still become month 10, 11 or 12, so month
    // 13 further on does not count yet.
    QTest::newRow("middle, prefix bad") << "2024-02-30 10:00:00" << 10 << X;
    QTest::newRow("middle, month digit") << "2024-32-01 10:00:00" << 7 << X;
}

void TestDataLogFields::validator()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, state);
    DateTimeValidator v;
    QString input = text;
    int pos = cursor;
    // validate() takes both arguments by reference and may change them, so it works on copies and
    // the fetched text stays available for the comparison below.
    QCOMPARE(int(v.validate(input, pos)), state);
    // Whatever was judged, a text that is not refused comes back whole.
    if (state != QValidator::Invalid)
        QCOMPARE(input, text);
}

void TestDataLogFields::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("leap 2024") << "2024-02-29 10:00:00" << "2024-02-29 10:00:00";
    QTest::newRow("2023 refused at the 9") << "2023-02-29" << "2023-02-2";
    QTest::newRow("2100 refused at the 9") << "2100-02-29" << "2100-02-2";
    QTest::newRow("2000 accepted") << "2000-02-29" << "2000-02-29";
    QTest::newRow("hour 24") << "2024-01-01 24" << "2024-01-01 2";
    // The full form has 19 characters; the twentieth, a further 1, must leave the text as it was.
    QTest::newRow("too long") << "2024-01-01 10:00:001" << "2024-01-01 10:00:00";
}

void TestDataLogFields::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    RecordDateTimeEdit edit;
    focus(&edit);
    // The keys go in one by one, so a refused character is dropped and the text before it stays.
    // For "2023-02-29" that leaves "2023-02-2".
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
}

void TestDataLogFields::returnTidiesAndEscapeRestores_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accepted");
    QTest::newRow("tidied") << "2021-3-5 7:8:9" << "2021-03-05 07:08:09";
    // Rows whose text is not a complete date and time expect the text set before the focus
    // arrived, not a repaired version of what was typed.
    QTest::newRow("no time") << "2021-03-05" << "2020-01-01 00:00:00";
    QTest::newRow("hour missing") << "2021-3-5 :8:9" << "2020-01-01 00:00:00";
}

void TestDataLogFields::returnTidiesAndEscapeRestores()
{
    QFETCH(QString, typed);
    QFETCH(QString, accepted);
    RecordDateTimeEdit edit;
    // Set before the focus comes in, this becomes the accepted text that an incomplete entry falls
    // back to.
    edit.setText(QStringLiteral("2020-01-01 00:00:00"));
    focus(&edit);
    QCOMPARE(edit.selectedText(), edit.text());
    edit.clear();
    // The validator refuses some keys; type straight past it.
    for (const QChar c : typed) {
        // A key that changes nothing was refused, so the character is appended with setText(),
        // which does not consult the validator. This way Return meets texts that typing alone
        // could not produce.
        const QString before = edit.text();
        QTest::keyClick(&edit, c.toLatin1());
        if (edit.text() == before)
            edit.setText(before + c);
    }
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), accepted);
    QCOMPARE(edit.selectedText(), accepted);
    QCOMPARE(edit.acceptedText(), accepted);
    // Escape after further typing brings the accepted text back.
    QTest::keyClick(&edit, Qt::Key_End);
    // Return left the whole text selected, and End has just dropped that selection; otherwise the
    // first Backspace would delete everything. Two presses turn "2021-03-05 07:08:09" into
    // "2021-03-05 07:08:".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(edit.text() != accepted);
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), accepted);
    // Return without an edit only puts the cursor at the end.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.cursorPosition(), accepted.size());
    QCOMPARE(edit.text(), accepted);
    // No input method reaches the field.
    QCOMPARE(static_cast<QWidget &>(edit).inputMethodQuery(Qt::ImEnabled).toBool(), false);
}

// Runs the same click for two device types. Where isTouchDevice() is false, no keypad may be
// requested; where it is true, the request must carry this field, its validator, its text and the
// length 19 of a full date and time. Opening the keypad also replaces the field's object name.
void TestDataLogFields::touchOpensTheDateTimeKeypad()
{
    for (int type : {1, 4}) {
        setHMIDeviceType(type);
        RecordingKeypad pad;
        RecordDateTimeEdit edit;
        edit.setObjectName(QStringLiteral("startTimeEdit"));
        edit.setText(QStringLiteral("2022-05-06 07:08:09"));
        edit.show();
        USER_CLICK(&edit);
        if (!isTouchDevice()) {
            QVERIFY(pad.shown.isEmpty());
            continue;
        }
        QCOMPARE(pad.shown, QList<int>{KeypadSeam::DateTime});
        QCOMPARE(pad.field.data(), &edit);
        QCOMPARE(pad.validator, static_cast<const QValidator *>(edit.dateTimeValidator()));
        QVERIFY(pad.calls.contains(QStringLiteral("inputLength 19")));
        QVERIFY(pad.calls.contains(QStringLiteral("text 2022-05-06 07:08:09")));
        QCOMPARE(edit.objectName(), QStringLiteral("RecordDateTimeEdit"));
    }
}

void TestDataLogFields::tableHandsBackTheTime_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("row with a time") << 0 << QStringList{QStringLiteral("2026-01-01 10:00:00")};
    QTest::newRow("row without a time") << 1 << QStringList{};
    QTest::newRow("last row") << 2 << QStringList{QStringLiteral("2026-01-01 10:00:02")};
    QTest::newRow("empty table") << -1 << QStringList{};
}

void TestDataLogFields::tableHandsBackTheTime()
{
    QFETCH(int, row);
    QFETCH(QStringList, emitted);
    RecordTableView table;
    table.resize(500, 300);
    // Row -1 stands for a model without rows; other cases get three rows, of which the middle one
    // has an empty time.
    QStandardItemModel model(row < 0 ? 0 : 3, 6);
    for (int r = 0; r < model.rowCount(); ++r) {
        model.setData(model.index(r, 1), QStringLiteral("tag%1").arg(r));
        // Column 3 holds the time that is handed over, although the double click lands in column
        // 1: the signal depends on the row, not on the cell that was hit.
        model.setData(model.index(r, 3), r == 1 ? QString() : QStringLiteral("2026-01-01 10:00:0%1").arg(r));
    }
    table.setModel(&model);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(&table, &RecordTableView::updateTime);
    // An empty table has no cell to aim at, so a fixed point inside the 500 by 300 widget is used.
    const QPoint at = row < 0 ? QPoint(100, 100) : table.visualRect(model.index(row, 1)).center();
    QVERIFY_USER_SEES_AT(table.viewport(), at);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QStringList got;
    for (const QList<QVariant> &args : spy)
        got << args.first().toString();
    QCOMPARE(got, emitted);
    if (row >= 0) {
        QCOMPARE(table.currentIndex().row(), row);
        // Return hands the same time over as the double click.
        spy.clear();
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_Return);
        QCOMPARE(spy.count(), emitted.size());
    }
}

void TestDataLogFields::tableKeys()
{
    RecordTableView table;
    QStandardItemModel empty(0, 6);
    table.setModel(&empty);
    table.show();
    // End on an empty table does nothing.
    QTest::keyClick(&table, Qt::Key_End);
    QVERIFY(!table.currentIndex().isValid());
    QStandardItemModel model(5, 6);
    table.setModel(&model);
    // isRowSelected() is true only when the whole row is selected, so selecting single cells would
    // fail the checks below.
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    focus(&table);
    QTest::keyClick(&table, Qt::Key_End);
    QCOMPARE(table.currentIndex().row(), 4);
    QTest::keyClick(&table, Qt::Key_Home);
    QCOMPARE(table.currentIndex().row(), 0);
    QVERIFY(table.selectionModel()->isRowSelected(0, QModelIndex()));
    // The selection goes with the focus and the current row's comes back with it.
    QLineEdit other;
    focus(&other);
    // The line edit is a window of its own, so focusing it takes the focus away from the table.
    // The current index must survive that, since row 0 is selected again afterwards.
    QVERIFY(!table.selectionModel()->hasSelection());
    focus(&table);
    QVERIFY(table.selectionModel()->isRowSelected(0, QModelIndex()));
}

void TestDataLogFields::comboAnnouncesItsList()
{
    RecordComboBox box;
    box.addItems({QStringLiteral(" "), QStringLiteral("a")});
    box.show();
    QSignalSpy mine(&box, &RecordComboBox::sgnl_showPopup);
    QSignalSpy base(&box, &ComboBox::showPop);
    box.showPopup();
    QCOMPARE(mine.count(), 1);
    QCOMPARE(base.count(), 1);
    // Closing first makes the next call a real reopening. The count then goes from 1 to 2, so
    // hiding the list announces nothing.
    box.hidePopup();
    box.showPopup();
    QCOMPARE(mine.count(), 2);
}

QTEST_MAIN(TestDataLogFields)
#include "tst_datalogfields.moc"
