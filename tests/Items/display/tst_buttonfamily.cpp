/*
 * Drives push buttons and the switches built on them with mouse and key events, then compares the
 * signals they emit, the tag values they write and the pixels they paint. init() builds a new rig
 * for each test function and data row, filling in tags and resource pictures before it starts the
 * project, and cleanup() tears it down. Items put on the rig's scene are deleted by the test that
 * made them. An animated button delivers clicked() and released() later, through the event loop,
 * so several tests switch animation off or wait.
 */
#include "Button.h"
#include "GraphicSwitch.h"
#include "ItemRig.h"
#include "TagApi.h"
#include "TextSwitch.h"
#include "UserSight.h"
#include "WmfWriter.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QtTest>

// The push-button family on a shown screen of a running project: signal
// orders, rights, the switches' tag writes through the memory PLC and
// back, and pictures from the project's resources.
class TestButtonFamily : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void signalOrder_data();
    void signalOrder();
    void keyAutoRepeatAndOtherKeys();
    void focusLossCompletesClick();
    void checkedNeedsCheckable();
    void iconSizeFallsBackToStyle();
    void transformedButtonIsNotAnimated();
    void textSwitchWritesAndFollowsPlc_data();
    void textSwitchWritesAndFollowsPlc();
    void textSwitchLimitFlash_data();
    void textSwitchLimitFlash();
    void textSwitchIgnoresInvalidAndInactive();
    void graphicSwitchFollowsTag_data();
    void graphicSwitchFollowsTag();
    void pictures_data();
    void pictures();
    void metafileLikeWmf2gd();
    void buttonChangeAndCaption();
    void paintsEveryType();

private:
    // Owned through a raw pointer: init() allocates it, cleanup() deletes it and sets it back to
    // null.
    ItemRig *rig = nullptr;
};

namespace {
// Tag ids shared by init(), which registers them, and the switch tests, which hand them to the
// tagId property as plain ints.
enum Tags { PlcWord = 601, Internal = 602 };

// Records the family's signals by name in the order they come.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // Connects just those signals the item's meta-object has, so one recorder serves plain push
    // buttons and switches alike. The signatures must stay in normalized form, without spaces or
    // argument names, or indexOfSignal() does not find them and the signal is silently left out.
    explicit Recorder(QObject *item)
    {
        const QMetaObject *mo = item->metaObject();
        for (const char *s : {"pressed()", "released()", "clicked()", "toggled(bool)", "change()", "switchon()",
                              "switchoff()"}) {
            if (mo->indexOfSignal(s) < 0)
                continue;
            // The string form of connect() expects the code that the SIGNAL() macro puts in front
            // of a signature, which is the digit 2.
            const QByteArray sig = QByteArray("2") + s;
            const QString name = QString::fromLatin1(s).section('(', 0, 0);
            connect(item, sig.constData(), this, SLOT(record()));
            // Keyed by the meta-method index, the same number senderSignalIndex() returns in
            // record().
            names.insert(mo->indexOfSignal(s), name);
        }
    }
    QStringList seen;
    QHash<int, QString> names;
public slots:
    // Depends on being called by a signal: outside an emission there is no sender index to look
    // up. The connections are direct within one thread, so the list shows the true order of
    // emission.
    void record() { seen << names.value(senderSignalIndex()); }
};

// The rectangle's centre is taken in the item's own coordinates, so it goes through the scene
// before it becomes the viewport pixel that the QTest mouse functions need. A transformed item is
// covered by this too.
QPoint centreOf(QGraphicsView *view, AbstractItem *item)
{
    return view->mapFromScene(item->mapToScene(item->geometry().center()));
}

// Hands the event straight to the item through the scene, so the item needs no keyboard focus.
// With repeat set, the event looks like one from a key being held down.
void pressKey(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, int key, bool repeat = false)
{
    QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
    scene.sendEvent(item, &e);
}

