/*
 * Writes small projects with ProjectWriter, opens the runtime window on them and checks what was
 * loaded, drawn, connected or refused. A test fills the writer's project index and screen files,
 * calls open(), and then looks at the window through the member that refers to the fixture's
 * pointer. Screens, items, jobs, tags and alarms are looked up by the ids given in the written
 * data. The prompts are replaced once for the run, so warnings are collected for comparison and a
 * critical message fails the test. cleanup() closes the window before it resets the writer, the
 * start-up delay and the collected warnings.
 */
#include "GraphicsView.h"
#include "Group.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "MainWin.h"
#include "NumberIOField.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RuntimeGlobals.h"
#include "ScreenScene.h"
#include "TagObj.h"
#include "TagServiceState.h"
#include "TestScene.h"
#include "UserTables.h"
#include "myPolyline.h"
#include "myRectangle.h"

#include <QBrush>
#include <QGraphicsView>
#include <QPen>
#include <QResource>
#include <QScriptEngine>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using Pairs = ProjectWriter::Pairs;

// The runtime window over a written scene folder.
class ScreenLoaderTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void factoryMakesEveryItem_data();
    void factoryMakesEveryItem();
    void screenFileBytes_data();
    void screenFileBytes();
    void rectangleIsDrawn_data();
    void rectangleIsDrawn();
    void clickablePicture();
    void screenNumbersFromNames();
    void groupChildren();
    void startupSignal_data();
    void startupSignal();
    void startScreenSaysLoaded();
    void missingProject();
    void refusedBindings_data();
    void refusedBindings();
    void skippedObjects();
    void factoryNames_data();
    void factoryNames();
    void complexTableWarnsEachTime();
    void projectIndexLayouts_data();
    void projectIndexLayouts();
    void tagBindings();
    void deviceTypes_data();
    void deviceTypes();
    void inUseLockOnlyForLocalScenes_data();
    void inUseLockOnlyForLocalScenes();
    void directEntryNeedsTheRight();
    void screenHistory();
    void scriptsSeeSystemFunctionsOnly_data();
    void scriptsSeeSystemFunctionsOnly();

private:
    // Writes the project and opens the window inside a host of `host` size.
    MainWin *open(const QSize &host = QSize(801, 481), int deviceType = 1);
    // The object that makes a file a screen. It has to precede the items in the list, as
    // skippedObjects() shows.
    static ProjectWriter::ScreenObject scene(const Pairs &more = {})
    {
        return {QStringLiteral("ScreenScene"), more};
    }
    // The file name carries the screen's number, so "1.sr" becomes screen 1. A connection names
    // its sender by item id, with -1 for the screen itself.
    static ProjectWriter::Screen screenFile(const QString &name, const QList<ProjectWriter::ScreenObject> &objects,
                                            const QList<ProjectWriter::ScreenConnection> &connections = {})
    {
        ProjectWriter::Screen s;
        s.fileName = name;
        s.objects = objects;
        s.connections = connections;
        return s;
    }

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // A reference to the fixture's pointer, so it follows each window that open() or
    // missingProject() puts there. It must stay declared after runtime, because members are
    // initialized in the order of declaration.
    MainWin *&window = runtime.window;
    // Shared by all tests and handed to the fixture in open(). Kind 1 is a cloud scene, 2 a local
    // one.
    TestScene running{QStringLiteral("loader"), 1};
    QStringList warnings;
};

void ScreenLoaderTest::initTestCase()
{
    // Registers the item classes once for the whole run; both loading a screen and asking the
    // factory directly depend on it.
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // Keeps the text instead of showing a box, which would wait for a user. The order and the
    // repetitions are kept, and complexTableWarnsEachTime() compares both.
    p.warning = [this](QWidget *, const QString &, const QString &text) { warnings << text; };
    // QFAIL returns from this lambda only: the failure is recorded and the window code that called
    // the prompt goes on.
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void ScreenLoaderTest::cleanup()
{
    runtime.close();
    MainWin::setStartupDelay(0);
    // A new writer drops the screens, bindings and release number of the last test, so open()
    // fills in its defaults again.
    writer = ProjectWriter();
    warnings.clear();
}

MainWin *ScreenLoaderTest::open(const QSize &hostSize, int deviceType)
{
    writer.withProjectIndex = true;
    // Zero means the test chose no release. Tests that need the older layout set 401 before
    // calling open().
    if (!writer.releaseVersion)
        writer.releaseVersion = 402;
    // A default QSize is invalid, which marks the resolution as not chosen. The default host of
    // 801 x 481 is one pixel larger each way and so gives an unscaled 800 x 480 view.
    if (!writer.screenResolution.isValid())
        writer.screenResolution = QSize(800, 480);
    return runtime.open(writer, running, hostSize, deviceType);
}

void ScreenLoaderTest::screenFileBytes_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<QByteArray>("penVariant");
    // Four bytes of variant type, then the null flag, which is 00 here. In the older row the fifth
    // byte already belongs to the pen.
    QTest::newRow("4.5 stream") << 402 << QByteArray("0000004d00");
    QTest::newRow("3.3 stream") << 401 << QByteArray("0000002051"); // no null flag before 4.0
}

