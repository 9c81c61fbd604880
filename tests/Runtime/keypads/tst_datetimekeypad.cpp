/*
 * Drives the date and time keypad through its text, its spin boxes and clicks on its keys, then
 * compares the input line, the boxes and the codes sent. The input length set before the text
 * decides which boxes are enabled and in which format the line is rebuilt. The keypad is a
 * singleton whose state would leak from one row to the next, so cleanup deletes it and the next
 * instance() call starts afresh. Tests that click keys first show the keypad and wait; the others
 * work on one that is not shown.
 */
#include "DateTimeKeypad.h"
#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "NoInputMethodQSpinBox.h"
#include "RuntimeGlobals.h"
#include "UserSight.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
class User : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    // Filled through the property system: the keypad is handed a plain QObject, and Ok puts the
    // line's text here by way of "text".
    QString text;
};
} // namespace

// The date and time keypad: six spin boxes edited through its keys.
class TestDateTimeKeypad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthLengths_data();
    void monthLengths();
    void dayFollowsMonth();
    void inputLengths_data();
    void inputLengths();
    void keysNeedFocus();
    void stepsAndColours();
    void confirm();

private:
    DateTimeKeypad *openFocused(DateTimeKeypad::Box box);
};

void TestDateTimeKeypad::init()
{
    setHMIDeviceType(1);
}

void TestDateTimeKeypad::cleanup()
{
    delete KeypadSingletons::slot(KeypadSingletons::DateTime).data();
    resetKeypadSingletons();
}

// Shows the keypad, waits until its window is active and gives one box the focus. A widget has the
// keyboard focus only inside the active window, hence the wait before setFocus. Returns null if
// either step fails, so callers wrap the call in QVERIFY.
DateTimeKeypad *TestDateTimeKeypad::openFocused(DateTimeKeypad::Box box)
{
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    pad->showKeypad();
    QApplication::setActiveWindow(pad);
    if (!QTest::qWaitForWindowActive(pad))
        return nullptr;
    pad->spinBox(box)->setFocus(Qt::MouseFocusReason);
    return pad->spinBox(box)->hasFocus() ? pad : nullptr;
}

void TestDateTimeKeypad::monthLengths_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("days");
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
    QTest::newRow("February 1900") << "1900-02-01" << 28;
    QTest::newRow("February 2000") << "2000-02-01" << 29;
    QTest::newRow("February 2023") << "2023-02-01" << 28;
    QTest::newRow("February 2024") << "2024-02-01" << 29;
    QTest::newRow("April 2024") << "2024-04-01" << 30;
    QTest::newRow("December 2024") << "2024-12-01" << 31;
}

void TestDateTimeKeypad::monthLengths()
{
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    pad->setInputLength(10);
    QFETCH(QString, date);
    pad->setText(date);
    QTEST(pad->spinBox(DateTimeKeypad::Day)->maximum(), "days");
    QCOMPARE(pad->inputLine()->text(), date);
}

void TestDateTimeKeypad::dayFollowsMonth()
{
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    pad->setInputLength(10);
    pad->setText("2024-03-31");
    QCOMPARE(pad->spinBox(DateTimeKeypad::Day)->value(), 31);
    // 31 does not fit April, so the day comes down to 30 and the line is rebuilt from both boxes.
    pad->spinBox(DateTimeKeypad::Month)->setValue(4);
    QCOMPARE(pad->spinBox(DateTimeKeypad::Day)->value(), 30);
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("2024-04-30"));
}

void TestDateTimeKeypad::inputLengths_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    // One character for each box, in the numeric order of DateTimeKeypad::Box: "111000" means the
    // date boxes are on and the time boxes off.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("shown");
    QTest::newRow("time") << 8 << "13:45:07" << "000111" << "13:45:07";
    QTest::newRow("date") << 10 << "2024-02-29" << "111000" << "2024-02-29";
    QTest::newRow("both") << 19 << "2024-02-29 13:45:07" << "111111" << "2024-02-29 13:45:07";
    // A time alone has the date 1 January 1900.
    QTest::newRow("time shown whole") << 19 << "13:45:07" << "111111" << "1900-01-01 13:45:07";
    // What the format cannot read leaves the boxes at their minimums.
    QTest::newRow("unreadable") << 19 << "yesterday" << "111111" << "1600-01-01 00:00:00";
}