// A rectangle, the outline of an ellipse and a thick polyline on a white
// 200 x 100 ground (libwmf fits what is drawn into its picture, and its
// GD renderer leaves ellipses unfilled).
QByteArray drawing()
{
    // The select() numbers follow the order of the brush() and pen() calls: the white brush is 0,
    // the first pen 1, the green brush 2, the second white brush 3, the black pen 4 and the red
    // pen 5. A new brush or pen in between shifts the numbers after it.
    WmfWriter w(QRect(0, 0, 200, 100));
    w.windowOrg(QPoint(0, 0));
    w.windowExt(QSize(200, 100));
    w.brush(0x00FFFFFF);
    w.pen(0, 0, 5);
    w.select(0);
    w.select(1);
    // Covers the full window, so that the bounds of what is drawn are the whole 200 x 100 and both
    // renderers place the later shapes at the same coordinates.
    w.rectangle(QRect(0, 0, 200, 100));
    w.brush(0x0000C000);
    w.select(2);
    w.rectangle(QRect(10, 10, 60, 40));
    // The ellipse gets a white inside on purpose: it then looks the same whether a renderer fills
    // it or not.
    w.brush(0x00FFFFFF);
    w.pen(0x00000000, 6);
    w.select(3);
    w.select(4);
    w.ellipse(QRect(110, 10, 80, 80));
    w.pen(0x000000FF, 8);
    w.select(5);
    w.polyline({QPoint(10, 80), QPoint(50, 60), QPoint(90, 80)});
    return w.bytes();
}

// Source and target have the same size, so one scene unit is one pixel and pixel (0, 0) shows the
// top left corner of the area. The white fill is needed because a new QImage holds undefined
// pixels; tests take white to mean that nothing was drawn.
QImage render(QGraphicsScene &scene, const QRectF &area)
{
    QImage img(area.size().toSize(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    scene.render(&p, QRectF(QPointF(0, 0), area.size()), area);
    return img;
}
} // namespace

void TestButtonFamily::init()
{
    rig = new ItemRig;
    // PlcWord has an address, and its writes are looked up in plc()->writes(). Internal has none
    // and is read back with getTagValue().
    rig->addTag(PlcWord, 3, 1, QStringLiteral("VW 0"), 2);
    rig->addTag(Internal, 3);
    WmfWriter picture(QRect(0, 0, 100, 100));
    picture.brush(0x000000ff);
    picture.select(0);
    picture.rectangle(QRect(0, 0, 100, 100));
    rig->fixture.writer.resources.insert(QStringLiteral("images/red.wmf"), picture.bytes());
    // Bytes that no metafile reader can parse, for the row where a failed load must leave the
    // earlier icon in place.
    rig->fixture.writer.resources.insert(QStringLiteral("images/bad.wmf"), QByteArray("not a metafile"));
    rig->fixture.writer.resources.insert(QStringLiteral("images/drawing.wmf"), drawing());
    QImage green(8, 8, QImage::Format_ARGB32);
    green.fill(Qt::green);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    green.save(&buf, "PNG");
    rig->fixture.writer.resources.insert(QStringLiteral("images/green.png"), png);
    // Comes last because the tags and pictures above belong to the project being started. If it
    // fails, Qt Test does not run the test function.
    QVERIFY(rig->start());
}

// Runs even when a test returned early on a failed check, so one row's tags and writes do not leak
// into the next.
void TestButtonFamily::cleanup()
{
    delete rig;
    rig = nullptr;
}

// Splits the expected signals by time: during the press, during the release call itself, and
// afterwards from the event loop. For the animated row, the press gives pressed(), the release
// call gives nothing, and clicked() and released() follow later. Without animation both come
// inside the release call. A right of -1 leads to no logon prompt, 5 is granted and 6 refused by
// the test.
void TestButtonFamily::signalOrder_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("atPress");
    QTest::addColumn<QStringList>("atRelease");
    QTest::addColumn<QStringList>("later");
    const QStringList click{"clicked", "released"};
    QTest::newRow("animated") << true << false << false << -1 << QStringList{"pressed"} << QStringList{} << click;
    QTest::newRow("plain") << false << false << false << -1 << QStringList{"pressed"} << click << QStringList{};
    // A checkable button changes state on the press and not on the release, so toggled() comes
    // before pressed().
    QTest::newRow("checkable") << false << true << false << -1 << QStringList{"toggled", "pressed"} << click
                               << QStringList{};
    QTest::newRow("checkable animated key") << true << true << true << -1 << QStringList{"toggled", "pressed"}
                                            << QStringList{} << click;
    QTest::newRow("key plain") << false << false << true << -1 << QStringList{"pressed"} << click << QStringList{};
    QTest::newRow("granted right") << false << false << false << 5 << QStringList{"pressed"} << click
                                   << QStringList{};
    // Checkable as well, so the row also shows that a refused press does not toggle.
    QTest::newRow("refused right") << false << true << false << 6 << QStringList{} << QStringList{}
                                   << QStringList{};
    QTest::newRow("refused right animated key") << true << false << true << 6 << QStringList{} << QStringList{}
                                                << QStringList{};
}

