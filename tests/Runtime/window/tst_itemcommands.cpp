/*
 * Drives the runtime window's item commands against a small project that init() rebuilds for each
 * data row. Probe subclasses are registered with ItemFactory under the class names the project
 * uses, so the window itself creates them and a command has to find them on the screen. The probes
 * append a line to the list behind calls(), and the tests compare that list, a tag or a property
 * with what a command should have caused. Each test calls open() first, because the window and its
 * items do not exist before it.
 */
#include "DataView.h"
#include "GCode.h"
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RecipeView.h"
#include "RunningScene.h"
#include "TagApi.h"
#include "TestScene.h"

#include <QGraphicsProxyWidget>
#include <QResource>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// The window creates the probes, so no test can hand them a log of its own; this one list is
// shared by them instead. It outlives every window, which is why init() has to empty it.
QStringList &calls()
{
    static QStringList list;
    return list;
}

// The name follows from the id, so 17 gives "tag17". The type is narrowed to qint8, so it has to
// fit that range.
ProjectWriter::Tag internalTag(int id, int type, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

} // namespace

// The real items, with the operations the window calls recorded.
// The real view, with the operations the commands reach by name recorded.
class DataViewProbe : public DataView
{
    Q_OBJECT
public slots:
    void printLog() { calls() << QStringLiteral("printLog"); }
    // Joining with '|' shows both the entries and their order in one string, as in "print A|B|C".
    void startPrintDataLog(QStringList list) { calls() << QStringLiteral("print ") + list.join(QLatin1Char('|')); }
};

class RecipeViewProbe : public RecipeView
{
    Q_OBJECT
public slots:
    void slot_synthronizeButtonClicked() { calls() << QStringLiteral("sync"); }
};

class GCodeProbe : public GCode
{
    Q_OBJECT
public:
    // The answer download() gives. It is public because a test can set it only after the window
    // has made the probe.
    bool downloadResult = true;
public slots:
    bool download(bool check)
    {
        // The bool is formatted as a number, so a call with false is logged as "download 0".
        calls() << QStringLiteral("download %1").arg(check);
        return downloadResult;
    }
};

// The item commands of the runtime window: found by id and class name,
// driven by operation name.
class ItemCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void gcodeResultTag_data();
    void gcodeResultTag();
    void rulerModeToggles();
    void screenItemsKeepTheirOwner();

private:
    bool open();

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // Refers to the fixture's own pointer, so it follows each newly opened window. It must stay
    // declared after runtime, from which it is initialised.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/items"), 1};
};

void ItemCommandsTest::initTestCase()
{
    ItemFactory::addBasicItems();
    ItemFactory::add<DataViewProbe>(QStringLiteral("DataView"));
    ItemFactory::add<RecipeViewProbe>(QStringLiteral("RecipeView"));
    ItemFactory::add<GCodeProbe>(QStringLiteral("GCode"));
    // A message box turns into a test failure instead of waiting for somebody to close it. QFAIL
    // returns only from the lambda, so the window code that raised the message carries on.
    MainWin::Prompts p;
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void ItemCommandsTest::init()
{
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("TrendView"), {{QStringLiteral("id"), 5}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("TrendView"),
                                             {{QStringLiteral("id"), 8}, {QStringLiteral("xMode"), 1}}};
    // The id stands on the proxy entry and the widget's entry follows directly after it. Item 4 is
    // therefore a proxy whose widget() is the GCodeProbe.
    for (const auto &widget : {qMakePair(6, QStringLiteral("DataView")), qMakePair(7, QStringLiteral("RecipeView")),
                               qMakePair(4, QStringLiteral("GCode"))}) {
        s.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"),
                                                 {{QStringLiteral("id"), widget.first}}};
        s.objects << ProjectWriter::ScreenObject{widget.second, {}};
    }
    writer.screens << s;
    writer.tags << internalTag(17, 9, 1);
    calls().clear();
}

void ItemCommandsTest::cleanup()
{
    runtime.close();
}

// Looking up the ids matters for the rows that expect no call: without it they would also pass on
// a screen whose items were not created.
bool ItemCommandsTest::open()
{
    if (!runtime.open(writer, running))
        return false;
    for (int id : {4, 5, 6, 7, 8}) {
        if (!window->item(id))
            return false;
    }
    return true;
}

