/*
 * Opens a generated project screen in the runtime window and drives a wire-bend item (id 50) and a
 * spring item (id 51) through project scripts, typed keys and mouse presses. Each test calls
 * open() first, because the helpers find the scene through the window it creates, and cleanup()
 * closes the runtime after each test. Typed digits go into the screen's input line, and
 * FinishInput() then moves them to the cell under the focused item's cursor and sets a tag. The
 * press test puts a recording keypad in place of the real ones, so it can tell a press that only
 * focuses from one that asks for a value.
 */
#include "InputField.h"
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RecordingKeypad.h"
#include "RunningScene.h"
#include "ScreenScene.h"
#include "SpringMachine226.h"
#include "TagApi.h"
#include "TestScene.h"
#include "WireBend.h"

#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QResource>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Both machine items built by the runtime window from a screen file,
// driven by project scripts under their script names and fed by the
// panel's input line.
class TestMachineScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void scriptsDriveBothItems();
    void inputLineReachesTheCursorCell_data();
    void inputLineReachesTheCursorCell();
    void firstPressOnlyFocuses();

private:
    bool open();
    void type(const QString &keys);
    // A press and release as the view hands them to the scene.
    void press(const QPointF &scenePos);
    ScreenScene *scene() const;

    RuntimeWindowFixture runtime;
    // Refers to the fixture's pointer itself and not to one window, so it shows whatever window
    // the fixture holds at the moment.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/machines"), 1};
};

void TestMachineScreen::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // A prompt fails the test with its own text. QFAIL returns only from the lambda, so the test
    // function runs on after the failure is recorded.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
    // The scripts save programs 4 and 5 into this folder, so files of an earlier run are cleared
    // first.
    QDir(QDir::homePath() + QStringLiteral("/cnc")).removeRecursively();
}

void TestMachineScreen::cleanup()
{
    runtime.close();
}

// Returns false when the runtime refuses the project. Callers wrap it in QVERIFY, so they stop
// before they use a window that is not there.
bool TestMachineScreen::open()
{
    ProjectWriter writer;
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.deviceType = 1;
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("InputField"), {{QStringLiteral("id"), 40}}};
    // The geometry puts this item at y 10 to 210 and the spring item at y 250 to 450, so they do
    // not overlap. The press test counts its point from the corner (10, 10). nameAtScript is the
    // name the scripts use for the object.
    s.objects << ProjectWriter::ScreenObject{
        QStringLiteral("WireBend"),
        {{QStringLiteral("id"), 50},
         {QStringLiteral("geometry"), QRectF(10, 10, 600, 200)},
         {QStringLiteral("isHeaderVisible"), true},
         {QStringLiteral("display"), true},
         {QStringLiteral("nameAtScript"), QStringLiteral("bender")}}};
    s.objects << ProjectWriter::ScreenObject{
        QStringLiteral("SpringMachine226"),
        {{QStringLiteral("id"), 51},
         {QStringLiteral("geometry"), QRectF(10, 250, 700, 200)},
         {QStringLiteral("nameAtScript"), QStringLiteral("spring")}}};
    writer.screens << s;
    // FinishInput() is given this tag's id as text, and the input test then reads the tag back by
    // the same id.
    ProjectWriter::Tag t;
    t.id = 9;
    t.name = QStringLiteral("done");
    t.dataType = 9;
    t.length = 1;
    writer.tags << t;
    if (!runtime.open(writer, running))
        return false;
    runtime.host->show();
    return true;
}

// Finds the scene through item 50, so that id must stay in the project; without the item the
// result is null.
ScreenScene *TestMachineScreen::scene() const
{
    auto *item = window->item(50);
    return item ? qobject_cast<ScreenScene *>(item->scene()) : nullptr;
}

