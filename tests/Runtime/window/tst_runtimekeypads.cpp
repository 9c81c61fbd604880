/*
 * Opens real runtime windows on small generated projects and checks the keypad singletons that
 * come with them: their parents, sizes and places, the device keys that close them, and whether an
 * open keypad holds back a screen change. open() writes the project and hands it to the fixture,
 * which keeps the window, and close() takes it down again. The keypads are reached through static
 * instance() calls, so a test must fetch them afresh after each open().
 */
#include "CharacterKeypad.h"
#include "CharacterKeypad_2.h"
#include "DateTimeKeypad.h"
#include "GCodeKeypad.h"
#include "ItemFactory.h"
#include "KeypadSeam.h"
#include "KeypadSingletons.h"
#include "MainWin.h"
#include "NumericKeypad.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "ScreenScene.h"
#include "SoftKey.h"
#include "RunningScene.h"
#include "TestScene.h"
#include "RuntimeGlobals.h"
#include "tikaKeypad.h"

#include <QGraphicsView>
#include <QResource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The keypads of a runtime window: made, placed and replaced with it.
class TestRuntimeKeypads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void madeAndPlaced();
    void newWindowNewKeypads();
    void keypadKeepsTheScreen_data();
    void keypadKeepsTheScreen();

private:
    MainWin *open(int deviceType, const QList<int> &screens = {1});
    void close();
    RuntimeWindowFixture runtime;
    // A reference to the fixture's own pointer, so it follows each open and close without being
    // set here. It must stay declared after runtime, because members are initialised in that
    // order.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("keypads"), 1};
};

void TestRuntimeKeypads::initTestCase()
{
    ItemFactory::addBasicItems();
}

// Writes one file per number in screens, each with a bare ScreenScene: {1, 2} gives 1.sr and 2.sr.
// Tests wrap the call in QVERIFY, so they stop before using a null window.
MainWin *TestRuntimeKeypads::open(int deviceType, const QList<int> &screens)
{
    ProjectWriter writer;
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = screens;
    for (int n : screens) {
        ProjectWriter::Screen s;
        s.fileName = QStringLiteral("%1.sr").arg(n);
        s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
        writer.screens << s;
    }
    return runtime.open(writer, running, QSize(1025, 601), deviceType);
}

void TestRuntimeKeypads::close()
{
    runtime.close();
}

// Qt Test runs this after a failed test too, when a QVERIFY has returned before the test's own
// close(). After madeAndPlaced the window is already closed, so close() has to bear a second call.
void TestRuntimeKeypads::cleanup()
{
    close();
    RunningScene::setCurrent(nullptr);
}

void TestRuntimeKeypads::madeAndPlaced()
{
    QVERIFY(open(1));
    // The window makes the numeric and character keypads and installs them.
    QVERIFY(KeypadSingletons::slot(KeypadSingletons::Numeric));
    QVERIFY(KeypadSingletons::slot(KeypadSingletons::Character));
    QCOMPARE(NumericKeypad::instance()->parentWidget(), static_cast<QWidget *>(window));
    QCOMPARE(CharacterKeypad::instance()->parentWidget(), static_cast<QWidget *>(getRuntimeView()));
    QVERIFY(KeypadSeam::current());
    QCOMPARE(KeypadSeam::current()->instance(KeypadSeam::Numeric), static_cast<QObject *>(NumericKeypad::instance()));
    runtime.host->show();
    // Polled, since the size may settle only once the host is shown and events have run. The loop
    // below can then compare at once.
    QTRY_COMPARE(NumericKeypad::instance()->size(), QSize(819, 480));
    for (My_Dialog *pad : QList<My_Dialog *>{NumericKeypad::instance(), CharacterKeypad::instance(),
                                             tikaKeypad::instance(), GCodeKeypad::instance(),
                                             DateTimeKeypad::instance()}) {
        // Four fifths of 1024 by 600, centred: 819.2 is cut to 819, (1024 - 819) / 2 to 102, and
        // (600 - 480) / 2 is 60.
        QCOMPARE(pad->size(), QSize(819, 480));
        QCOMPARE(pad->pos(), QPoint(102, 60));
    }
    QCOMPARE(CharacterKeypad_2::instance()->size(), QSize(1024, 600));

    close();
    QCOMPARE(KeypadSeam::current(), nullptr);

    // Device 13: dark keypads that a device key closes with code 0.
    QVERIFY(open(13));
    QCOMPARE(NumericKeypad::instance()->palette().color(QPalette::Window), QColor(15, 15, 70));
    NumericKeypad *numeric = NumericKeypad::instance();
    QSignalSpy codes(numeric, &My_Dialog::sendDiaLogCodeForIos);
    QCOMPARE(window->view()->scene(), window->screen(1));
    // The keys belong to the screen the view shows, checked just above, and are deleted with it.
    // Nothing but the object name ties them to F5 and F6 here.
    auto *f5 = new SoftKey(window->screen(1));
    f5->setObjectName(QStringLiteral("F5"));
    auto *f6 = new SoftKey(window->screen(1));
    f6->setObjectName(QStringLiteral("F6"));
    QSignalSpy f5Pressed(f5, SIGNAL(pressed()));
    QSignalSpy f6Pressed(f6, SIGNAL(pressed()));
    numeric->showKeypad();
    // F6 is the counterexample: the keypad neither closes nor lets the key through to the screen,
    // while F5 does both.
    QTest::keyClick(numeric, Qt::Key_F6);
    QVERIFY(numeric->isVisible());
    QCOMPARE(f6Pressed.count(), 0);
    QTest::keyClick(numeric, Qt::Key_F5);
    QVERIFY(!numeric->isVisible());
    QCOMPARE(codes.count(), 1);
    // The key then acts on the screen as if no keypad had been open.
    QCOMPARE(f5Pressed.count(), 1);
    // The same through the character keypad.
    CharacterKeypad::instance()->showKeypad();
    QTest::keyClick(CharacterKeypad::instance(), Qt::Key_F5);
    QVERIFY(!CharacterKeypad::instance()->isVisible());
    // The spy counts on from the numeric keypad's press, so 2 means one more press and not two.
    QCOMPARE(f5Pressed.count(), 2);
    close();
    QCOMPARE(KeypadSeam::current(), nullptr);
}

