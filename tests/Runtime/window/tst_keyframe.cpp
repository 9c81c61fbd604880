/*
 * Tests the device frame's keys, the drawing of a key item, the help dialog and the alarm-audio
 * button. The key tests build a frame scene and a screen scene by hand, send mouse events to the
 * frame with click() and then deliver the posted key events, which a KeyLog filter records on
 * their way to the screen or a dialog. The help and audio tests open a whole window through open()
 * instead. Device type, runtime view and user tables are global state, so a test sets what it
 * depends on before it sends input.
 */
#include "AbstractItem.h"
#include "HelpInfoDialog.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "KeyItem.h"
#include "KeyScreenScene.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"
#include "SoftKey.h"
#include "UserTables.h"
#include "TestScene.h"
#include "myRectangle.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QResource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Records the keys that reach an object.
class KeyLog : public QObject
{
public:
    QList<QPair<QEvent::Type, int>> keys;
    // Returning false lets the event travel on, so the watched object still reacts to the key it
    // is logged for.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            keys << qMakePair(e->type(), static_cast<QKeyEvent *>(e)->key());
        return false;
    }
};

// Stands for the display items' push button where the window places one.
class TestButton : public AbstractItem
{
    Q_OBJECT
public:
    TestButton() { setFlag(ItemIsFocusable); }
    // The rectangle starts at the item's own origin and takes only the size from geometry(), since
    // the position is already part of the item's place in the scene.
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), geometry().size()); }
signals:
    // A test emits this itself to stand for the operator's click, without sending mouse events.
    void clicked();
};

} // namespace

// The device frame's keys, the key items, help and the alarm-audio button.
class KeyFrameTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void keyItemLooks_data();
    void keyItemLooks();
    void frameKeys_data();
    void frameKeys();
    void escapeGoesToAnOpenDialog();
    void doubleClickCountsOnce();
    void refusedKeyShowsNoPress();
    void helpDialog();
    void audioButton_data();
    void audioButton();
    void noAudioButtonWithoutScreen();

private:
    void click(QGraphicsScene *scene, const QPointF &at, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton);
    MainWin *open(const QList<ProjectWriter::ScreenObject> &objects, bool withScreens = true);

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("frame"), 1};
};

void KeyFrameTest::initTestCase()
{
    ItemFactory::addBasicItems();
    ItemFactory::add<TestButton>(QStringLiteral("Button"));
}

void KeyFrameTest::cleanup()
{
    // The window is closed before the writer is emptied. The fresh writer keeps screens of one
    // data row out of the next.
    runtime.close();
    writer = ProjectWriter();
}

// With withScreens false the screen file is still written, but the project lists no screen, and
// the window then comes up without a scene.
MainWin *KeyFrameTest::open(const QList<ProjectWriter::ScreenObject> &objects, bool withScreens)
{
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    if (withScreens)
        writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}} << objects;
    writer.screens << s;
    return runtime.open(writer, running);
}

// Sends one scene event directly, so its effect is there when the call returns, apart from events
// that the handler posts. A release reports no button as still held, as Qt does: button() names
// the one that changed, buttons() those that remain down.
void KeyFrameTest::click(QGraphicsScene *scene, const QPointF &at, QEvent::Type type, Qt::MouseButton button)
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(at);
    e.setButton(button);
    e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    QApplication::sendEvent(scene, &e);
}

void KeyFrameTest::keyItemLooks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("clickable");
    QTest::addColumn<int>("side");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("led");
    // ENTER is the larger key, 56 instead of 50 on a side, and ACK is the one row with a red LED.
    // The last row differs from F1 in being not clickable, which takes away the bevel and changes
    // the cursor.
    QTest::newRow("ENTER") << "ENTER" << true << 56 << QColor(0, 114, 184) << QColor(Qt::green);
    QTest::newRow("ACK") << "ACK" << true << 50 << QColor(236, 236, 0) << QColor(Qt::red);
    QTest::newRow("F1") << "F1" << true << 50 << QColor(Qt::darkGray) << QColor(Qt::green);
    QTest::newRow("flat") << "F2" << false << 50 << QColor(Qt::darkGray) << QColor(Qt::green);
}