void TestButtonFamily::signalOrder()
{
    QFETCH(bool, animated);
    QFETCH(bool, checkable);
    QFETCH(bool, byKey);
    QFETCH(int, right);
    rig->setRight(5, true);
    rig->setRight(6, false);
    auto *b = new PushButtonItem(QStringLiteral("Go"));
    b->setGeometry(QRectF(100, 100, 80, 40));
    b->setAnimated(animated);
    b->setCheckable(checkable);
    b->setAuthorizationId(right);
    rig->scene.addItem(b);
    Recorder rec(b);
    const QPoint at = centreOf(rig->view, b);
    if (byKey)
        pressKey(rig->scene, b, QEvent::KeyPress, Qt::Key_Return);
    else {
        QVERIFY_USER_SEES_ITEM(b, rig->view, rig->view->mapToScene(at));
        QTest::mousePress(rig->view->viewport(), Qt::LeftButton, {}, at);
    }
    QTEST(rec.seen, "atPress");
    // Read between press and release: a permitted press has already checked the button, while a
    // refused one must leave it unchecked.
    QCOMPARE(b->isChecked(), checkable && right != 6);
    rec.seen.clear();
    if (byKey)
        pressKey(rig->scene, b, QEvent::KeyRelease, Qt::Key_Return);
    else
        QTest::mouseRelease(rig->view->viewport(), Qt::LeftButton, {}, at);
    QTEST(rec.seen, "atRelease");
    rec.seen.clear();
    QFETCH(QStringList, later);
    if (!later.isEmpty()) {
        // The spy can be created after the release because the delayed signals need the event
        // loop, which runs only inside wait(). Waiting for released(), the last of the two, means
        // clicked() is already recorded when the wait ends.
        QSignalSpy released(b, SIGNAL(released()));
        QVERIFY(released.wait(5000));
    }
    QCOMPARE(rec.seen, later);
    // The refused press asks for a logon once; the release that follows must not ask again.
    QCOMPARE(rig->logonPrompts, right == 6 ? 1 : 0);
    delete b;
}

// Return and Enter operate the button and Space does not. Auto-repeat events count neither as a
// press nor as a release, so a held key gives one click and not a stream of them.
void TestButtonFamily::keyAutoRepeatAndOtherKeys()
{
    auto *b = new PushButtonItem;
    b->setAnimated(false);
    rig->scene.addItem(b);
    Recorder rec(b);
    pressKey(rig->scene, b, QEvent::KeyPress, Qt::Key_Return, true);
    pressKey(rig->scene, b, QEvent::KeyPress, Qt::Key_Space);
    pressKey(rig->scene, b, QEvent::KeyRelease, Qt::Key_Space);
    QCOMPARE(rec.seen, QStringList());
    pressKey(rig->scene, b, QEvent::KeyPress, Qt::Key_Enter);
    // A repeated release must leave the button down; otherwise the real release below would have
    // nothing left to complete.
    pressKey(rig->scene, b, QEvent::KeyRelease, Qt::Key_Enter, true);
    QCOMPARE(rec.seen, QStringList{"pressed"});
    pressKey(rig->scene, b, QEvent::KeyRelease, Qt::Key_Enter);
    QCOMPARE(rec.seen, (QStringList{"pressed", "clicked", "released"}));
    // A release that finds the button not down emits nothing.
    pressKey(rig->scene, b, QEvent::KeyRelease, Qt::Key_Enter);
    QCOMPARE(rec.seen.size(), 3);
    delete b;
}

