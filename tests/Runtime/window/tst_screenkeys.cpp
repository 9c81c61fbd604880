/*
 * Feeds key events straight into a ScreenScene and checks where the focus goes, what text reaches
 * the input field and which soft keys fire. A fresh scene and view stand ready for each test, and
 * the helpers box(), key() and release() add focusable items and deliver events synchronously, so
 * results can be read on the next line. The user tables and the logon prompt are shared state
 * outside the scene; tests that need rights fill them and cleanup() empties them. Direct entry
 * further depends on the global device type, which is set again before each test.
 */
#include "InputField.h"
#include "NumberIOField.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"
#include "SoftKey.h"
#include "UserTables.h"
#include "myRectangle.h"

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Keys on a screen: arrow and Tab navigation, direct number entry and
// the function keys.
class ScreenKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arrowChoosesAlignedThenNearest_data();
    void arrowChoosesAlignedThenNearest();
    void tabWraps_data();
    void tabWraps();
    void tabWithoutFocusables();
    void directEntry_data();
    void directEntry();
    void directEntryNeedsTheRight();
    void directEntryOnlyOnKeyDevices();
    void functionKeys_data();
    void functionKeys();
    void heldKeyPressesOnce();

private:
    myRectangle *box(const QRectF &rect);
    void key(int code, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false);
    void release(int code, bool repeat = false);

    ScreenScene *scene = nullptr;
    QGraphicsView *view = nullptr;
};

void ScreenKeysTest::init()
{
    // Type 3 lets digits go straight into the input field; directEntryOnlyOnKeyDevices() sets type
    // 4, where the same key has no effect.
    setHMIDeviceType(3);
    scene = new ScreenScene(nullptr);
    scene->setSceneRect(0, 0, 2000, 1000);
    view = new QGraphicsView(scene);
    // The view is not shown, so no window system activates the scene. QGraphicsScene reports its
    // focus item only while active, and without this event the focus checks would not see the item
    // that has the key focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene, &activate);
}

void ScreenKeysTest::cleanup()
{
    // The view goes first because it still refers to the scene. Items added to the scene are
    // deleted with it, so the tests never delete their fields and boxes.
    delete view;
    delete scene;
    // The prompt may hold a reference to a local variable of the test that set it, so it must not
    // stay in place for the next test.
    UserTables::setLogonPrompt({});
    UserTables &u = UserTables::instance();
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
}

myRectangle *ScreenKeysTest::box(const QRectF &rect)
{
    auto *r = new myRectangle;
    r->setRect(rect);
    r->setFlag(QGraphicsItem::ItemIsFocusable);
    // The scene takes ownership here. With equal z values, an item added later lies above the
    // earlier ones, which tabWraps() relies on.
    scene->addItem(r);
    return r;
}

void ScreenKeysTest::key(int code, const QString &text, Qt::KeyboardModifiers mods, bool repeat)
{
    QKeyEvent e(QEvent::KeyPress, code, mods, text, repeat);
    QApplication::sendEvent(scene, &e);
}

void ScreenKeysTest::release(int code, bool repeat)
{
    QKeyEvent e(QEvent::KeyRelease, code, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(scene, &e);
}

void ScreenKeysTest::arrowChoosesAlignedThenNearest_data()
{
    QTest::addColumn<QRectF>("level");
    QTest::addColumn<QRectF>("lower");
    QTest::addColumn<int>("expected"); // 0 none, 1 level, 2 lower
    // From (100,100,100,50): right edge 199, middle height 125.
    QTest::newRow("aligned far beats unaligned near") << QRectF(700, 100, 50, 50) << QRectF(250, 200, 50, 50) << 1;
    // Neither box covers height 125 (they span 300 to 350 and 200 to 250), so distance decides and
    // the lower one wins.
    QTest::newRow("unaligned: nearer anchor") << QRectF(700, 300, 50, 50) << QRectF(250, 200, 50, 50) << 2;
    // The left edges lie 901 and 801 px past the right edge at 199, both over the limit, and
    // neither box covers height 125.
    QTest::newRow("nothing beyond 800 px") << QRectF(1100, 300, 50, 50) << QRectF(1000, 900, 50, 50) << 0;
    // Spans 110 to 160 and so covers 125: the 800 px limit does not apply to an aligned item,
    // although it is 901 px away.
    QTest::newRow("aligned beyond 800 px") << QRectF(1100, 110, 50, 50) << QRectF(1000, 900, 50, 50) << 1;
}

void ScreenKeysTest::arrowChoosesAlignedThenNearest()
{
    QFETCH(QRectF, level);
    QFETCH(QRectF, lower);
    QFETCH(int, expected);
    myRectangle *current = box(QRectF(100, 100, 100, 50));
    myRectangle *a = box(level);
    myRectangle *b = box(lower);
    box(QRectF(0, 100, 50, 50)); // on the other side
    scene->setFocusItem(current);
    key(Qt::Key_Right);
    // With 0 expected, the focus has to stay on the item that had it.
    QGraphicsItem *want = expected == 1 ? a : expected == 2 ? static_cast<QGraphicsItem *>(b) : current;
    QCOMPARE(scene->focusItem(), want);
    // With a modifier the key goes to the item, the focus stays.
    scene->setFocusItem(current);
    key(Qt::Key_Right, QString(), Qt::ShiftModifier);
    QCOMPARE(scene->focusItem(), static_cast<QGraphicsItem *>(current));
}

void ScreenKeysTest::tabWraps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("to");
    // Items in descending stacking order are 2, 1, 0 (added last is on top).
    QTest::newRow("tab from the last wraps") << 0 << int(Qt::Key_Tab) << 2;
    QTest::newRow("tab goes on") << 2 << int(Qt::Key_Tab) << 1;
    QTest::newRow("backtab from the first wraps") << 2 << int(Qt::Key_Backtab) << 0;
    QTest::newRow("no focus: tab takes the first") << -1 << int(Qt::Key_Tab) << 2;
    QTest::newRow("no focus: backtab takes the last") << -1 << int(Qt::Key_Backtab) << 0;
    QTest::newRow("past a disabled item") << 1 << int(Qt::Key_Tab) << 0;
}