void KeyFrameTest::keyItemLooks()
{
    QFETCH(QString, label);
    QFETCH(bool, clickable);
    QFETCH(int, side);
    QFETCH(QColor, face);
    QFETCH(QColor, led);
    KeyItem key(label, label, 0, clickable);
    QCOMPARE(key.boundingRect().size(), QSizeF(side, side));
    QCOMPARE(key.cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    QCOMPARE(graphicsItemToObject(&key), static_cast<QObject *>(&key));
    // The key paints around its own origin, so the painter moves to the middle of the image first.
    // Magenta is none of the expected colours, so a pixel the key left unpainted cannot pass for a
    // painted one.
    const auto render = [&key, side] {
        QImage img(side, side, QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        p.translate(side / 2, side / 2);
        key.paint(&p, nullptr, nullptr);
        return img;
    };
    QImage img = render();
    const int h = side / 2;
    // With side 56, h is 28: the LED covers pixels 3 to 10 and the sample is pixel 7. With side 50
    // it covers 0 to 7 and the sample is pixel 4.
    QCOMPARE(img.pixelColor(h - 25 + 4, h - 25 + 4), led);           // LED square at (-25,-25) is 8 wide
    if (!clickable) {
        // No bevel; the face shows through a black diagonal hatch.
        int black = 0, grey = 0;
        // Ten neighbouring pixels of one row are counted, and both colours must occur. A single
        // sample would depend on where the hatch lines fall.
        for (int x = h + 10; x < h + 20; ++x) {
            black += img.pixelColor(x, h + 15) == QColor(Qt::black);
            grey += img.pixelColor(x, h + 15) == face;
        }
        QVERIFY(black > 0 && grey > 0);
        QCOMPARE(img.pixelColor(1, h) == QColor(Qt::white), false);
    } else {
        QCOMPARE(img.pixelColor(h + 15, h + 15), face); // inside the face, away from the label
    }
    if (clickable) {
        QCOMPARE(img.pixelColor(1, h), QColor(Qt::white));           // left bevel released
        QCOMPARE(img.pixelColor(side - 2, h), QColor(Qt::black));    // right bevel released
        QGraphicsScene scene;
        scene.addItem(&key);
        // The right button comes first, while the key is still up, so a press it caused could not
        // be hidden by an earlier left press.
        click(&scene, QPointF(0, 0), QEvent::GraphicsSceneMousePress, Qt::RightButton);
        QVERIFY(!key.isPressed());
        click(&scene, QPointF(0, 0), QEvent::GraphicsSceneMousePress);
        QVERIFY(key.isPressed());
        img = render();
        // Pressing does not simply swap the bevel: the left edge turns from white to black, but
        // the right edge takes the face colour.
        QCOMPARE(img.pixelColor(1, h), QColor(Qt::black));
        QCOMPARE(img.pixelColor(side - 2, h), face);
        click(&scene, QPointF(0, 0), QEvent::GraphicsSceneMouseRelease);
        QVERIFY(!key.isPressed());
        // The key lives on the stack while a scene deletes the items it still holds. It has to be
        // taken out before the scene is destroyed.
        scene.removeItem(&key);
    }
    key.setHasLED(false);
    QCOMPARE(render().pixelColor(h - 25 + 4, h - 25 + 4) == led, false);
}

void KeyFrameTest::frameKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("posted"); // 0: none
    QTest::addColumn<int>("softKeyPresses");
    // The frame leaves Enter's function key to the posted key.
    QTest::newRow("Enter: posted") << "Enter" << 1 << int(Qt::Key_Enter) << 1;
    // What is posted depends on the device type: NumLock goes out as NumLock on type 1, as
    // ScrollLock on type 2 and not at all on type 4. The soft key is pressed once in each of these
    // cases.
    QTest::newRow("NumLock on type 1") << "NumLock" << 1 << int(Qt::Key_NumLock) << 1;
    QTest::newRow("NumLock on type 2") << "NumLock" << 2 << int(Qt::Key_ScrollLock) << 1;
    QTest::newRow("NumLock on type 4") << "NumLock" << 4 << 0 << 1;
    QTest::newRow("Home on type 3") << "Home" << 3 << int(Qt::Key_Home) << 1;
    QTest::newRow("Home on type 2") << "Home" << 2 << 0 << 1;
    QTest::newRow("F1") << "F1" << 1 << 0 << 1;
}

void KeyFrameTest::frameKeys()
{
    QFETCH(QString, name);
    QFETCH(int, deviceType);
    QFETCH(int, posted);
    QFETCH(int, softKeyPresses);
    setHMIDeviceType(deviceType);
    QGraphicsView screenView;
    ScreenScene screen(nullptr);
    screenView.setScene(&screen);
    // The global now points at a view on the stack, so it is set back to null at the end of the
    // test, before the view goes.
    setRuntimeView(&screenView);
    KeyScreenScene frame(&screenView, nullptr);
    frame.setSceneRect(0, 0, 400, 300);
    auto *key = new KeyItem(name, name, 0, true);
    key->setPos(100, 100);
    frame.addItem(key);
    auto *soft = new SoftKey(&screen);
    // The soft key carries the name of the frame key. The test counts its presses separately from
    // the posted keys, because one tap can cause both.
    soft->setObjectName(name);
    QSignalSpy pressed(soft, SIGNAL(pressed()));
    KeyLog log;
    screen.installEventFilter(&log);
    click(&frame, QPointF(100, 100), QEvent::GraphicsSceneMousePress);
    click(&frame, QPointF(100, 100), QEvent::GraphicsSceneMouseRelease);
    // The posted keys reach the screen, and so the log, only here. The mouse events above were
    // sent directly and have already been handled.
    QCoreApplication::sendPostedEvents(&screen);
    QList<QPair<QEvent::Type, int>> expected;
    if (posted)
        expected << qMakePair(QEvent::KeyPress, posted) << qMakePair(QEvent::KeyRelease, posted);
    // One tap, one press, also where the posted key has the key's name.
    QCOMPARE(log.keys, expected);
    QCOMPARE(pressed.count(), softKeyPresses);
    // Beside the keys nothing happens.
    log.keys.clear();
    // The key sits at (100, 100) and reaches at most 28 from there, so this point is well clear of
    // it.
    click(&frame, QPointF(300, 250), QEvent::GraphicsSceneMousePress);
    click(&frame, QPointF(300, 250), QEvent::GraphicsSceneMouseRelease);
    QCoreApplication::sendPostedEvents(&screen);
    QVERIFY(log.keys.isEmpty());
    setRuntimeView(nullptr);
}

void KeyFrameTest::escapeGoesToAnOpenDialog()
{
    setHMIDeviceType(1);
    QGraphicsView screenView;
    ScreenScene screen(nullptr);
    screenView.setScene(&screen);
    KeyScreenScene frame(&screenView, nullptr);
    auto *key = new KeyItem(QStringLiteral("ESC"), QStringLiteral("Escape"), 0, true);
    frame.addItem(key);
    KeyLog toScreen, toDialog;
    screen.installEventFilter(&toScreen);
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMousePress);
    // Delivers the press while no dialog is open, which fixes the screen's count at 1. The release
    // comes after the dialog is shown and must not raise it.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(toScreen.keys.size(), 1);
    QDialog dialog;
    dialog.installEventFilter(&toDialog);
    dialog.show();
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMouseRelease);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(toScreen.keys.size(), 1);
    QCOMPARE(toDialog.keys, (QList<QPair<QEvent::Type, int>>{qMakePair(QEvent::KeyRelease, int(Qt::Key_Escape))}));
}