void ItemCommandsTest::commands_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");

    // The leading 6 is the item id. Of A,B,B,C,A the first two entries stay as they are, then the
    // second B and the last A are dropped as repeats, which leaves A|B|C. In the next row both A's
    // stay, because they are the first two.
    QTest::newRow("print list") << "StartPrintDataLog" << "6,A,B,B,C,A" << "print A|B|C";
    QTest::newRow("first two kept") << "StartPrintDataLog" << "6,A,A" << "print A|A";
    QTest::newRow("one entry") << "StartPrintDataLog" << "6,A" << "";
    QTest::newRow("print log") << "PrintLog" << "6" << "printLog";
    // Item 7 exists but is a RecipeView, while id 60 is not on the screen; neither may lead to a
    // call.
    QTest::newRow("other class") << "PrintLog" << "7" << "";
    QTest::newRow("no item") << "PrintLog" << "60" << "";
    QTest::newRow("recipe view") << "RecipeViewSynchronizeDataRecordWithTags" << "7" << "sync";
}

void ItemCommandsTest::commands()
{
    QFETCH(QString, function);
    QFETCH(QString, args);
    QFETCH(QString, expected);
    QVERIFY(open());
    QVERIFY(MainWin::isSystemFunction(function));
    // invokeMethod returns false when the window has no such method, so a mistyped function name
    // cannot pass as a row without calls. The call is direct, so the list is complete when it
    // returns.
    QVERIFY(QMetaObject::invokeMethod(window, function.toLatin1().constData(), Q_ARG(QString, args)));
    QCOMPARE(calls().join(QLatin1Char(';')), expected);
}

void ItemCommandsTest::gcodeResultTag_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("tag");

    QTest::newRow("result written") << "4,17" << false << false;
    QTest::newRow("true result") << "4,17" << true << true;
    QTest::newRow("no result tag") << "4" << false << true;
    QTest::newRow("three parts") << "4,17,1" << false << true;
}

void ItemCommandsTest::gcodeResultTag()
{
    QFETCH(QString, args);
    QFETCH(bool, result);
    QFETCH(bool, tag);
    QVERIFY(open());
    // Starting from true makes a written false visible. The rows without a usable result tag
    // expect this true to survive, although the download itself still runs.
    QVERIFY(setTagValue(17, true));
    auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(window->item(4));
    QVERIFY(proxy);
    qobject_cast<GCodeProbe *>(proxy->widget())->downloadResult = result;
    window->GCodeDownload(args);
    QCOMPARE(calls(), QStringList(QStringLiteral("download 0")));
    QCOMPARE(::getTagValue(17).toBool(), tag);
}

void ItemCommandsTest::rulerModeToggles()
{
    QVERIFY(open());
    QObject *view = window->item(5)->toGraphicsObject();
    // The start value is read rather than assumed, so the test checks the toggling and not a
    // default.
    const bool before = view->property("showRuler").toBool();
    window->TrendViewSetRulerMode(QStringLiteral("5"));
    QCOMPARE(view->property("showRuler").toBool(), !before);
    window->TrendViewSetRulerMode(QStringLiteral("5"));
    QCOMPARE(view->property("showRuler").toBool(), before);
    // A text with a comma reads as id 0: nothing changes.
    window->TrendViewSetRulerMode(QStringLiteral("5,1"));
    QCOMPARE(view->property("showRuler").toBool(), before);
}

void ItemCommandsTest::screenItemsKeepTheirOwner()
{
    QVERIFY(open());
    QScriptEngine *engine = window->engine();
    QVERIFY(engine->evaluate(QStringLiteral("HmiRuntime.ScreenItems(5) === HmiRuntime.ScreenItems(5) || "
                                            "HmiRuntime.ScreenItems(5).xMode === 0"))
                .toBool());
    QCOMPARE(engine->evaluate(QStringLiteral("typeof HmiRuntime.ScreenItems(5).deleteLater")).toString(),
             QStringLiteral("undefined"));
    QVERIFY(engine->evaluate(QStringLiteral("HmiRuntime.ScreenItems(99)")).isUndefined());
    QObject *item = window->item(5)->toGraphicsObject();
    QCOMPARE(window->ScreenItems(5).toQObject(), item);
    // Once x is null the script holds no reference from that variable. If the engine owned the
    // item, the collection could delete it, so the pending deferred deletions are carried out
    // before the pointer is compared.
    engine->evaluate(QStringLiteral("var x = HmiRuntime.ScreenItems(5); x = null;"));
    engine->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(window->item(5)->toGraphicsObject(), item);
}

QTEST_MAIN(ItemCommandsTest)
#include "tst_itemcommands.moc"