void ScreenLoaderTest::screenFileBytes()
{
    QFETCH(int, release);
    QFETCH(QByteArray, penVariant);
    ProjectWriter w;
    w.releaseVersion = release;
    const QByteArray bytes = w.screenDat(screenFile(QStringLiteral("1.sr"),
                                                    {scene(), {QStringLiteral("Line"), {{QStringLiteral("pen"), QPen(Qt::red)}}}}));
    QCOMPARE(bytes.left(5).toHex(), QByteArray("0000000c00"));
    // Inside the object block, the pen's variant type of the 4.5 stream.
    const QByteArray block = bytes.mid(9);
    // QDataStream writes a QString as its length in bytes followed by UTF-16: 6 bytes for the
    // three letters of the property name. The variant of that property follows directly.
    const QByteArray penName = QByteArray::fromHex("0000000600700065006e");
    const int at = block.indexOf(penName);
    // indexOf() gives -1 when the name is missing, and mid() would then read from an unrelated
    // place.
    QVERIFY(at > 0);
    QCOMPARE(block.mid(at + penName.size(), 5).toHex(), penVariant);
}

void ScreenLoaderTest::rectangleIsDrawn_data()
{
    QTest::addColumn<int>("release");
    QTest::newRow("older layout") << 401;
    QTest::newRow("per-language fonts") << 402;
}

void ScreenLoaderTest::rectangleIsDrawn()
{
    QFETCH(int, release);
    writer.releaseVersion = release;
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"),
                                 {scene(), {QStringLiteral("Rectangle"),
                                            {{QStringLiteral("rect"), QRectF(10, 10, 100, 50)},
                                             {QStringLiteral("brush"), QBrush(Qt::red)},
                                             {QStringLiteral("pen"), QPen(Qt::red, 3)},
                                             {QStringLiteral("id"), 3}}}});
    QVERIFY(open());
    // The host's 801 x 481 less one pixel each way equals the design size, so scene coordinates
    // can be used as pixel positions below.
    QCOMPARE(window->view()->size(), QSize(800, 480));
    QCOMPARE(window->view()->scene(), window->screen(1));
    QCOMPARE(window->screen(1)->sceneRect(), QRectF(0, 0, 800, 480));
    const QImage grab = window->view()->viewport()->grab().toImage();
    // The middle of the rectangle: 10 + 100 / 2 = 60 and 10 + 50 / 2 = 35. The point (200, 200)
    // lies outside it and shows the background.
    QCOMPARE(grab.pixelColor(60, 35), QColor(Qt::red));
    QCOMPARE(grab.pixelColor(200, 200), QColor(192, 192, 192));
    auto *rect = qobject_cast<myRectangle *>(graphicsItemToObject(window->item(3)));
    QVERIFY(rect);
    QCOMPARE(rect->pen().width(), 3);
}

void ScreenLoaderTest::clickablePicture()
{
    writer.project.screens = {1, 2};
    // The picture sets nothing but its id. The connection on its clicked() signal is what the
    // checks on focus, cursor and mouse button go with.
    writer.screens << screenFile(QStringLiteral("1.sr"),
                                 {scene(), {QStringLiteral("GraphicsView"), {{QStringLiteral("id"), 9}}}},
                                 {{9, QStringLiteral("clicked()"), QStringLiteral("ActivateScreen"), QStringLiteral("2")}});
    writer.screens << screenFile(QStringLiteral("2.sr"), {scene()});
    QVERIFY(open());
    QGraphicsItem *picture = window->item(9);
    QVERIFY(picture);
    QVERIFY(picture->flags() & QGraphicsItem::ItemIsFocusable);
    QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(picture->acceptedMouseButtons(), Qt::LeftButton);
    QCOMPARE(window->view()->scene(), window->screen(1));
    // Emits the signal directly, so the test covers the connection and not the mouse handling.
    // graphicsItemToObject() is needed because an item and its QObject side are separate base
    // classes.
    emit static_cast<GraphicsView *>(graphicsItemToObject(picture))->clicked();
    QCOMPARE(window->view()->scene(), window->screen(2));
    // The history holds the screens that were left, not the one on display.
    QCOMPARE(window->history(), QList<int>{1});
}