// The button keeps its default animation, yet losing the focus gives clicked() and released() at
// once, with no wait and no key release. A button left down here would miss its release, since the
// key event then goes to another item.
void TestButtonFamily::focusLossCompletesClick()
{
    auto *b = new PushButtonItem;
    auto *other = new PushButtonItem;
    rig->scene.addItem(b);
    rig->scene.addItem(other);
    b->setFocus();
    // A guard for the setup: if the button never had the focus, moving it away would send no
    // focus-out event and the test would check nothing.
    QVERIFY(b->hasFocus());
    Recorder rec(b);
    pressKey(rig->scene, b, QEvent::KeyPress, Qt::Key_Return);
    other->setFocus();
    QCOMPARE(rec.seen, (QStringList{"pressed", "clicked", "released"}));
    QVERIFY(!b->isDown());
    delete b;
    delete other;
}

void TestButtonFamily::checkedNeedsCheckable()
{
    PushButtonItem b;
    // A checked state set before checkable is dropped and not remembered, which is why it has to
    // be set again below. Code that loads properties must therefore write checkable first.
    b.setProperty("checked", true);
    QVERIFY(!b.isChecked());
    b.setProperty("checkable", true);
    b.setProperty("checked", true);
    QVERIFY(b.isChecked());
    b.setCheckable(false);
    b.setCheckedState(false);
    QVERIFY(!b.isChecked());
    // 0x10003 is QGraphicsItem::UserType + 3, the number by which qgraphicsitem_cast() and type()
    // comparisons know the class.
    QCOMPARE(b.type(), 0x10003);
    QCOMPARE(b.brush().color(), QColor(236, 233, 216));
    QCOMPARE(b.property("animated").toBool(), true);
}

namespace {
// Lets a test read the style option the button fills in, without painting it.
class OptionProbe : public PushButtonItem
{
public:
    QStyleOptionButton option() const
    {
        QStyleOptionButton o;
        initStyleOption(&o, nullptr);
        return o;
    }
};
} // namespace

void TestButtonFamily::iconSizeFallsBackToStyle()
{
    OptionProbe b;
    // One negative side makes the whole size invalid, so iconSize() answers with the style's
    // metric for both sides and the 5 is not used. The style option still carries the raw -1 x 5.
    b.setIconSize(QSizeF(-1, 5));
    const int metric = QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize);
    QCOMPARE(b.iconSize(), QSizeF(metric, metric));
    QCOMPARE(b.option().iconSize, QSize(-1, 5));
    b.setIconSize(QSizeF(20.4, 30.6));
    // Each side is rounded on its own to the nearest integer: 20.4 becomes 20 and 30.6 becomes 31.
    QCOMPARE(b.option().iconSize, QSize(20, 31));
    QVERIFY(b.option().state & QStyle::State_Raised);
    b.setFlat(true);
    QVERIFY(b.option().features & QStyleOptionButton::Flat);
    QVERIFY(!(b.option().state & QStyle::State_Sunken));
}

void TestButtonFamily::transformedButtonIsNotAnimated()
{
    auto *first = new PushButtonItem;
    auto *turned = new PushButtonItem;
    first->setGeometry(QRectF(10, 10, 50, 30));
    turned->setGeometry(QRectF(200, 10, 50, 30));
    turned->setTransform(QTransform().rotate(30));
    rig->scene.addItem(first);
    rig->scene.addItem(turned);
    pressKey(rig->scene, first, QEvent::KeyPress, Qt::Key_Return);
    // The growth is driven by the event loop, so this keeps it running until the scale has passed
    // 1.05.
    QTRY_VERIFY(first->transform().m11() > 1.05);
    // Pressing another button stops the first one's animation at scale 1.
    auto *second = new PushButtonItem;
    rig->scene.addItem(second);
    pressKey(rig->scene, first, QEvent::KeyRelease, Qt::Key_Return);
    pressKey(rig->scene, second, QEvent::KeyPress, Qt::Key_Return);
    // Checked with no wait: the press on the second button must reset the first one within the
    // same call, even though its release animation had just begun.
    QCOMPARE(first->transform().m11(), 1.0);
    const QTransform before = turned->transform();
    pressKey(rig->scene, turned, QEvent::KeyPress, Qt::Key_Return);
    pressKey(rig->scene, turned, QEvent::KeyRelease, Qt::Key_Return);
    // The turned button still delivers clicked() late, like an animated one; only its transform is
    // left alone, so the 30 degree rotation is not overwritten by a scale.
    QSignalSpy clicked(turned, SIGNAL(clicked()));
    QVERIFY(clicked.wait(5000));
    QCOMPARE(turned->transform(), before);
    delete first;
    delete second;
    delete turned;
}

