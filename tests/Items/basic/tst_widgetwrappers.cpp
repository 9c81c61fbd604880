/*
 * Sends keys and mouse events straight to the panel's widget subclasses and checks where they
 * differ from the stock Qt widgets. Each test builds its own widgets, so the global device type is
 * the state that could leak from one to the next; cleanup() puts it back. The keypad test replaces
 * the real keypad with a recording one and reads back the calls it received.
 */
#include "CheckBox.h"
#include "ComboBox.h"
#include "GroupBox.h"
#include "LineEdit.h"
#include "PushButton.h"
#include "QSSDialog.h"
#include "RecordingKeypad.h"
#include "RuntimeGlobals.h"
#include "ScrollBar.h"
#include "SpinBox.h"
#include "UserSight.h"

#include <QSignalSpy>
#include <QtTest>

// The panel forms of the standard widgets.
class TestWidgetWrappers : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void heldReturnClicksOnce();
    void arrowsStayOnButtons();
    void comboOpensOnEverySecondReturn();
    void groupBoxTogglesOnReturn();
    void spinStepFinishesEdit();
    void lineEditKeypad_data();
    void lineEditKeypad();
    void scrollBarSizes();
    void dialogIsFramelessAndModal();
};

// Qt Test runs this after each test function and each data row, so a row that set a touch device
// does not affect what follows.
void TestWidgetWrappers::cleanup()
{
    setHMIDeviceType(1);
}

void TestWidgetWrappers::heldReturnClicksOnce()
{
    PushButton b(QStringLiteral("Go"));
    b.show();
    b.setFocus();
    QSignalSpy clicked(&b, &QPushButton::clicked);
    QTest::keyPress(&b, Qt::Key_Return);
    // More presses without a release between them, then a press and a release marked as
    // auto-repeat. None of them may click; together with the real release they make one click.
    for (int i = 0; i < 3; ++i)
        QTest::keyEvent(QTest::Press, &b, Qt::Key_Return, Qt::NoModifier, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&b, &repeat);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&b, &repeatUp);
    QTest::keyRelease(&b, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    CheckBox c(QStringLiteral("x"));
    c.show();
    // Key_Enter is the key of the numeric block, a different code from Key_Return.
    QTest::keyClick(&c, Qt::Key_Enter);
    QVERIFY(c.isChecked());
}

void TestWidgetWrappers::arrowsStayOnButtons()
{
    QWidget w;
    auto *a = new PushButton(QStringLiteral("a"), &w);
    auto *b = new PushButton(QStringLiteral("b"), &w);
    auto *c = new CheckBox(QStringLiteral("c"), &w);
    // The widgets are stacked so that Down has a neighbour to go to; a stock button would hand the
    // focus on.
    b->move(0, 40);
    c->move(0, 80);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    a->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(a, &down);
    // An accepted key is not passed on to the parent, which could otherwise act on it.
    QVERIFY(down.isAccepted());
    QVERIFY(a->hasFocus());
    QKeyEvent down2(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(c, &down2);
    QVERIFY(down2.isAccepted());
}

void TestWidgetWrappers::comboOpensOnEverySecondReturn()
{
    ComboBox box;
    box.addItems({QStringLiteral("one"), QStringLiteral("two")});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy shown(&box, &ComboBox::showPop);
    // The popup is closed after each press, so the alternation below depends on the presses and
    // not on whether the list is still open.
    auto press = [&box] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&box, &e);
        box.hidePopup();
    };
    press();
    QCOMPARE(shown.count(), 1);
    press();
    QCOMPARE(shown.count(), 1);
    press();
    QCOMPARE(shown.count(), 2);
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(&box, &f4);
    // F4 opens a stock combo box on many platforms; here it must not announce a popup.
    QCOMPARE(shown.count(), 2);
}