void ScreenLoaderTest::screenNumbersFromNames()
{
    // The index lists screen 3 only. That screen(0) exists below shows that the files in the
    // folder are loaded whether or not this list names them.
    writer.project.screens = {3};
    writer.screens << screenFile(QStringLiteral("3.sr"), {scene({{QStringLiteral("titleHeight"), 31}})});
    writer.screens << screenFile(QStringLiteral("03.sr"), {scene({{QStringLiteral("titleHeight"), 32}})});
    writer.screens << screenFile(QStringLiteral("x0.sr"), {scene()});
    QVERIFY(open());
    QVERIFY(window->screen(3));
    // The later one in the listing wins.
    const QStringList listed = QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.sr")}, QDir::Files, QDir::Unsorted);
    // "3.sr" and "03.sr" both read as 3 and differ in title height. The listing's order need not
    // be the order of writing, so the expected height is worked out from it: 31 if "3.sr" comes
    // later, otherwise 32. The listing has to be read after open(), which mounts the resource.
    const int later = listed.indexOf(QStringLiteral("3.sr")) > listed.indexOf(QStringLiteral("03.sr")) ? 31 : 32;
    QCOMPARE(window->screen(3)->titleHeight(), later);
    QVERIFY(window->screen(0)); // "x0.sr" reads as 0
    QVERIFY(!listed.isEmpty());
}

void ScreenLoaderTest::groupChildren()
{
    // Covers the cases of a child list: 4 and 7 exist already, the empty entry between the commas
    // is passed over, 5 is not listed, and 11 is listed but comes after the group in the file.
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"),
                                 {scene(),
                                  {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 4}}},
                                  {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 5}}},
                                  {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 7}}},
                                  {QStringLiteral("Group"), {{QStringLiteral("id"), 8}, {QStringLiteral("childIds"), QStringLiteral("4,,7,11")}}},
                                  {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 11}}}});
    QVERIFY(open());
    auto *group = static_cast<Group *>(graphicsItemToObject(window->item(8)));
    QVERIFY(group);
    // The list reads back exactly as written, including the empty entry and the id that found no
    // item.
    QCOMPARE(group->childIds(), QStringLiteral("4,,7,11"));
    QCOMPARE(window->item(4)->group(), static_cast<QGraphicsItemGroup *>(group));
    QCOMPARE(window->item(7)->group(), static_cast<QGraphicsItemGroup *>(group));
    QVERIFY(!window->item(5)->group());
    // The group takes its children when it is read, so an item that follows it stays on its own.
    QVERIFY(!window->item(11)->group());
    // With this on, QGraphicsItemGroup would take the events meant for its children, and a button
    // inside a group could not be pressed.
    QVERIFY(!group->handlesChildEvents());
}

void ScreenLoaderTest::startupSignal_data()
{
    QTest::addColumn<QList<qint32>>("numbers");
    QTest::addColumn<int>("expected");
    QTest::newRow("screens") << QList<qint32>{1} << 1;
    QTest::newRow("no screens") << QList<qint32>{} << 0;
}

void ScreenLoaderTest::startupSignal()
{
    QFETCH(QList<qint32>, numbers);
    QFETCH(int, expected);
    writer.project.screens = numbers;
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()});
    // A tenth of the shipped delay.
    const int delay = MainWin::StartupDelayMs / 10;
    // Must be set before open(), since the window starts counting there.
    MainWin::setStartupDelay(delay);
    QVERIFY(open());
    // The spy is attached after open(), so the signal has to come later from the event loop and
    // not during construction.
    QSignalSpy startup(window, SIGNAL(startup()));
    if (expected) {
        QVERIFY(startup.wait(5000));
        QCOMPARE(startup.count(), 1);
    } else {
        // Due before the spy's own time-out, a start-up signal would be seen.
        QVERIFY(!startup.wait(2 * delay));
        // The file 1.sr is there, but with an empty list in the index no screen is shown.
        QVERIFY(!window->view()->scene());
    }
}