// Lists the value written by each of two clicks. A checkable switch with on value 5 writes 5 and
// then 0; one that is not checkable cannot go on and writes 0 both times.
void TestButtonFamily::textSwitchWritesAndFollowsPlc_data()
{
    QTest::addColumn<int>("onValue");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<QList<int>>("writes");
    QTest::newRow("on value 1") << 1 << true << QList<int>{1, 0};
    QTest::newRow("on value 5") << 5 << true << QList<int>{5, 0};
    QTest::newRow("not checkable writes 0") << 1 << false << QList<int>{0, 0};
}

void TestButtonFamily::textSwitchWritesAndFollowsPlc()
{
    QFETCH(int, onValue);
    QFETCH(bool, checkable);
    QFETCH(QList<int>, writes);
    auto *s = new TextSwitch;
    s->setGeometry(QRectF(50, 50, 80, 40));
    s->setProperty("tagId", int(PlcWord));
    s->setProperty("onValue", onValue);
    s->setProperty("animated", false);
    s->setCheckable(checkable);
    rig->scene.addItem(s);
    rig->bind(PlcWord, s);
    Recorder rec(s);
    // Empties the log so that write number i belongs to click number i in the loop.
    rig->plc()->clearWrites();
    const QPoint at = centreOf(rig->view, s);
    QList<int> written;
    for (int i = 0; i < 2; ++i) {
        USER_CLICK_ITEM(s, rig->view, rig->view->mapToScene(at));
        QTRY_COMPARE(rig->plc()->writes().size(), i + 1);
        const QByteArray bytes = rig->plc()->writes().at(i).second;
        // The word comes low byte first: bytes 05 00 give 5 | 0 << 8 = 5. Going through quint8
        // keeps a byte above 127 from being sign-extended, and qint16 gives the result its sign
        // back.
        written << qint16(quint8(bytes.at(0)) | quint8(bytes.at(1)) << 8);
        if (i == 0)
            QCOMPARE(s->isChecked(), checkable);
    }
    QCOMPARE(written, writes);
    // Looks at the first press alone; the switch signals fall between toggled() and pressed(). The
    // rest of the list belongs to the release and the second click.
    if (checkable)
        QCOMPARE(rec.seen.mid(0, 4), (QStringList{"toggled", "switchon", "change", "pressed"}));
    // The PLC's value switches it back, without signals.
    rec.seen.clear();
    rig->setPlcBytes(PlcWord, QByteArray::fromHex("0000") + QByteArray());
    rig->setPlcBytes(PlcWord, onValue == 5 ? QByteArray::fromHex("0500") : QByteArray::fromHex("0100"));
    // After two clicks the switch is off, so a checked state here can come only from the delivered
    // onValue. A switch that is not checkable ignores it.
    rig->deliver();
    QCOMPARE(s->isChecked(), checkable);
    rig->setPlcBytes(PlcWord, QByteArray::fromHex("0100"));
    rig->deliver();
    // The comparison is with onValue itself and not with zero: a value of 1 keeps a switch with on
    // value 1 on, but turns one with on value 5 off.
    QCOMPARE(s->isChecked(), checkable && onValue == 1);
    QCOMPARE(rec.seen, QStringList());
    delete s;
}

// The states reach the switch as the second slot argument. Here 1 and 4 give the upper colour, 2
// and 5 the lower, and 0, 3 and 6 the normal one. Leaving normal flashes true and returning
// flashes false; 4, 5, 2, 3 passes from upper to lower without a signal in between, so it gives
// just one of each.
void TestButtonFamily::textSwitchLimitFlash_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<bool>>("flashes");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor n(Qt::green), u(Qt::red), l(Qt::yellow);
    QTest::newRow("upper and back") << QList<int>{0, 1, 1, 0} << QList<bool>{true, false}
                                    << QList<QColor>{n, u, u, n};
    QTest::newRow("upper to lower directly") << QList<int>{4, 5, 2, 3} << QList<bool>{true, false}
                                             << QList<QColor>{u, l, l, n};
    QTest::newRow("normal only") << QList<int>{0, 3, 6} << QList<bool>{} << QList<QColor>{n, n, n};
}

