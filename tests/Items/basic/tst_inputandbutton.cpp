/*
 * Checks an input field that writes the texts handed to it into a value tag and reports through a
 * state tag, and a push button that turns calls and keys into an ordered run of signals. The
 * field's results are read from tags and from the messages the window receives, which takes a
 * started ItemRig; the other tests get by with a plain scene or none. Within the signal test each
 * step builds on the checked state left by the one before, so the order of calls matters.
 */
#include "AlarmButton.h"
#include "InputField.h"
#include "ItemRig.h"
#include "TagApi.h"

#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QStyle>
#include <QtTest>

// The input buffer on a running project and the item-drawn push button.
class TestInputAndButton : public QObject
{
    Q_OBJECT
private slots:
    void buffer_data();
    void buffer();
    void bufferTakesNoFocus();
    void buttonSignals();
    void buttonGeometryAndProperties();
};

namespace {
enum Tags { Value = 501, State = 502, Whole = 503 };
}

void TestInputAndButton::buffer_data()
{
    QTest::addColumn<int>("valueTag");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("state");
    QTest::addColumn<int>("valueWrites");
    QTest::newRow("double") << int(Value) << 2 << QStringList{"12.5"} << QVariant(12.5) << true << 1;
    // The text is not cut to 12: a fraction gives an integer tag 0, which still counts as one
    // write because the tag held 7.
    QTest::newRow("integer from a fraction") << int(Whole) << 0 << QStringList{"12.5"} << QVariant(0) << true << 1;
    QTest::newRow("integer") << int(Whole) << 0 << QStringList{"42"} << QVariant(42) << true << 1;
    // The second 42 changes nothing, so it causes no second write.
    QTest::newRow("same text twice") << int(Whole) << 0 << QStringList{"42", "42"} << QVariant(42) << true << 1;
    // An empty text writes 0 and lowers the state again: two writes, 42 and then 0.
    QTest::newRow("cleared") << int(Whole) << 0 << QStringList{"42", ""} << QVariant(0) << false << 2;
    // With -1 there is nothing to write to, but the state tag is raised all the same and Whole
    // keeps its 7.
    QTest::newRow("no value tag") << -1 << 0 << QStringList{"42"} << QVariant(7) << true << 0;
}

void TestInputAndButton::buffer()
{
    QFETCH(int, valueTag);
    QFETCH(int, decimals);
    QFETCH(QStringList, texts);
    ItemRig rig;
    rig.addTag(Value, 7);
    rig.addTag(State, 9);
    rig.addTag(Whole, 5);
    QVERIFY(rig.start());
    // A start value of 7 sets an untouched tag apart from one that was written with 0.
    setTagValue(Whole, 7, false);
    setTagValue(Value, 7, false);
    rig.deliver();
    // The start values have been delivered by now; clearing the window leaves only the field's own
    // writes to count.
    rig.fixture.window.clear();
    InputField f;
    f.setTagId(valueTag);
    f.setInputStateTagId(State);
    f.setDecimals(decimals);
    for (const QString &t : texts)
        f.setText(t, true);
    QVERIFY(f.isEditing());
    // Without a value tag, Whole is read instead, to show that it was left alone.
    const int shownTag = valueTag == -1 ? Whole : valueTag;
    // The expected column holds a double or an int inside a QVariant, so the tag's value is
    // brought to the matching type before the two are compared.
    QTEST(getTagValue(shownTag).type() == QVariant::Double ? QVariant(getTagValue(shownTag).toDouble())
                                                           : QVariant(getTagValue(shownTag).toInt()),
          "value");
    QTEST(getTagValue(State).toBool(), "state");
    rig.fixture.distribute();
    int writes = 0;
    // Filtering on the tag id keeps changes of other tags, such as State, out of the count.
    for (const auto &e : rig.fixture.window.ofType(1003))
        writes += e.a == valueTag ? 1 : 0;
    QTEST(writes, "valueWrites");
}