void ScreenLoaderTest::startScreenSaysLoaded()
{
    // Shown silently, the start screen still tells its functions it is there.
    writer.project.screens = {1, 2};
    // Sender -1 is the screen itself. Its loaded() signal switches to screen 2, so seeing screen 2
    // proves that screen 1 announced itself.
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()},
                                 {{-1, QStringLiteral("loaded()"), QStringLiteral("ActivateScreen"), QStringLiteral("2")}});
    writer.screens << screenFile(QStringLiteral("2.sr"), {scene()});
    QVERIFY(open());
    QVERIFY(window->screen(2));
    // The switch may come only once the event loop runs, so the comparison is repeated until it
    // holds or times out.
    QTRY_COMPARE(window->view()->scene(), static_cast<QGraphicsScene *>(window->screen(2)));
}

void ScreenLoaderTest::missingProject()
{
    // The window is built by hand because open() would write a project. The folder exists but
    // "/none" inside it does not.
    runtime.dir.reset(new QTemporaryDir);
    runtime.host.reset(new QWidget);
    runtime.host->resize(801, 481);
    window = new MainWin(1, runtime.dir->path() + QStringLiteral("/none"), QStringLiteral("runtime"), runtime.host.get());
    // The error is reported after the constructor has returned; otherwise this spy would come too
    // late for it.
    QSignalSpy error(window, SIGNAL(signal_getErrInfo(QString)));
    QVERIFY(error.wait(5000));
    // The message contains the path exactly as it was passed to the window.
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("The project under '%1/none' does not exist or there is an error!")
                                               .arg(runtime.dir->path()));
    QVERIFY(!window->service());
    QVERIFY(!window->isResourceMounted());
}

void ScreenLoaderTest::refusedBindings_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("connected");
    // The one row that may work: a system function can be bound by name. The other rows name real
    // slots, inherited or the window's own, and must stay unconnected.
    QTest::newRow("system function") << QStringLiteral("ActivateScreen") << QStringLiteral("2") << true;
    QTest::newRow("deleteLater") << QStringLiteral("deleteLater") << QString() << false;
    QTest::newRow("close") << QStringLiteral("close") << QString() << false;
    QTest::newRow("own slot") << QStringLiteral("loadScreens") << QString() << false;
    QTest::newRow("own slot with text") << QStringLiteral("reShow") << QStringLiteral("1") << false;
}

void ScreenLoaderTest::refusedBindings()
{
    QFETCH(QString, slot);
    QFETCH(QString, argument);
    QFETCH(bool, connected);
    writer.project.screens = {1, 2};
    writer.project.jobs = {5};
    // The same slot is bound in two places, here to job 5 in the project index (-1 marks a job)
    // and below to the picture's click in the screen file, because each way of binding has to
    // refuse it.
    writer.project.bindings << ProjectWriter::Binding{-1, 5, QStringLiteral("triggered()"), slot, argument};
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene(), {QStringLiteral("GraphicsView"), {{QStringLiteral("id"), 9}}}},
                                 {{9, QStringLiteral("clicked()"), slot, argument}});
    writer.screens << screenFile(QStringLiteral("2.sr"), {scene()});
    QVERIFY(open());
    // A QPointer turns null when its object is deleted, so a binding that did get through shows up
    // as a failed check and not as a crash.
    QPointer<MainWin> alive(window);
    QPointer<QObject> picture(graphicsItemToObject(window->item(9)));
    QMetaObject::invokeMethod(window, "slot_jobScheduledEvent", Q_ARG(int, 5));
    QCOMPARE(window->view()->scene() == window->screen(2), connected);
    // Back to screen 1, so that the click is judged from the same starting point as the job.
    window->ActivateScreen(QStringLiteral("1"));
    emit static_cast<GraphicsView *>(picture.data())->clicked();
    // deleteLater() only posts an event. Without handling it here, both pointers would still be
    // set even if the slot had run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QVERIFY(picture);
    // A close() that got through would hide the window while its host keeps its state.
    QVERIFY(alive->isVisible() == runtime.host->isVisible());
    QCOMPARE(window->view()->scene() == window->screen(2), connected);
}

void ScreenLoaderTest::skippedObjects()
{
    writer.project.screens = {1, 2};
    // Objects before the screen have nowhere to go.
    writer.screens << screenFile(QStringLiteral("1.sr"), {{QStringLiteral("Rectangle"), {{QStringLiteral("id"), 20}}}, scene(),
                                                          {QStringLiteral("Rectangle"), {{QStringLiteral("id"), 21}}}});
    // This file has no screen object, so no screen 2 comes into being. Its one object is a plain
    // QObject without a graphics side and gives no item either.
    writer.screens << screenFile(QStringLiteral("2.sr"), {{QStringLiteral("NoGraphics"), {{QStringLiteral("id"), 22}}}});
    // Has to be registered before open(), which is when the files are read and the factory is
    // asked for the class.
    ItemFactory::add(QStringLiteral("NoGraphics"), [] { return new QObject; });
    QVERIFY(open());
    QVERIFY(!window->item(20));
    QVERIFY(window->item(21));
    QVERIFY(!window->item(22));
    QVERIFY(!window->screen(2));
}