void TestRuntimeKeypads::newWindowNewKeypads()
{
    QVERIFY(open(1));
    // A QPointer turns null when its object is destroyed, so the checks after close() never touch
    // a dead keypad.
    QPointer<My_Dialog> numeric = NumericKeypad::instance();
    QPointer<My_Dialog> character = CharacterKeypad::instance();
    QPointer<CharacterKeypad_2> top = CharacterKeypad_2::instance();
    close();
    // The keypads with a parent went with the window; the parentless one
    // goes when the next window forgets it.
    QVERIFY(!numeric);
    QVERIFY(!character);
    QVERIFY(top);
    QVERIFY(open(1));
    // Polled, because the old keypad may go only when the event loop runs. The two with a parent
    // had to be gone as soon as close() returned.
    QTRY_VERIFY(!top);
    QVERIFY(CharacterKeypad_2::instance());
    QCOMPARE(NumericKeypad::instance()->parentWidget(), static_cast<QWidget *>(window));
}

void TestRuntimeKeypads::keypadKeepsTheScreen_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("keypad");
    // The screen expected after the change to screen 2 is asked for: 1 means the open keypad held
    // it back, 2 that it went through. A keypad of -1 opens none.
    QTest::addColumn<int>("shown");
    QTest::newRow("touch, numeric open") << 6 << int(KeypadSingletons::Numeric) << 1;
    QTest::newRow("touch, date and time open") << 6 << int(KeypadSingletons::DateTime) << 1;
    QTest::newRow("touch, G-code open") << 6 << int(KeypadSingletons::GCode) << 2;
    QTest::newRow("touch, none open") << 6 << -1 << 2;
    QTest::newRow("keys, numeric open") << 1 << int(KeypadSingletons::Numeric) << 2;
}

void TestRuntimeKeypads::keypadKeepsTheScreen()
{
    QFETCH(int, device);
    QFETCH(int, keypad);
    QVERIFY(open(device, {1, 2}));
    QCOMPARE(window->view()->scene(), window->screen(1));
    if (keypad == KeypadSingletons::Numeric)
        NumericKeypad::instance()->showKeypad();
    else if (keypad == KeypadSingletons::DateTime)
        DateTimeKeypad::instance()->showKeypad();
    else if (keypad == KeypadSingletons::GCode)
        GCodeKeypad::instance()->showKeypad();
    window->ActivateScreen(QStringLiteral("2"));
    QFETCH(int, shown);
    QCOMPARE(window->view()->scene(), window->screen(shown));
    // A keypad that does not keep its screen goes with it.
    if (keypad != -1)
        QCOMPARE(KeypadSingletons::slot(KeypadSingletons::Kind(keypad))->isVisible(), shown == 1);
    // Where the screen was kept, the keypad is still open at this point; it is closed before
    // cleanup() takes the window away.
    closeAllKeypads();
}

QTEST_MAIN(TestRuntimeKeypads)
#include "tst_runtimekeypads.moc"