void KeyFrameTest::doubleClickCountsOnce()
{
    setHMIDeviceType(1);
    QGraphicsView screenView;
    ScreenScene screen(nullptr);
    screenView.setScene(&screen);
    KeyScreenScene frame(&screenView, nullptr);
    frame.addItem(new KeyItem(QStringLiteral("HOME"), QStringLiteral("Home"), 0, true));
    auto *soft = new SoftKey(&screen);
    soft->setObjectName(QStringLiteral("Home"));
    QSignalSpy pressed(soft, SIGNAL(pressed()));
    KeyLog log;
    screen.installEventFilter(&log);
    // Press, release, then the double click and its release.
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMousePress);
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMouseRelease);
    // A double click arrives in place of a second press. It must not press the soft key again, and
    // the release after it must not post a second Home release.
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMouseDoubleClick);
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMouseRelease);
    QCoreApplication::sendPostedEvents();
    // The frame's press only: the posted Home key reaching the screen
    // presses nothing more.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(log.keys, (QList<QPair<QEvent::Type, int>>{qMakePair(QEvent::KeyPress, int(Qt::Key_Home)),
                                                         qMakePair(QEvent::KeyRelease, int(Qt::Key_Home))}));
}

void KeyFrameTest::refusedKeyShowsNoPress()
{
    UserTables &u = UserTables::instance();
    // The soft key asks for authorization 2, which maps to 3, while the current group 7 has rights
    // 0. That combination makes the press refused.
    u.authorizationNumbers[2] = 3;
    u.currentGroup = 7;
    u.groupRights[7] = 0;
    int prompts = 0;
    // Counts the logon requests instead of opening a prompt. The lambda refers to the local
    // counter, so it has to be replaced before this function returns.
    UserTables::setLogonPrompt([&prompts] { ++prompts; });
    QGraphicsView screenView;
    ScreenScene screen(nullptr);
    screenView.setScene(&screen);
    KeyScreenScene frame(&screenView, nullptr);
    auto *key = new KeyItem(QStringLiteral("F3"), QStringLiteral("F3"), 0, true);
    frame.addItem(key);
    auto *soft = new SoftKey(&screen);
    soft->setObjectName(QStringLiteral("F3"));
    soft->setAuthorizationId(2);
    QSignalSpy pressed(soft, SIGNAL(pressed()));
    click(&frame, QPointF(0, 0), QEvent::GraphicsSceneMousePress);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(prompts > 0);
    QVERIFY(!key->isPressed());
    // UserTables is one shared instance, so the refusing setup would otherwise reach into later
    // tests.
    UserTables::setLogonPrompt({});
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
}