void ScreenLoaderTest::factoryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("objectName");
    // The short name and the class's own name lead to the same class; the object name follows the
    // class, not the name asked for.
    QTest::newRow("Polyline") << "Polyline" << "myPolyline" << "myPolyline";
    QTest::newRow("myPolyline") << "myPolyline" << "myPolyline" << "myPolyline";
    QTest::newRow("Polygon") << "Polygon" << "myPolygon" << "myPolygon";
    QTest::newRow("Ellipse") << "Ellipse" << "myEllipse" << "myEllipse";
    QTest::newRow("Rectangle") << "Rectangle" << "myRectangle" << "myRectangle";
    QTest::newRow("TextField") << "TextField" << "TextField" << "TextField";
    QTest::newRow("Keyboard") << "Keyboard" << "Keyboard" << "";
    // These classes are made without an object name, like Keyboard above.
    for (const char *unnamed : {"SpringMachine226", "WireBend", "GCode", "WindingMachine", "KnittingMachine", "RecipeViewer"})
        QTest::newRow(unnamed) << unnamed << unnamed << "";
    // Names are matched with their case, so "line" is unknown although "Line" is an item.
    QTest::newRow("lower case") << "line" << "" << "";
    QTest::newRow("XYCurve") << "XYCurve" << "" << "";
}

void ScreenLoaderTest::factoryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, objectName);
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()});
    QVERIFY(open());
    // The new object has no parent, so it belongs to the caller, and the pointer deletes it on
    // leaving the test.
    std::unique_ptr<QObject> object(window->createItem(name));
    if (className.isEmpty()) {
        QVERIFY(!object);
        // An unknown name gives null silently, unlike ComplexeTable, which is refused with a
        // warning.
        QVERIFY(warnings.isEmpty());
        return;
    }
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    QCOMPARE(object->objectName(), objectName);
    QVERIFY(!object->parent());
}

void ScreenLoaderTest::complexTableWarnsEachTime()
{
    writer.project.screens = {1};
    // Two tables in one screen give two identical warnings: the message is not limited to the
    // first one.
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene(), {QStringLiteral("ComplexeTable"), {{QStringLiteral("id"), 1}}},
                                                          {QStringLiteral("ComplexeTable"), {{QStringLiteral("id"), 2}}}});
    QVERIFY(open());
    QCOMPARE(warnings, (QStringList{QStringLiteral("This version do not support ComplexeTable."),
                            QStringLiteral("This version do not support ComplexeTable.")}));
    QVERIFY(!window->item(1));
}

void ScreenLoaderTest::projectIndexLayouts_data()
{
    QTest::addColumn<int>("release");
    QTest::newRow("older layout") << 401;
    QTest::newRow("per-language fonts") << 402;
}

void ScreenLoaderTest::projectIndexLayouts()
{
    QFETCH(int, release);
    writer.releaseVersion = release;
    writer.project.screens = {1, 6};
    writer.project.popups = {6};
    writer.project.languageFonts.insert(QStringLiteral("SimSun"), QFont(QStringLiteral("Serif"), 17));
    writer.project.jobs = {1, 2};
    // Tag 4 is listed twice on purpose; loading still has to give usable objects for 4 and 5.
    writer.project.tagIds = {4, 4, 5};
    writer.project.tagIdsFromTags = false;
    writer.project.analogAlarms = {7};
    writer.project.discreteAlarms = {8};
    // A tag can have several bits: 3 and 12 for tag 4, and bit 0 alone for tag 5, which must not
    // be taken for no bit at all.
    writer.project.screenBits.insert(4, 3);
    writer.project.screenBits.insert(4, 12);
    writer.project.screenBits.insert(5, 0);
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()});
    writer.screens << screenFile(QStringLiteral("6.sr"), {scene()});
    QVERIFY(open());
    // The tag texts reach the tag service as each tag's screen bits.
    QList<int> bits = tagState().screenBits.values(4);
    // The order in which the map returns the values of one key is not part of the check, so they
    // are sorted first.
    std::sort(bits.begin(), bits.end());
    QCOMPARE(bits, (QList<int>{3, 12}));
    QCOMPARE(tagState().screenBits.values(5), QList<int>{0});
    QCOMPARE(window->screenNumberList(), (QList<int>{1, 6}));
    QVERIFY(window->jobObject(1) && window->jobObject(2) && !window->jobObject(3));
    QVERIFY(window->tagObject(4) && window->tagObject(5));
    QVERIFY(window->analogAlarmObject(7) && window->discreteAlarmObject(8));
    // Analog and discrete alarms are looked up separately: 8 exists, but only as a discrete alarm.
    QVERIFY(!window->analogAlarmObject(8));
    QVERIFY(window->service());
    // The older layout has no place for popup numbers, language fonts and screen titles. They come
    // out empty, although the test did set popups and a font, while everything checked above loads
    // in both layouts.
    if (release == 401) {
        QVERIFY(window->popupNumberList().isEmpty());
        QVERIFY(window->languageFontMap().isEmpty());
        QCOMPARE(window->screen(6)->title(), QString());
    } else {
        QCOMPARE(window->popupNumberList(), QList<int>{6});
        QCOMPARE(window->languageFontMap().value(QStringLiteral("SimSun")).pointSize(), 17);
        QCOMPARE(window->screen(6)->title(), QStringLiteral("6_title"));
    }
}

