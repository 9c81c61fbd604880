/*
 * Checks the row widgets of the device pages: each test builds a widget, mostly on a parent page,
 * drives it through its setters or simulated input, and then reads the inner Qt controls or counts
 * the signals sent on. The rows expose those inner controls through accessors such as button(),
 * lineEdit() and comboBox(), which the tests use both to send input and to check fixed sizes,
 * focus and menu policies.
 */
#include "ClickedLabel.h"
#include "editButton.h"
#include "editFrameButton.h"
#include "myBoxButton.h"
#include "switchButton.h"
#include "UserSight.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestDeviceRowWidgets : public QObject
{
    Q_OBJECT
private slots:
    void switchRow()
    {
        // Declared before the row so that it is destroyed after it; in the other order the page
        // would delete a child that lives on the stack.
        QWidget page;
        page.resize(400, 640);
        // The first text belongs to state true and the second to false, so the button reads "Off"
        // while the state is true.
        switchButton row(QStringLiteral("DHCP"), QStringLiteral("Off"), QStringLiteral("On"), &page);
        QCOMPARE(row.height(), 41);
        QCOMPARE(row.caption()->width(), 160);
        QCOMPARE(row.button()->focusPolicy(), Qt::NoFocus);
        // The text for true shows until the page sets a state.
        QCOMPARE(row.button()->text(), QStringLiteral("Off"));
        row.setState(false);
        QCOMPARE(row.button()->text(), QStringLiteral("On"));
        row.setState(true);
        QCOMPARE(row.button()->text(), QStringLiteral("Off"));
        QSignalSpy clicked(&row, &switchButton::clicked);
        page.show();
        USER_CLICK(row.button());
        QCOMPARE(clicked.count(), 1);
        row.setEditable(false);
        QVERIFY(!row.button()->isEnabled());
        QVERIFY(!row.caption()->isEnabled());
        QVERIFY(row.button()->styleSheet().contains(QStringLiteral("border-radius:3px")));
        row.setEditable(true);
        QVERIFY(row.button()->isEnabled());
    }

    void editRow()
    {
        QWidget page;
        editButton row(QStringLiteral("IP"), &page);
        QCOMPARE(row.height(), 41);
        QCOMPARE(row.lineEdit()->alignment(), Qt::AlignCenter);
        QCOMPARE(row.lineEdit()->contextMenuPolicy(), Qt::NoContextMenu);
        row.setText(QStringLiteral("10.0.0.1"));
        // Disabling the row must keep its text readable through text().
        row.setEditable(false);
        QCOMPARE(row.text(), QStringLiteral("10.0.0.1"));
        QVERIFY(!row.lineEdit()->isEnabled());
        row.setEditable(true);
        row.setMaxLength(4);
        QCOMPARE(row.lineEdit()->maxLength(), 4);
        row.setRegExp(QStringLiteral("[0-9]+"));
        // Clears the earlier address, which would otherwise fill the four characters allowed and
        // leave no room for typing.
        row.setText(QString());
        // Keys are checked one by one: "1" and "2" fit the pattern and "a" is dropped, which
        // leaves "12".
        QTest::keyClicks(row.lineEdit(), QStringLiteral("1a2"));
        QCOMPARE(row.text(), QStringLiteral("12"));
        row.setPasswordMode();
        QCOMPARE(row.lineEdit()->echoMode(), QLineEdit::Password);
    }

    void comboRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        // Matching ignores case: "even" finds "EVEN" at index 1.
        QTest::newRow("other case") << "even" << 1;
        QTest::newRow("exact") << "ODD" << 2;
        // An unknown text must end with no selection, index -1, and not stay on some entry.
        QTest::newRow("no such entry") << "7" << -1;
    }
    void comboRow()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QWidget page;
        myBoxButton row(QStringLiteral("Parity"), {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")},
                        &page);
        QCOMPARE(row.comboBox()->count(), 3);
        QCOMPARE(row.comboBox()->focusPolicy(), Qt::NoFocus);
        myBoxButton::selectComboText(row.comboBox(), text);
        QCOMPARE(row.comboBox()->currentIndex(), index);
        QSignalSpy activated(&row, &myBoxButton::activated);
        // Emitting the inner signal directly stands in for picking an entry, so no popup is
        // needed; the row must pass the index on.
        emit row.comboBox()->activated(2);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 2);
    }

    void clickedLabel()
    {
        ClickedLabel label;
        label.resize(100, 30);
        QSignalSpy clicked(&label, &ClickedLabel::clicked);
        QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(&label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // Two releases, left and right, count without a press before them, and the press adds
        // nothing.
        QCOMPARE(clicked.count(), 2);
    }

    void formRow()
    {
        QWidget page;
        editFrameButton readOnly(QStringLiteral("ID: "), QStringLiteral("42"), true, 41, &page);
        QCOMPARE(readOnly.height(), 41);
        QVERIFY(!readOnly.lineEdit()->isEnabled());
        // alignment() also carries the vertical flag, so the mask keeps just the horizontal part
        // for the comparison.
        QCOMPARE(readOnly.lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(readOnly.lineEdit()->contextMenuPolicy(), Qt::NoContextMenu);
        editFrameButton editable(QStringLiteral("Port"), QString(), false, 41, &page);
        QSignalSpy changed(&editable, &editFrameButton::textChanged);
        QTest::keyClicks(editable.lineEdit(), QStringLiteral("20"));
        // The signal comes once per typed character, "2" and then "20", and carries the full text
        // so far.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("20"));
    }
};

QTEST_MAIN(TestDeviceRowWidgets)
#include "tst_DeviceRowWidgets.moc"