void TestInputAndButton::bufferTakesNoFocus()
{
    QGraphicsScene scene;
    auto *f = new InputField;
    f->setGeometry(QRectF(0, 0, 50, 20));
    scene.addItem(f);
    // The field lies far up in the stacking order, yet it takes no clicks or focus from the items
    // below it.
    QCOMPARE(f->zValue(), 65534.0);
    QCOMPARE(f->acceptedMouseButtons(), Qt::NoButton);
    QVERIFY(!(f->flags() & QGraphicsItem::ItemIsFocusable));
    QVERIFY(f->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(f->type(), 0x10018);
    QVERIFY(f->property("isTransparent").toBool());
}

void TestInputAndButton::buttonSignals()
{
    AlarmButton b;
    QStringList trace;
    connect(&b, &AlarmButton::toggled, [&trace](bool on) { trace << QStringLiteral("toggled %1").arg(on); });
    connect(&b, &AlarmButton::pressed, [&trace] { trace << QStringLiteral("pressed"); });
    connect(&b, &AlarmButton::clicked, [&trace] { trace << QStringLiteral("clicked"); });
    connect(&b, &AlarmButton::released, [&trace] { trace << QStringLiteral("released"); });
    // A release with no press before it is ignored, and so is checking a button that is not
    // checkable.
    b.buttonRelease();
    QVERIFY(trace.isEmpty());
    b.setChecked(true);
    QVERIFY(!b.isChecked());
    b.setCheckable(true);
    b.buttonPress();
    b.buttonRelease();
    b.buttonRelease();
    // The toggle is reported before the press, and the second release adds nothing.
    QCOMPARE(trace, (QStringList{"toggled 1", "pressed", "clicked", "released"}));
    trace.clear();
    QGraphicsScene scene;
    scene.addItem(&b);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The last argument marks this press as auto-repeat: it must be accepted, but may not press
    // the button again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // A scene without a view is inactive until it gets this event, and setFocus() would not give
    // the button the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&scene, &activate);
    b.setFocus();
    QApplication::sendEvent(&scene, &down);
    QApplication::sendEvent(&scene, &repeat);
    QApplication::sendEvent(&scene, &up);
    QCOMPARE(trace, (QStringList{"toggled 0", "pressed", "clicked", "released"}));
    QVERIFY(down.isAccepted() && repeat.isAccepted() && up.isAccepted());
    // Keys the button does not use go on: none of them presses it.
    trace.clear();
    // Space is among them, although it presses an ordinary QPushButton.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Space), int(Qt::Key_A), int(Qt::Key_F1)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&scene, &press);
        QApplication::sendEvent(&scene, &release);
        QVERIFY2(!press.isAccepted() && !release.isAccepted(), qPrintable(QKeySequence(key).toString()));
    }
    QVERIFY(trace.isEmpty());
    // The button lives on the stack, and a scene deletes the items it still holds, so it has to be
    // taken out first.
    scene.removeItem(&b);
}

void TestInputAndButton::buttonGeometryAndProperties()
{
    AlarmButton b(33, 20);
    // The rectangle lies around the origin in whole numbers: half of 33 gives 16 on the left, and
    // the remaining 17 go to the right.
    QCOMPARE(b.boundingRect().left(), -16.0);
    QCOMPARE(b.boundingRect().right(), 17.0);
    QCOMPARE(b.boundingRect().top(), -10.0);
    const int metric = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
    QCOMPARE(b.iconSize(), QSizeF(metric, metric));
    b.setIconSize(QSizeF(20, 10));
    QCOMPARE(b.property("iconSize").toSizeF(), QSizeF(20, 10));
    b.init();
    // init() changes the width given to the constructor, so a size read before it no longer holds
    // afterwards.
    QCOMPARE(b.width(), 32);
    QCOMPARE(b.type(), 0x10014);
    QVERIFY(AlarmButton::drawingButton()->styleSheet().contains(QStringLiteral("#ccd4ff")));
    // It paints through the shared button without a view.
    b.setText(QStringLiteral("OK"));
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The item draws around its origin; unmoved, its left and upper parts would fall outside the
    // image.
    p.translate(20, 20);
    QStyleOptionGraphicsItem opt;
    opt.rect = b.boundingRect().toRect();
    b.paint(&p, &opt, nullptr);
    p.end();
    // The image starts fully transparent, so any opacity here proves that something was drawn.
    QVERIFY(img.pixelColor(20, 5).alpha() > 0);
}

QTEST_MAIN(TestInputAndButton)
#include "tst_inputandbutton.moc"