void ScreenLoaderTest::tagBindings()
{
    writer.project.screens = {1};
    writer.project.tagIds = {4};
    writer.project.tagIdsFromTags = false;
    // The first number tells the kind of sender, -2 for a tag and -1 for a job, and the second is
    // its id.
    writer.project.bindings << ProjectWriter::Binding{-2, 4, QStringLiteral("valueChanged()"), QStringLiteral("ActivateScreen"),
                                                      QStringLiteral("1")};
    // Tag ids of four sorts: 4 exists, 99 does not, -1 stands for none, and the line uses the
    // missing 99 in a property of its own.
    writer.screens << screenFile(QStringLiteral("1.sr"),
                                 {scene(),
                                  {QStringLiteral("NumberIOField"), {{QStringLiteral("id"), 1}, {QStringLiteral("tagId"), 4}}},
                                  {QStringLiteral("NumberIOField"), {{QStringLiteral("id"), 2}, {QStringLiteral("tagId"), 99}}},
                                  {QStringLiteral("NumberIOField"), {{QStringLiteral("id"), 3}, {QStringLiteral("tagId"), -1}}},
                                  {QStringLiteral("Line"), {{QStringLiteral("id"), 5}, {QStringLiteral("x1TagId"), 99}}}});
    QVERIFY(open());
    TagObj *tag = window->tagObject(4);
    QVERIFY(tag->limitMonitoring());
    auto *bound = static_cast<NumberIOField *>(graphicsItemToObject(window->item(1)));
    QCOMPARE(bound->tagId(), 4);
    // A number field keeps an id that has no tag, while the line below falls back to -1 for the
    // same id.
    QCOMPARE(static_cast<NumberIOField *>(graphicsItemToObject(window->item(2)))->tagId(), 99);
    QCOMPARE(static_cast<NumberIOField *>(graphicsItemToObject(window->item(3)))->tagId(), -1);
    QCOMPARE(graphicsItemToObject(window->item(5))->property("x1TagId").toInt(), -1);
    // The value passes from the tag to the field that was bound to it while loading, and the field
    // shows it at once.
    tag->notify(QVariant(12.5), 0, false);
    QCOMPARE(bound->value(), 12.5);
}

void ScreenLoaderTest::deviceTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("host");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<bool>("sceneRect");
    // Type 1 takes the host's size less one pixel each way. Types 2 and 9 have sizes of their own
    // and ignore the host.
    QTest::newRow("type 1 fitted") << 1 << QSize(1025, 601) << QSize(1024, 600) << false << true;
    // A host taller than it is wide turns the landscape design, so the view is upright too.
    QTest::newRow("type 1 taller host") << 1 << QSize(481, 801) << QSize(480, 800) << true << true;
    QTest::newRow("type 2") << 2 << QSize(1025, 601) << QSize(640, 480) << false << true;
    QTest::newRow("type 9") << 9 << QSize(1025, 601) << QSize(480, 272) << false << true;
    QTest::newRow("type 10 as 22") << 10 << QSize(1025, 601) << QSize(1024, 600) << false << true;
    // The invalid QSize means that the view's size is not checked, and the scene must not get the
    // design's rectangle.
    QTest::newRow("type 13 unchanged") << 13 << QSize(1025, 601) << QSize() << false << false;
}