void ScreenKeysTest::tabWraps()
{
    QFETCH(int, from);
    QFETCH(int, keyCode);
    QFETCH(int, to);
    QList<myRectangle *> boxes;
    for (int i = 0; i < 3; ++i)
        boxes << box(QRectF(10 + 100 * i, 10, 50, 50));
    // Between 1 and 0 in the order, but not focusable now.
    myRectangle *disabled = box(QRectF(400, 10, 50, 50));
    // Gives -0.5, which is below boxes 2 and 1 at 0 and above box 0 at -2. The full order is 2, 1,
    // disabled, 0, so Tab from 1 has to step over the disabled box to reach 0.
    disabled->setZValue(0.5 - 1);
    disabled->setEnabled(false);
    boxes.at(0)->setZValue(-2);
    if (from >= 0)
        scene->setFocusItem(boxes.at(from));
    key(keyCode);
    QCOMPARE(scene->focusItem(), static_cast<QGraphicsItem *>(boxes.at(to)));
}

void ScreenKeysTest::tabWithoutFocusables()
{
    box(QRectF(0, 0, 10, 10))->setFlag(QGraphicsItem::ItemIsFocusable, false);
    // The event is built here instead of through key() because its accepted flag is read
    // afterwards. A QKeyEvent starts out accepted, so the flag is false only if the scene or its
    // handlers ignored the key.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(scene, &e);
    QVERIFY(!e.isAccepted());
    QVERIFY(!scene->focusItem());
}

void ScreenKeysTest::directEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The length of 10 counts the point: 10 - 2 decimals - 1 point leaves 7 integer digits. The
    // eighth digit typed brings the point with it, giving 1234567.8, and the ninth completes the
    // decimals.
    QTest::newRow("integer part fills, then the point goes in") << "123456789" << "1234567.89";
    QTest::newRow("full: digit and minus refused") << "1234567890-" << "1234567.89";
    // Minus toggles the sign of the whole text wherever it is typed: 12, then -12, then 12 again.
    QTest::newRow("minus on, minus off") << "12--" << "12";
    QTest::newRow("leading minus") << "12-" << "-12";
    QTest::newRow("second point refused") << "1.2.3" << "1.23";
}

void ScreenKeysTest::directEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    auto *input = new InputField;
    scene->addItem(input);
    scene->setInputField(input);
    auto *field = new NumberIOField;
    field->setMaxLength(10);
    field->setDecimals(2);
    scene->addItem(field);
    scene->setFocusItem(field);
    // Types one character per event. Anything other than minus and point must be a digit, since
    // the key code is Key_0 plus the digit's value.
    for (const QChar c : typed)
        key(c == QLatin1Char('-') ? Qt::Key_Minus : c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + c.digitValue(),
            QString(c));
    QCOMPARE(input->text(), text);
}

void ScreenKeysTest::directEntryNeedsTheRight()
{
    UserTables &u = UserTables::instance();
    u.authorizationNumbers[3] = 4;
    u.currentGroup = 7;
    // Group 7 exists but has no right bits, so the field with authorization id 3 is closed to it.
    u.groupRights[7] = 0;
    int prompts = 0;
    UserTables::setLogonPrompt([&prompts] { ++prompts; });
    auto *input = new InputField;
    scene->addItem(input);
    scene->setInputField(input);
    input->setText(QStringLiteral("5"), true);
    auto *field = new NumberIOField;
    field->setMaxLength(10);
    field->setAuthorizationId(3);
    scene->addItem(field);
    scene->setFocusItem(field);
    key(Qt::Key_7, QStringLiteral("7"));
    // The refused digit leaves the earlier text as it was and asks for a logon.
    QCOMPARE(input->text(), QStringLiteral("5"));
    QVERIFY(prompts > 0);
    // Bit 3 opens authorization id 3, whose number in the table is 4. The next digit is appended
    // to the 5 without focusing the field again.
    u.groupRights[7] = quint32(1) << 3;
    key(Qt::Key_7, QStringLiteral("7"));
    QCOMPARE(input->text(), QStringLiteral("57"));
}