void TestButtonFamily::textSwitchLimitFlash()
{
    QFETCH(QList<int>, states);
    auto *s = new TextSwitch;
    rig->scene.addItem(s);
    s->setPen(QPen(Qt::blue, 3));
    s->setBrush(QBrush(Qt::green));
    // Set once the pen and brush hold the normal look, which the switch has to bring back when the
    // limit ends.
    s->setProperty("initialized", true);
    QSignalSpy flash(s, SIGNAL(limitFlash(bool)));
    QList<QColor> colours;
    for (int st : states) {
        s->slot_tagValueChanged(0, st);
        colours << s->brush().color();
    }
    QList<bool> flashes;
    for (const auto &args : flash)
        flashes << args.at(0).toBool();
    QTEST(flashes, "flashes");
    QTEST(colours, "colours");
    if (!flashes.isEmpty()) {
        // The limit colours bring a 1-wide pen in the frame colour, kept after.
        QCOMPARE(s->pen().width(), 1);
        QCOMPARE(s->pen().color(), QColor(Qt::blue));
    }
    delete s;
}

void TestButtonFamily::textSwitchIgnoresInvalidAndInactive()
{
    auto *s = new TextSwitch;
    rig->scene.addItem(s);
    s->slot_tagValueChanged(1, 0);
    QVERIFY(s->isChecked());
    // The value is not a number and leaves the checked state alone, but the limit state that comes
    // with it still applies and turns the switch red.
    s->slot_tagValueChanged(QStringLiteral("#####"), 1);
    QVERIFY(s->isChecked());
    QCOMPARE(s->brush().color(), QColor(Qt::red));
    QEvent off(QEvent::WindowDeactivate);
    // Sent directly, so the scene is inactive before the next line. From then on both value and
    // state are ignored: 0 with state 0 neither unchecks the switch nor takes the red away.
    QApplication::sendEvent(&rig->scene, &off);
    s->slot_tagValueChanged(0, 0);
    QVERIFY(s->isChecked());
    QCOMPARE(s->brush().color(), QColor(Qt::red));
    // Never initialized: back to the look it had before the limit.
    rig->activate();
    s->slot_tagValueChanged(1, 0);
    QCOMPARE(s->brush().color(), QColor(236, 233, 216));
    QCOMPARE(s->pen().color(), QColor(Qt::black));
    // Without a tag a press toggles and signals but writes nothing.
    rig->activate();
    rig->plc()->clearWrites();
    Recorder rec(s);
    pressKey(rig->scene, s, QEvent::KeyPress, Qt::Key_Return);
    QCOMPARE(rec.seen, (QStringList{"toggled", "switchoff", "change", "pressed"}));
    QVERIFY(rig->plc()->writes().isEmpty());
    delete s;
}

// With on value 5, the first 5 switches on, the second changes nothing and 0 switches off. A 1 is
// not the on value, so it counts as off. Unlike a text switch, this one emits its switch signals
// when the tag moves it, though not toggled().
void TestButtonFamily::graphicSwitchFollowsTag_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("signalsSeen");
    QTest::newRow("on, same, off") << QVariantList{5, 5, 0}
                                   << QStringList{"switchon", "change", "switchoff", "change"};
    QTest::newRow("off while off") << QVariantList{0, 1} << QStringList{};
    QTest::newRow("not a number") << QVariantList{QStringLiteral("#####"), QStringLiteral("abc")} << QStringList{};
}

void TestButtonFamily::graphicSwitchFollowsTag()
{
    QFETCH(QVariantList, values);
    auto *s = new GraphicSwitch;
    rig->scene.addItem(s);
    s->setProperty("onValue", 5);
    Recorder rec(s);
    for (const QVariant &v : values)
        s->slot_tagValueChanged(v, 1);
    QTEST(rec.seen, "signalsSeen");
    // A press writes onValue or 0 to the tag.
    s->setProperty("tagId", int(Internal));
    s->setProperty("animated", false);
    // Each row ends with the switch off, so the press writes 5 and switches it on. The tag is read
    // back at once, without running the event loop.
    const bool wasOn = s->isChecked();
    pressKey(rig->scene, s, QEvent::KeyPress, Qt::Key_Return);
    QCOMPARE(getTagValue(Internal).toInt(), wasOn ? 0 : 5);
    QCOMPARE(s->isChecked(), !wasOn);
    delete s;
}