void ScreenLoaderTest::deviceTypes()
{
    QFETCH(int, type);
    QFETCH(QSize, host);
    QFETCH(QSize, viewSize);
    QFETCH(bool, rotated);
    QFETCH(bool, sceneRect);
    // A static flag, so the rotated row would otherwise leave it on for the rows after it.
    MainWin::screenRotated = false;
    // Without screens the view keeps the device font (a shown screen gives its own).
    if (type != 9)
        writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()});
    QVERIFY(open(host, type));
    // Type 10 is stored as 22, and code that asks for the type later sees 22.
    QCOMPARE(getHMIDeviceType(), type == 10 ? 22 : type);
    if (viewSize.isValid())
        QCOMPARE(window->view()->size(), viewSize);
    QCOMPARE(MainWin::screenRotated, rotated);
    const QTransform t = window->view()->transform();
    if (rotated) {
        // 90 degrees, then the host's sides over the design's.
        // The design's width runs down the tall side.
        QCOMPARE(t.map(QPointF(800, 0)).toPoint(), QPoint(0, 800));
        // Both scales are 1 here (800 / 800 and 480 / 480), which leaves the pure quarter turn:
        // the x axis points down and the y axis to the left.
        QCOMPARE(t.map(QPointF(0, 480)).toPoint(), QPoint(-480, 0));
    } else if (type == 1 || type == 10) {
        // The sides are scaled independently, 1024 / 800 = 1.28 and 600 / 480 = 1.25, so the
        // design fills the view without keeping its proportions.
        QCOMPARE(t.m11(), 1024.0 / 800);
        QCOMPARE(t.m22(), 600.0 / 480);
    }
    // The point size is chosen from the screen's resolution so that the letters keep their size in
    // pixels: at 96 dots per inch, 960 / 96 = 10 points.
    if (type == 9)
        QCOMPARE(window->view()->font().pointSize(),
                 int(960.0 / QGuiApplication::primaryScreen()->logicalDotsPerInch()));
    else
        QCOMPARE(window->screen(1)->sceneRect() == QRectF(0, 0, 800, 480), sceneRect);
}

void ScreenLoaderTest::inUseLockOnlyForLocalScenes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("locked");
    QTest::newRow("cloud scene") << 1 << false;
    QTest::newRow("local scene") << 2 << true;
}

void ScreenLoaderTest::inUseLockOnlyForLocalScenes()
{
    QFETCH(int, kind);
    QFETCH(bool, locked);
    // Has to be set before open(), because the window decides about the lock while it opens. The
    // object outlives the test, so the kind is put back at the end.
    running.kind = quint8(kind);
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()});
    QVERIFY(open());
    QCOMPARE(window->holdsInUseLock(), locked);
    running.kind = 1;
}

void ScreenLoaderTest::directEntryNeedsTheRight()
{
    writer.project.screens = {1};
    // Unlike in the key tests, the authorization id comes from the written file, so this also
    // covers reading that property.
    writer.screens << screenFile(QStringLiteral("1.sr"),
                                 {scene(), {QStringLiteral("NumberIOField"),
                                            {{QStringLiteral("id"), 1}, {QStringLiteral("authorizationId"), 3},
                                             {QStringLiteral("editMode"), 1}, {QStringLiteral("geometry"), QRectF(0, 0, 80, 30)}}}});
    QVERIFY(open());
    UserTables &u = UserTables::instance();
    u.authorizationNumbers[3] = 4;
    u.currentGroup = 7;
    u.groupRights[7] = 0;
    UserTables::setLogonPrompt([] {});
    ScreenScene *s = window->screen(1);
    auto *field = static_cast<NumberIOField *>(graphicsItemToObject(window->item(1)));
    s->setFocusItem(window->item(1));
    QCOMPARE(s->focusItem(), window->item(1));
    QSignalSpy entered(field, SIGNAL(returnPressed()));
    // Both ways of changing the focused field report false, and the field does not announce an
    // entry.
    QVERIFY(!s->enterFocusText(QStringLiteral("12")));
    QVERIFY(!s->zeroFocusNumberField());
    QCOMPARE(entered.count(), 0);
    // Bit 3 opens authorization id 3. The tables are asked at each entry, so the change works
    // without loading the screen again.
    u.groupRights[7] = quint32(1) << 3;
    // Even an empty text counts as an entry once the right is there, and returnPressed() comes
    // exactly once.
    QVERIFY(s->enterFocusText(QString()));
    QCOMPARE(entered.count(), 1);
    // The tables and the prompt are shared by the whole process, so what was set above is taken
    // out again.
    UserTables::setLogonPrompt({});
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
}