void TestWidgetWrappers::groupBoxTogglesOnReturn()
{
    GroupBox g(QStringLiteral("g"));
    g.setCheckable(true);
    // A group box becomes checked when it is made checkable, so it is cleared first for Return to
    // have something to turn on.
    g.setChecked(false);
    g.show();
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Return);
    QVERIFY(g.isChecked());
}

void TestWidgetWrappers::spinStepFinishesEdit()
{
    SpinBox s;
    QSignalSpy finished(&s, &QSpinBox::editingFinished);
    s.stepBy(2);
    QCOMPARE(s.value(), 2);
    // A stock spin box reports this on Return or when the focus leaves; here the step itself does,
    // once for the whole step of 2.
    QCOMPARE(finished.count(), 1);
}

void TestWidgetWrappers::lineEditKeypad_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("topLevel");
    QTest::addColumn<QList<int>>("shown");
    // Type 1 shows no keypad and type 4 does; the top-level flag then selects the other kind.
    QTest::newRow("no touch") << 1 << false << QList<int>{};
    QTest::newRow("touch") << 4 << false << QList<int>{KeypadSeam::Character};
    QTest::newRow("touch, top level") << 4 << true << QList<int>{KeypadSeam::TopLevelCharacter};
}

void TestWidgetWrappers::lineEditKeypad()
{
    QFETCH(int, deviceType);
    QFETCH(bool, topLevel);
    setHMIDeviceType(deviceType);
    // It is not handed to the line edit, but must exist before the click that asks for a keypad.
    RecordingKeypad pad;
    LineEdit e;
    e.topLevelKeypad = topLevel;
    e.setText(QStringLiteral("abc"));
    e.setEchoMode(QLineEdit::Password);
    e.show();
    USER_CLICK(&e);
    QTEST(pad.shown, "shown");
    if (!pad.shown.isEmpty()) {
        // In password mode the keypad still receives the real text, with the hiding passed as a
        // separate setting.
        QVERIFY(pad.calls.contains(QStringLiteral("text abc")));
        QVERIFY(pad.calls.contains(QStringLiteral("password 1")));
        QCOMPARE(pad.calls.contains(QStringLiteral("stayOnTop 2")), topLevel);
        // Confirming replaces the old text, it does not append to it.
        pad.confirm(QStringLiteral("xyz"));
        QCOMPARE(e.text(), QStringLiteral("xyz"));
    }
}

void TestWidgetWrappers::scrollBarSizes()
{
    ScrollBar v(Qt::Vertical);
    v.setOrientation(Qt::Vertical);
    // The bar is 30 pixels thick and 69 long, and the two swap with the orientation. The
    // horizontal margins keep 30 pixels free at the left and right ends.
    QCOMPARE(v.sizeHint(), QSize(30, 69));
    QVERIFY(v.styleSheet().contains(QStringLiteral("QScrollBar::add-line:Vertical")));
    ScrollBar h(Qt::Horizontal);
    h.setOrientation(Qt::Horizontal);
    QCOMPARE(h.sizeHint(), QSize(69, 30));
    QVERIFY(h.styleSheet().contains(QStringLiteral("margin:0px 30px 0px 30px")));
}

void TestWidgetWrappers::dialogIsFramelessAndModal()
{
    QSSDialog d(nullptr, Qt::Window | Qt::WindowTitleHint);
    // The flags passed in are replaced, not added to: the title hint is gone.
    QCOMPARE(d.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint);
    QCOMPARE(d.windowModality(), Qt::WindowModal);
    d.resize(100, 100);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QPoint start = d.pos();
    // Without a frame the dialog is dragged by its own surface. The pointer goes from (10, 10) to
    // (30, 25), so the window must follow by (20, 15).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), d.mapToGlobal(QPoint(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &press);
    // A move has no button that caused it; the held one is given in the second button argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), d.mapToGlobal(QPoint(30, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &move);
    // The window system may apply the move later, so the position is awaited.
    QTRY_COMPARE(d.pos(), start + QPoint(20, 15));
}

QTEST_MAIN(TestWidgetWrappers)
#include "tst_widgetwrappers.moc"