// A PNG loads with or without a size, whereas a metafile set before the geometry gives no picture,
// and a later setGeometry() does not make up for it. A metafile that cannot be loaded keeps the
// blue icon, but a missing plain picture clears it. The suffix test is case-sensitive. Black
// stands for no picture.
void TestButtonFamily::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sizedFirst");
    QTest::addColumn<QRgb>("centre");
    const QRgb keep = qRgb(0, 0, 255);
    QTest::newRow("png") << "green.png" << true << qRgb(0, 255, 0);
    QTest::newRow("png before geometry") << "green.png" << false << qRgb(0, 255, 0);
    QTest::newRow("wmf") << "red.wmf" << true << qRgb(255, 0, 0);
    QTest::newRow("wmf before geometry") << "red.wmf" << false << qRgb(0, 0, 0);
    QTest::newRow("unreadable wmf keeps") << "bad.wmf" << true << keep;
    QTest::newRow("missing png") << "none.png" << true << qRgb(0, 0, 0);
    QTest::newRow("missing wmf keeps") << "none.wmf" << true << keep;
    QTest::newRow("upper-case WMF is a plain picture") << "red.WMF" << true << qRgb(0, 0, 0);
}

void TestButtonFamily::pictures()
{
    QFETCH(QString, name);
    QFETCH(bool, sizedFirst);
    QFETCH(QRgb, centre);
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    for (int kind = 0; kind < 2; ++kind) {
        Button b;
        GraphicSwitch g;
        // The cast gives both branches of the conditional a common pointer type.
        PushButtonItem *item = kind == 0 ? static_cast<PushButtonItem *>(&b) : &g;
        item->setIcon(QIcon(QPixmap::fromImage(blue)));
        if (sizedFirst)
            item->setGeometry(QRectF(0, 0, 40, 40));
        item->setProperty("iconName", name);
        item->setGeometry(QRectF(0, 0, 40, 40));
        const QImage shown = item->icon().pixmap(QSize(40, 40)).toImage();
        // A null image has no pixels to read, so it is counted as black.
        const QRgb got = shown.isNull() ? qRgb(0, 0, 0) : shown.pixel(shown.width() / 2, shown.height() / 2);
        // Channels are compared one by one to leave alpha out: a fully transparent black pixel has
        // to match the opaque black in the table.
        QCOMPARE(qRed(got), qRed(centre));
        QCOMPARE(qGreen(got), qGreen(centre));
        QCOMPARE(qBlue(got), qBlue(centre));
        QCOMPARE(item->property("iconName").toString(), name);
    }
    GraphicSwitch g;
    g.setGeometry(QRectF(0, 0, 40, 40));
    g.setProperty("onIconName", QStringLiteral("red.wmf"));
    QVERIFY(!g.onIcon().isNull());
    QVERIFY(g.icon().isNull());
}

namespace {
// Reads the caption the button would hand to the style, so a test can follow text changes without
// looking at pixels.
class CaptionProbe : public Button
{
public:
    QString caption() const
    {
        QStyleOptionButton o;
        initStyleOption(&o, nullptr);
        return o.text;
    }
};
} // namespace