void ScreenLoaderTest::screenHistory()
{
    writer.project.screens = {1};
    QList<ProjectWriter::ScreenConnection> none;
    for (int n = 1; n <= 12; ++n) {
        writer.project.screens << n;
        writer.screens << screenFile(QStringLiteral("%1.sr").arg(n), {scene()});
    }
    QVERIFY(open());
    for (int n = 2; n <= 12; ++n)
        window->ActivateScreen(QString::number(n));
    // Going from 1 up to 12 leaves eleven screens, 1 to 11. The history keeps ten, so the oldest,
    // screen 1, has dropped out.
    QCOMPARE(window->history(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    window->ActivatePreviousScreen();
    // Going back shows the newest entry, 11, which was left for 12.
    QCOMPARE(window->view()->scene(), window->screen(11));
    window->ActivateScreen(QStringLiteral("77")); // no such screen: nothing changes
    QCOMPARE(window->view()->scene(), window->screen(11));
}

void ScreenLoaderTest::scriptsSeeSystemFunctionsOnly_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("type");
    // typeof gives a string even for a missing member, so hidden names read as "undefined" and
    // raise no script error.
    QTest::newRow("system function") << "typeof HmiRuntime.ActivateScreen" << "function";
    QTest::newRow("deleteLater") << "typeof HmiRuntime.deleteLater" << "undefined";
    QTest::newRow("QWidget's close") << "typeof HmiRuntime.close" << "undefined";
    QTest::newRow("own slot") << "typeof HmiRuntime.loadScreens" << "undefined";
    // QtScript can offer named child objects as properties of the object it wraps. This name would
    // lead a script to a viewport widget.
    QTest::newRow("children") << "typeof HmiRuntime.qt_scrollarea_viewport" << "undefined";
    // A signal appears in QtScript as a function object, so scripts can connect to it. It is the
    // visible counterpart to the hidden members in the next rows.
    QTest::newRow("screen signal") << "typeof HmiRuntime.Screens(1).loaded" << "function";
    QTest::newRow("screen deleteLater") << "typeof HmiRuntime.Screens(1).deleteLater" << "undefined";
    QTest::newRow("screen of QGraphicsScene") << "typeof HmiRuntime.Screens(1).clear" << "undefined";
    // An unknown number gives undefined, so a script can test for the screen before using it.
    QTest::newRow("no screen") << "typeof HmiRuntime.Screens(5)" << "undefined";
}

void ScreenLoaderTest::scriptsSeeSystemFunctionsOnly()
{
    QFETCH(QString, expression);
    QFETCH(QString, type);
    writer.project.screens = {1};
    writer.screens << screenFile(QStringLiteral("1.sr"), {scene()});
    QVERIFY(open());
    QCOMPARE(window->engine()->evaluate(expression).toString(), type);
}

void ScreenLoaderTest::factoryMakesEveryItem_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("objectName");
    // For these classes the object name equals the class name; the rows after the loop are the
    // exceptions.
    for (const char *name : {"Line", "Circle", "Button", "TextSwitch", "GraphicSwitch", "TextField", "GraphicsView",
                             "NumberIOField", "StringIOField", "DateTimeField", "GraphicIOField", "SymbolicIOField",
                             "Bar", "Slider", "ProgressBarItem", "Clock", "Gauge", "Meter", "Knob", "TrendView",
                             "AlarmView", "AlarmIndicator", "TimerLabel", "AlarmWindow", "WaterFlow", "SimpleForm",
                             "InputField"})
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name);
    QTest::newRow("Polyline") << "Polyline" << "myPolyline";
    QTest::newRow("Rectangle") << "Rectangle" << "myRectangle";
    QTest::newRow("QRCode") << "QRCode" << "";
}

void ScreenLoaderTest::factoryMakesEveryItem()
{
    QFETCH(QString, className);
    QFETCH(QString, objectName);
    // Asks the factory directly, without a window or a project, so only the registration from
    // initTestCase() is needed. The caller owns the result.
    std::unique_ptr<QObject> object(ItemFactory::create(className));
    QVERIFY(object);
    QCOMPARE(object->objectName(), objectName);
    // The loader can place an object in a scene only through its graphics side, so a registered
    // class without one would be of no use as an item.
    QVERIFY(objectToGraphicsItem(object.get()));
    QVERIFY(!ItemFactory::create(QStringLiteral("XYCurve")));
}

QTEST_MAIN(ScreenLoaderTest)
#include "tst_screenloader.moc"