void TestDateTimeKeypad::inputLengths()
{
    QFETCH(int, length);
    QFETCH(QString, text);
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    pad->setInputLength(length);
    pad->setText(text);
    QString enabled;
    for (int b = 0; b < 6; ++b)
        enabled += pad->spinBox(DateTimeKeypad::Box(b))->isEnabled() ? '1' : '0';
    QTEST(enabled, "enabled");
    QCOMPARE(pad->inputLine()->maxLength(), length);
    // Any change rebuilds the line in the length's format.
    pad->spinBox(DateTimeKeypad::Second)->setValue(pad->spinBox(DateTimeKeypad::Second)->value());
    // Setting a box to the value it already has changes nothing, so the hour goes up one and back,
    // 13 to 14 to 13. A row with hour 23 would not work here: it cannot rise, and would end at 22.
    pad->spinBox(DateTimeKeypad::Hour)->setValue(pad->spinBox(DateTimeKeypad::Hour)->value() + 1);
    pad->spinBox(DateTimeKeypad::Hour)->setValue(pad->spinBox(DateTimeKeypad::Hour)->value() - 1);
    QTEST(pad->inputLine()->text(), "shown");
    // With input methods reported as disabled, the platform has no reason to raise its own
    // on-screen keyboard over the keypad.
    QVERIFY(!pad->spinBox(DateTimeKeypad::Year)->inputMethodQuery(Qt::ImEnabled).toBool());
}

void TestDateTimeKeypad::keysNeedFocus()
{
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    pad->setInputLength(19);
    pad->setText("2024-05-06 07:08:09");
    pad->showKeypad();
    // Its keys show once the keypad has had a turn of the event loop.
    QTRY_VERIFY(pad->key("Delete")->isVisible());
    // The test gives no box the focus, so these keys have nothing to act on: the text stays and
    // the keypad stays open.
    for (const char *k : {"1", "+", "-", "Delete"})
        USER_CLICK(pad->key(k));
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("2024-05-06 07:08:09"));
    QVERIFY(pad->isVisible());
}

void TestDateTimeKeypad::stepsAndColours()
{
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    pad->setInputLength(19);
    pad->setText("2024-05-06 22:08:09");
    QVERIFY(openFocused(DateTimeKeypad::Hour));
    USER_CLICK(pad->key("+"));
    // The first click takes 22 to 23; the second leaves it there, as the hour does not wrap round
    // to 0.
    USER_CLICK(pad->key("+"));
    QCOMPARE(pad->spinBox(DateTimeKeypad::Hour)->value(), 23);
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("2024-05-06 23:08:09"));

    QVERIFY(openFocused(DateTimeKeypad::Month));
    NoInputMethodQSpinBox *month = pad->spinBox(DateTimeKeypad::Month);
    // Drops any selection and puts the cursor last, so that Delete starts from a known state. The
    // emptied box turns orange until a digit is typed.
    month->findChild<QLineEdit *>()->end(false);
    USER_CLICK(pad->key("Delete"));
    QCOMPARE(month->text(), QString());
    QCOMPARE(month->palette().color(QPalette::Active, QPalette::Base), QColor(255, 153, 51));
    USER_CLICK(pad->key("1"));
    QCOMPARE(month->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    USER_CLICK(pad->key("Delete"));
    QCOMPARE(month->palette().color(QPalette::Active, QPalette::Base), QColor(255, 153, 51));
    // Leaving the box ends its edit and its colour.
    pad->spinBox(DateTimeKeypad::Day)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(month->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
}

void TestDateTimeKeypad::confirm()
{
    DateTimeKeypad *pad = DateTimeKeypad::instance();
    QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
    pad->showKeypad();
    QTRY_VERIFY(pad->key("Ok")->isVisible());
    // No field is attached yet, so Ok neither closes the keypad nor sends a code; the count of 1
    // further down relies on that.
    USER_CLICK(pad->key("Ok"));
    QVERIFY(pad->isVisible());
    User user;
    pad->attachInputField(&user);
    pad->setInputLength(10);
    pad->setText("2024-01-31");
    // 31 January becomes 29 February, the last day of that month in 2024.
    pad->spinBox(DateTimeKeypad::Month)->setValue(2);
    USER_CLICK(pad->key("Ok"));
    QCOMPARE(user.text, QStringLiteral("2024-02-29"));
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).value<QDialog::DialogCode>(), QDialog::Accepted);
    pad->showKeypad();
    // Cancel sends a code as well, but leaves the field's text alone.
    USER_CLICK(pad->key("Cancel"));
    QCOMPARE(codes.count(), 2);
    QCOMPARE(user.text, QStringLiteral("2024-02-29"));
}

QTEST_MAIN(TestDateTimeKeypad)
#include "tst_datetimekeypad.moc"