void TestButtonFamily::metafileLikeWmf2gd()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wmf2gd"));
    if (tool.isEmpty())
        QSKIP("wmf2gd (libwmf-bin) is not installed");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("drawing.wmf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(drawing());
    // Flushes the drawing to disk before the other process opens it.
    f.close();
    const QString png = dir.filePath(QStringLiteral("drawing.png"));
    QProcess p;
    p.start(tool, {QStringLiteral("-t"), QStringLiteral("png"), QStringLiteral("-o"), png, f.fileName()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // Scaled to the window size because the tool chooses its own output size, and the probes are
    // given in 200 x 100 coordinates.
    const QImage reference = QImage(png).scaled(200, 100).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!reference.isNull());
    Button b;
    b.setGeometry(QRectF(0, 0, 200, 100));
    b.setProperty("iconName", QStringLiteral("drawing.wmf"));
    QVERIFY(!b.icon().isNull());
    const QImage ours = b.icon().pixmap(QSize(200, 100)).toImage();
    QCOMPARE(ours.size(), QSize(200, 100));
    // Inside the rectangle, on the ellipse and the polyline, and beside them.
    const QList<QPoint> probes{{40, 30}, {111, 50}, {150, 11}, {188, 50}, {50, 62}, {20, 77}, {80, 77}, {90, 40}, {5, 95}, {100, 50}};
    // The points lie well inside a stroke or well away from one, so that edge smoothing does not
    // matter. For (20, 77), the line from (10, 80) to (50, 60) passes y = 75 at x = 20, and a pen
    // 8 wide still covers it. Transparent pixels are taken as white ground.
    for (const QPoint &at : probes) {
        const QRgb mine = qAlpha(ours.pixel(at)) == 0 ? qRgb(255, 255, 255) : ours.pixel(at);
        QVERIFY2(QColor(mine).name() == QColor(reference.pixel(at)).name(), qPrintable(QStringLiteral("at %1,%2: %3 vs %4 (reference %5x%6)").arg(at.x()).arg(at.y()).arg(QColor(mine).name(), QColor(reference.pixel(at)).name()).arg(QImage(png).width()).arg(QImage(png).height())));
    }
}

void TestButtonFamily::buttonChangeAndCaption()
{
    auto *b = new CaptionProbe;
    b->setGeometry(QRectF(300, 300, 100, 40));
    b->setText(QStringLiteral("off"));
    b->setProperty("onText", QStringLiteral("on"));
    b->setProperty("isOnTextEnable", true);
    b->setProperty("animated", false);
    rig->scene.addItem(b);
    Recorder rec(b);
    const auto caption = [b] { return b->caption(); };
    QCOMPARE(caption(), QStringLiteral("off"));
    pressKey(rig->scene, b, QEvent::KeyPress, Qt::Key_Return);
    QCOMPARE(caption(), QStringLiteral("on"));
    pressKey(rig->scene, b, QEvent::KeyRelease, Qt::Key_Return);
    QCOMPARE(caption(), QStringLiteral("off"));
    // change() is relayed from pressed() and released(), one for each.
    QCOMPARE(rec.seen.count(QStringLiteral("change")), 2);
    // Taken out so that the order of the other three can be compared without fixing where change()
    // falls between them.
    rec.seen.removeAll(QStringLiteral("change"));
    QCOMPARE(rec.seen, (QStringList{"pressed", "clicked", "released"}));
    QCOMPARE(b->property("buttonMode").toInt(), 0);
    delete b;
}

void TestButtonFamily::paintsEveryType()
{
    // Every look paints inside its rectangle without touching the outside.
    const QRectF area(0, 0, 200, 100);
    QList<PushButtonItem *> items;
    for (int t = 0; t < 3; ++t) {
        auto *s = new TextSwitch;
        s->setButtonType(TextSwitch::ButtonType(t));
        items << s;
    }
    auto *inv = new Button;
    inv->setButtonMode(Button::Invisible);
    items << inv;
    auto *pic = new Button;
    pic->setGeometry(QRectF(20, 20, 100, 50));
    // The geometry is set first because a metafile is loaded for the size the item has at that
    // moment.
    pic->setProperty("iconName", QStringLiteral("red.wmf"));
    pic->setProperty("showText", true);
    items << pic;
    for (PushButtonItem *item : items) {
        QGraphicsScene scene(area);
        item->setGeometry(QRectF(20, 20, 100, 50));
        item->setPen(QPen(Qt::black));
        scene.addItem(item);
        const QImage img = render(scene, area);
        QCOMPARE(img.pixel(5, 5), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(190, 90), qRgb(255, 255, 255));
        bool drawn = false;
        for (int x = 20; x < 120 && !drawn; ++x)
            for (int y = 20; y < 70 && !drawn; ++y)
                drawn = img.pixel(x, y) != qRgb(255, 255, 255);
        // The invisible button is the one item that must leave its rectangle white.
        QCOMPARE(drawn, item != inv);
        if (item == pic)
            QCOMPARE(img.pixel(30, 30), qRgb(255, 0, 0));
        // Must happen before the local scene goes out of scope: deleting the item takes it off the
        // scene, while a scene destroyed first would delete it and leave this pointer dangling.
        delete item;
    }
}

QTEST_MAIN(TestButtonFamily)
#include "tst_buttonfamily.moc"