void ScreenKeysTest::directEntryOnlyOnKeyDevices()
{
    setHMIDeviceType(4);
    auto *input = new InputField;
    scene->addItem(input);
    scene->setInputField(input);
    auto *field = new NumberIOField;
    field->setMaxLength(10);
    scene->addItem(field);
    scene->setFocusItem(field);
    key(Qt::Key_7, QStringLiteral("7"));
    QCOMPARE(input->text(), QString());
}

void ScreenKeysTest::functionKeys_data()
{
    QTest::addColumn<bool>("withScreenKey");
    QTest::addColumn<bool>("useGlobal");
    QTest::addColumn<bool>("kType");
    QTest::addColumn<bool>("screenRight");
    QTest::addColumn<int>("screenPresses");
    QTest::addColumn<int>("globalPresses");
    // The columns work together: a screen key takes the press unless it uses the global
    // assignment, and the global key fires when it is K-type or when the screen key hands over to
    // it.
    QTest::newRow("screen key") << true << false << false << true << 1 << 0;
    QTest::newRow("screen key with K-type global") << true << false << true << true << 1 << 1;
    QTest::newRow("screen key leaves it to the global one") << true << true << false << true << 0 << 1;
    QTest::newRow("global key alone, not K-type") << false << false << false << true << 0 << 0;
    QTest::newRow("global key alone, K-type") << false << false << true << true << 0 << 1;
    // A screen key refused for lack of the right does not fall back to the global key.
    QTest::newRow("refused screen key") << true << false << false << false << 0 << 0;
}

void ScreenKeysTest::functionKeys()
{
    QFETCH(bool, withScreenKey);
    QFETCH(bool, useGlobal);
    QFETCH(bool, kType);
    QFETCH(bool, screenRight);
    QFETCH(int, screenPresses);
    QFETCH(int, globalPresses);
    UserTables &u = UserTables::instance();
    u.authorizationNumbers[5] = 6;
    u.currentGroup = 7;
    u.groupRights[7] = screenRight ? quint32(1) << 5 : 0;
    UserTables::setLogonPrompt([] {});
    // The global key hangs on the view and the screen key on the scene. Both are named F1, and
    // that name ties them to Qt::Key_F1.
    auto *global = new SoftKey(view);
    global->setObjectName(QStringLiteral("F1"));
    global->setIsKType(kType);
    QSignalSpy globalPressed(global, SIGNAL(pressed()));
    SoftKey *screenKey = nullptr;
    // A spy needs its sender when it is built, so it exists only in rows with a screen key. It is
    // a local and goes before cleanup() deletes that key.
    std::unique_ptr<QSignalSpy> screenPressed;
    if (withScreenKey) {
        screenKey = new SoftKey(scene);
        screenKey->setObjectName(QStringLiteral("F1"));
        screenKey->setUseGlobalAssignment(useGlobal);
        screenKey->setAuthorizationId(5);
        screenPressed.reset(new QSignalSpy(screenKey, SIGNAL(pressed())));
    }
    key(Qt::Key_F1);
    QCOMPARE(globalPressed.count(), globalPresses);
    if (screenPressed)
        QCOMPARE(screenPressed->count(), screenPresses);
    // The soft keypads' K keys press the same keys.
    scene->pressSoftKey(Qt::Key_F1);
    // The second press comes without a release in between and must count like the first, so a
    // global count of 1 becomes 2 and 0 stays 0.
    QCOMPARE(globalPressed.count(), 2 * globalPresses);
}

void ScreenKeysTest::heldKeyPressesOnce()
{
    auto *k = new SoftKey(scene);
    k->setObjectName(QStringLiteral("Enter"));
    QSignalSpy pressed(k, SIGNAL(pressed()));
    QSignalSpy released(k, SIGNAL(released()));
    key(Qt::Key_Return);
    // Auto-repeat sends press and release pairs flagged as repeats while the key is down. Neither
    // kind may reach the soft key, so the counts stay at one press and no release.
    key(Qt::Key_Return, QString(), Qt::NoModifier, true);
    release(Qt::Key_Return, true);
    key(Qt::Key_Return, QString(), Qt::NoModifier, true);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 0);
    // Return and the keypad's Enter belong to the same soft key: pressed by one, it is let go by
    // the other.
    release(Qt::Key_Enter);
    // Waits with the event loop running, so the release may be reported later than the key event
    // itself.
    QTRY_COMPARE(released.count(), 1);
}

QTEST_MAIN(ScreenKeysTest)
#include "tst_screenkeys.moc"