void TestMachineScreen::type(const QString &keys)
{
    for (const QChar c : keys) {
        // Handles digits, minus and point: '7' gives Qt::Key_0 + 7, which is Qt::Key_7. For other
        // characters digitValue() is -1 and the key would be wrong, so test data must keep to
        // these.
        const int key = c == QLatin1Char('-') ? Qt::Key_Minus : c == QLatin1Char('.') ? Qt::Key_Period
                                                                                       : Qt::Key_0 + c.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(scene(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(scene(), &release);
    }
}

void TestMachineScreen::press(const QPointF &scenePos)
{
    for (QEvent::Type t : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent e(t);
        e.setScenePos(scenePos);
        e.setButton(Qt::LeftButton);
        // Qt's buttons() tells which buttons are still held after the event, so it is empty on
        // release, while button() names the left button both times.
        e.setButtons(t == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        e.setButtonDownScenePos(Qt::LeftButton, scenePos);
        QCoreApplication::sendEvent(scene(), &e);
    }
}

void TestMachineScreen::scriptsDriveBothItems()
{
    QVERIFY(open());
    auto *bender = dynamic_cast<WireBend *>(window->item(50));
    auto *spring = dynamic_cast<SpringMachine226 *>(window->item(51));
    QVERIFY(bender);
    QVERIFY(spring);
    QCOMPARE(bender->nameAtScript(), QStringLiteral("bender"));
    QVERIFY(bender->isHeaderVisible());
    QVERIFY(spring->flag());
    QScriptEngine *engine = window->engine();
    // The value of a script is that of its last expression, so one string shows what all the calls
    // before it left behind. Cell (1, 2) reads back as 12.50, cell (1, 0) is row number 2, and the
    // spring's 7.25 comes back as 725 because that table counts in hundredths.
    const QScriptValue r = engine->evaluate(QStringLiteral(
        "bender.setValue(1, 2, 12.5); bender.setCursorPos(1, 3);"
        "spring.insertRow(); spring.setCursorPos(0, 1); spring.setValue('7.25');"
        "[bender.getValue(1, 2), bender.getValue(1, 0), bender.getCursorColumn(), spring.getCurrentIndexValue(),"
        " bender.save(4), spring.save(5), bender.headerName(14)].join(',')"));
    QVERIFY2(!r.isError(), qPrintable(r.toString()));
    QCOMPARE(r.toString(), QStringLiteral("12.50,2,3,725,1,1,Yf"));
    // A spring program opens in the wire-bend item as an empty table, and the reverse.
    QVERIFY(!engine->evaluate(QStringLiteral("bender.open(5); spring.open('4')")).isError());
    // Program 4 was saved by bender and 5 by spring, so each item has now opened the other's file.
    QCOMPARE(bender->rowCount(), 0);
    QCOMPARE(spring->rowCount(), 0);
    QVERIFY(!engine->evaluate(QStringLiteral("bender.open('../4'); spring.open('4.wb/..')")).isError());
    // A name with path parts must not change the open program, so the file is still the one from
    // the open(5) before.
    QCOMPARE(bender->data()->currentFile(), QDir::homePath() + QStringLiteral("/cnc/5.wb"));
}

void TestMachineScreen::inputLineReachesTheCursorCell_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("nextColumn");
    // Typed without a point, 12345 becomes 123.45 once the whole digits are full.
    QTest::newRow("wire-bend float") << 50 << "12345" << "123.45" << "123.45" << 3;
    // The fourth 9 is not taken: the line stays at 999 and does not go on to 999.9.
    QTest::newRow("wire-bend range stops the fraction") << 50 << "9999" << "999" << "999" << 3;
    // The line keeps the text as typed, while the table stores 12.5 as 1250 hundredths.
    QTest::newRow("spring") << 51 << "12.5" << "12.5" << "1250" << 3;
}

void TestMachineScreen::inputLineReachesTheCursorCell()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QVERIFY(open());
    InputField *line = window->lastInputField();
    QVERIFY(line);
    QGraphicsItem *target = window->item(item);
    auto *bender = dynamic_cast<WireBend *>(window->item(50));
    auto *spring = dynamic_cast<SpringMachine226 *>(window->item(51));
    // Focus comes before the cursor call: on an empty wire-bend item it makes the first row and
    // sets the cursor to column 1, which would undo a position set earlier.
    scene()->setFocusItem(target);
    if (item == 50)
        bender->setCursorPos(0, 2);
    else
        spring->setCursorPos(0, 2);
    QCOMPARE(item == 50 ? bender->getCursorColumn() : spring->getCursorColumn(), 2);
    type(typed);
    QTEST(line->text(), "line");
    // Ends the input and empties the line, so the typed text has to be compared before this call.
    window->FinishInput(QStringLiteral("9"));
    QFETCH(QString, stored);
    QCOMPARE(line->text(), QString());
    QCOMPARE(::getTagValue(9).toBool(), !stored.isEmpty());
    if (item == 50) {
        QCOMPARE(bender->getValue(0, 2).toString(), stored);
        QTEST(bender->getCursorColumn(), "nextColumn");
    } else {
        QCOMPARE(QString::number(spring->data()->cellValue(0, 2)), stored);
        QTEST(spring->getCursorColumn(), "nextColumn");
    }
}

void TestMachineScreen::firstPressOnlyFocuses()
{
    QVERIFY(open());
    // In place of the runtime's keypads, which the window installs.
    RecordingKeypad keypad;
    // Has to come after open(), since the window puts in its own keypads and would replace this
    // one.
    KeypadSeam::install(&keypad);
    auto *bender = dynamic_cast<WireBend *>(window->item(50));
    // Column 1 of row 0: below the header, 60 to 120 from the left.
    const QPointF at = bender->mapToScene(QPointF(10 + 90, 10 + 45));
    // The point lies 90 right and 45 down from the item's corner, and 90 falls within column 1's
    // 60 to 120.
    press(at);
    // Focus made the first row and put the cursor on its column 1.
    QVERIFY(bender->hasFocus());
    QCOMPARE(bender->rowCount(), 1);
    QCOMPARE(bender->getCursorColumn(), 1);
    QVERIFY(keypad.shown.isEmpty());
    // The same point again, now that the item has focus and its cursor is on that cell: this press
    // asks for the numeric keypad.
    press(at);
    QCOMPARE(keypad.shown, (QList<int>{KeypadSeam::Numeric}));
    keypad.confirm(QStringLiteral("4"));
    QCOMPARE(bender->getValue(0, 1), QVariant(4));
    QVERIFY(bender->isInputValid());
    // The keypad is a local object, so the seam lets go of it before it is destroyed.
    KeypadSeam::install(nullptr);
}

QTEST_MAIN(TestMachineScreen)
#include "tst_machinescreen.moc"