void KeyFrameTest::helpDialog()
{
    QVERIFY(open({{QStringLiteral("Rectangle"), {{QStringLiteral("id"), 1}, {QStringLiteral("toolTip"), QStringLiteral("Pump speed")}}},
                  {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 2}}}}));
    ScreenScene *s = window->screen(1);
    // A scene gives focus only to items that accept it. Without this flag setFocusItem() would
    // leave no item focused, and the help would have no item to take its text from.
    window->item(1)->setFlag(QGraphicsItem::ItemIsFocusable);
    window->item(2)->setFlag(QGraphicsItem::ItemIsFocusable);
    s->setFocusItem(window->item(1));
    QMetaObject::invokeMethod(window, "slot_helpInfo");
    HelpInfoDialog *dialog = helpDialogForScene(s);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->shownText(), QStringLiteral("Pump speed"));
    QCOMPARE(dialog->size(), QSize(390, 170));
    QGraphicsProxyWidget *holder = dialog->graphicsProxyWidget();
    // The dialog is centred on the 800 by 480 screen: (800 - 390) / 2 is 205 and (480 - 170) / 2
    // is 155.
    QCOMPARE(holder->pos(), QPointF(205, 155));
    QVERIFY(holder->zValue() > 1e10);
    s->setFocusItem(window->item(2));
    // The second request comes from the frame's signal rather than the slot. It must reuse the
    // scene's dialog and replace its text; item 2 has no toolTip, so the fallback text appears.
    emit static_cast<KeyScreenScene *>(window->keyFrame())->helpTriggered();
    QCOMPARE(helpDialogForScene(s), dialog);
    QCOMPARE(dialog->shownText(), QStringLiteral("No info text available."));
}

void KeyFrameTest::audioButton_data()
{
    QTest::addColumn<QList<double>>("zValues");
    QTest::addColumn<double>("expected");
    // The expected value is the whole part of the highest z plus 10: 12.2 gives 12 and then 22.
    // The count starts from zero, so an empty place and items below zero both give 10.
    QTest::newRow("over 3.7 and 12.2") << QList<double>{3.7, 12.2} << 22.0;
    QTest::newRow("empty place") << QList<double>{} << 10.0;
    QTest::newRow("below zero") << QList<double>{-4.0, -1.5} << 10.0;
}

void KeyFrameTest::audioButton()
{
    QFETCH(QList<double>, zValues);
    QFETCH(double, expected);
    QList<ProjectWriter::ScreenObject> objects;
    int id = 1;
    for (double z : zValues)
        objects << ProjectWriter::ScreenObject{QStringLiteral("Rectangle"),
                                               {{QStringLiteral("id"), id++}, {QStringLiteral("rect"), QRectF(600, 400, 150, 60)},
                                                {QStringLiteral("zValue"), z}}};
    QVERIFY(open(objects));
    QMetaObject::invokeMethod(window, "showAlarmAudioBttn", Q_ARG(bool, true));
    // A QPointer turns null when its object is destroyed. The check after the second call thus
    // shows that the first button is really deleted, and at once, as no event loop runs in
    // between.
    QPointer<QObject> first(window->audioButton());
    QMetaObject::invokeMethod(window, "showAlarmAudioBttn", Q_ARG(bool, true));
    QVERIFY(!first);
    auto *button = qobject_cast<TestButton *>(window->audioButton());
    QVERIFY(button);
    QCOMPARE(button->scene(), static_cast<QGraphicsScene *>(window->screen(1)));
    QCOMPARE(button->zValue(), expected);
    // The button ends 5 short of the right and bottom edges: 665 + 130 is 795 and 445 + 30 is 475.
    // The rectangles of the rows reach from (600, 400) to (750, 460), so they lie partly under it.
    QCOMPARE(button->geometry(), QRectF(665, 445, 130, 30));
    QCOMPARE(button->text(), QStringLiteral("close alarm audio"));
    emit button->clicked();
    // A click takes the button off the scene and disables it but does not delete it, so the
    // pointer can still be used here. The call with false below is what destroys it.
    QVERIFY(!button->scene());
    QVERIFY(!button->isEnabled());
    QPointer<QObject> clicked(button);
    QMetaObject::invokeMethod(window, "showAlarmAudioBttn", Q_ARG(bool, false));
    QVERIFY(!clicked);
    QVERIFY(!window->audioButton());
}

void KeyFrameTest::noAudioButtonWithoutScreen()
{
    QVERIFY(open({}, false));
    QVERIFY(!window->view()->scene());
    QMetaObject::invokeMethod(window, "showAlarmAudioBttn", Q_ARG(bool, true));
    QVERIFY(!window->audioButton());
}

QTEST_MAIN(KeyFrameTest)
#include "tst_keyframe.moc"
