/*
 * Opens a project with one screen of small trend items and checks what the window's curve,
 * bending, history and picture functions do. The items write each call they get into calls(), and
 * the replaced dialogs write into `prompts`, so a test compares plain texts. initTestCase()
 * registers items and dialogs once for the process; init() builds a new project and empties the
 * records before each data row. A test calls open() before it touches the window, and cleanup()
 * closes it again.
 */
#include "ItemFactory.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RunningScene.h"
#include "TagApi.h"
#include "TestScene.h"

#include <QDir>
#include <QGraphicsView>
#include <QImage>
#include "GraphicsWidget.h"
#include <QResource>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// What the stand-in views and charts were asked to do.
QStringList &calls()
{
    // One list for the process: the item factory creates the items, so they have no link to the
    // test object. init() empties it before each row.
    static QStringList list;
    return list;
}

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

// Small items named as the trend views are, offering the operations the
// window drives by name. Unnamed namespace: the real views of these names are in the
// item library too.
namespace {
class ReflowChart : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // What the next readWriteCurveFile() returns. The test sets 0 for success and -1 or -2 for the
    // two failures the window reports.
    int fileResult = 0;
    Q_INVOKABLE int readWriteCurveFile(const QString &path, int mode)
    {
        // The file name alone is recorded, so the expected text does not depend on the folder. The
        // window passes mode 1 to open and 0 to save.
        calls() << QStringLiteral("file %1 %2").arg(QFileInfo(path).fileName()).arg(mode);
        return fileResult;
    }
public slots:
    void setBorderValue(double value) { calls() << QStringLiteral("border %1").arg(value); }
};

class ReflowRealtimeTrendView : public GraphicsWidget
{
    Q_OBJECT
public:
    // The chart is a child of the view, which owns it and lets findChild() reach it.
    ReflowRealtimeTrendView() { chart = new ReflowChart(this); }
    ReflowChart *chart;
};

class BufferTrendView : public GraphicsWidget
{
    Q_OBJECT
public slots:
    void setCoordinatePosTagValue(QVariant value)
    {
        // The type name tells a literal, which arrives as QString, from a tag's value, which
        // arrives as double.
        calls() << QStringLiteral("value %1 %2").arg(QLatin1String(value.typeName()), value.toString());
    }
    void setCoordinatePos(int index) { calls() << QStringLiteral("pos %1").arg(index); }
    // One fixed decimal, so 3 is recorded as "3.0".
    void setWholeCurveThickness(double value) { calls() << QStringLiteral("thickness %1").arg(value, 0, 'f', 1); }
    void smoothWholeCurve(int step) { calls() << QStringLiteral("smooth %1").arg(step); }
};

class LogChart : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void queryHistoryLog(const QDateTime &time, int seconds)
    {
        calls() << QStringLiteral("query %1 %2").arg(time.toString(Qt::ISODate)).arg(seconds);
    }
};

class LogTrendView : public GraphicsWidget
{
    Q_OBJECT
public:
    // Held by parenthood alone; the view deletes it.
    LogTrendView() { new LogChart(this); }
};
} // namespace

// The curve value functions, the bending calculations and the functions
// that reach trend views by class and operation name.
class CurveFunctionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bendingFormulas_data();
    void bendingFormulas();
    void bendWritesTheBlock_data();
    void bendWritesTheBlock();
    void curveValues_data();
    void curveValues();
    void reflowCurveFiles();
    void historyQuery();
    void printScreenSavesAPicture();

private:
    bool open();

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // Another name for the fixture's pointer: set by runtime.open() and null again after
    // runtime.close().
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/curves"), 1};
    QStringList prompts;
    QString fileAnswer;
};

void CurveFunctionsTest::initTestCase()
{
    ItemFactory::addBasicItems();
    ItemFactory::add<ReflowRealtimeTrendView>(QStringLiteral("ReflowRealtimeTrendView"));
    ItemFactory::add<BufferTrendView>(QStringLiteral("BufferTrendView"));
    ItemFactory::add<LogTrendView>(QStringLiteral("LogTrendView"));
    MainWin::Prompts p;
    p.warning = [this](QWidget *, const QString &title, const QString &text) { prompts << title + QLatin1Char('|') + text; };
    // QFAIL returns from this lambda alone. The test is marked as failed but carries on.
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
    MainWin::FilePrompts f;
    f.openFile = [this](QWidget *, const QString &caption, const QString &folder, const QString &filter) {
        // The dialog's arguments become one text joined by "|". The empty fileAnswer that init()
        // leaves plays a cancelled dialog.
        prompts << QStringList{QStringLiteral("open"), caption, folder, filter}.join(QLatin1Char('|'));
        return fileAnswer;
    };
    f.saveFile = [this](QWidget *, const QString &caption, const QString &path, const QString &filter) {
        prompts << QStringList{QStringLiteral("save"), caption, path, filter}.join(QLatin1Char('|'));
        return fileAnswer;
    };
    MainWin::setFilePrompts(f);
}

void CurveFunctionsTest::init()
{
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    // Ids 7, 8 and 9 are the first part of the arguments in the tests below, and each belongs to a
    // different class. That is how "wrong class" is tried: 8 for a function meant for 7, for
    // instance.
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("BufferTrendView"), {{QStringLiteral("id"), 7}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ReflowRealtimeTrendView"), {{QStringLiteral("id"), 8}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("LogTrendView"), {{QStringLiteral("id"), 9}}};
    writer.screens << s;
    // Tag 12 takes a double, 13 a text, and 11 and 14 take times.
    writer.tags << internalTag(12, 8, 8) << internalTag(13, 10, 20) << internalTag(11, 11, 8)
                << internalTag(14, 11, 8);
    // Tags 100 to 114 are the block of fifteen values that bend() reads and writes.
    for (int i = 0; i < 15; ++i)
        writer.tags << internalTag(100 + i, 8, 8);
    calls().clear();
    prompts.clear();
    fileAnswer.clear();
}

void CurveFunctionsTest::cleanup()
{
    // The window goes first, then the fixed clock that reflowCurveFiles() sets, so that it does
    // not reach the next test.
    runtime.close();
    MainWin::setClock(nullptr);
}

bool CurveFunctionsTest::open()
{
    if (!runtime.open(writer, running))
        return false;
    // The tests use these items without a null check, so a project that opened without one of them
    // counts as not opened.
    return window->item(7) && window->item(8) && window->item(9);
}

void CurveFunctionsTest::bendingFormulas_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<double>("expected");

    // Vd 12, ad 88, rd 1, hd 60, ap 88, rp 0.5, hp 100, t 2.
    QTest::newRow("depth at 90") << "db(12, 88, 1, 60, 88, 0.5, 100, 2, 90)" << 157.5582;
    QTest::newRow("depth at 120") << "db(12, 88, 1, 60, 88, 0.5, 100, 2, 120)" << 159.0413;
    QTest::newRow("back gauge at 90") << "pbgx(12, 88, 1, 88, 0.5, 2, 90, 100)" << 98.1078;
    // Bend angles of 0 and 200 are outside what the formula handles; the last argument, 100, comes
    // back unchanged.
    QTest::newRow("back gauge at 120") << "pbgx(12, 88, 1, 88, 0.5, 2, 120, 100)" << 99.0773;
    QTest::newRow("back gauge at 0") << "pbgx(12, 88, 1, 88, 0.5, 2, 0, 100)" << 100.0;
    QTest::newRow("back gauge at 200") << "pbgx(12, 88, 1, 88, 0.5, 2, 200, 100)" << 100.0;
    QTest::newRow("corrected depth") << "ddb(12, 88, 1, 88, 0.5, 2, 90, 92, 150)" << 149.8923;
    // A measured angle of 10 or 181 is itself the expected result, not a depth corrected from 150.
    QTest::newRow("measured angle too small") << "ddb(12, 88, 1, 88, 0.5, 2, 90, 10, 150)" << 10.0;
    QTest::newRow("measured angle too large") << "ddb(12, 88, 1, 88, 0.5, 2, 90, 181, 150)" << 181.0;
}

void CurveFunctionsTest::bendingFormulas()
{
    QFETCH(QString, call);
    QFETCH(double, expected);
    QVERIFY(open());
    // Called through the script engine, as a project's script would. A thrown error or a wrong
    // name gives no number and fails the next check with its text.
    const QScriptValue result = window->engine()->evaluate(QStringLiteral("HmiRuntime.") + call);
    QVERIFY2(result.isNumber(), qPrintable(result.toString()));
    // Half a unit of the fourth decimal, to which the expected values are given.
    QVERIFY2(std::fabs(result.toNumber() - expected) < 5e-5, qPrintable(QString::number(result.toNumber(), 'f', 6)));
}

void CurveFunctionsTest::bendWritesTheBlock_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rp");
    QTest::addColumn<double>("ab");
    // Offsets 10, 11, 13, 14 after the call; NaN for "left as it was" (-1).
    QTest::addColumn<QList<double>>("results");

    // The radius for a bend angle of 90 and a measured 92: 0.15625 * (12 - 2 * (cos 45° - tan
    // 23°)), about 1.7867.
    const double L = 0.15625 * 11.434727;
    // -1 is meant literally: the block starts with -1 at offsets 10, 13 and 14, so a result that
    // is not written reads back as -1. Offset 11 starts at 150. -2, -3 and -4 are marks that
    // bendWritesTheBlock() replaces with a value it works out.
    QTest::newRow("radius only") << 0 << 0.5 << 90.0 << QList<double>{-1, 150, -1, L};
    QTest::newRow("depth") << 1 << 0.5 << 90.0 << QList<double>{157.5582, 150, -1, L};
    QTest::newRow("depth from the die angle") << 2 << 0.5 << 10.0
                                             << QList<double>{157.5582 + 0.0, 150, -1, -2};
    QTest::newRow("corrected depth, natural radius") << 3 << 3.0 << 90.0 << QList<double>{-1, -3, -1, L};
    QTest::newRow("back gauge") << 4 << 0.5 << 90.0 << QList<double>{-1, 150, 98.1078, L};
    QTest::newRow("depth and back gauge") << 5 << 0.5 << 90.0 << QList<double>{157.5582, 150, 98.1078, L};
    QTest::newRow("unknown mode") << 6 << 0.5 << 90.0 << QList<double>{-1, 150, -1, -1};
    // A bend angle of 0 divides by zero: the depth is left out.
    QTest::newRow("no finite depth") << 1 << 0.5 << 0.0 << QList<double>{-1, 150, -1, -4};
}

void CurveFunctionsTest::bendWritesTheBlock()
{
    QFETCH(int, mode);
    QFETCH(double, rp);
    QFETCH(double, ab);
    QFETCH(QList<double>, results);
    QVERIFY(open());
    // By offset: 5 is rp, 8 the bend angle, 9 the measured angle, 10 the depth, 11 the depth to
    // correct, 13 the back gauge and 14 the radius.
    const double block[15] = {12, 88, 1, 60, 88, rp, 100, 2, ab, 92, -1, 150, 100, -1, -1};
    for (int i = 0; i < 15; ++i)
        QVERIFY(setTagValue(100 + i, block[i]));
    // The result is 0 in each row, including the unknown mode and the depth that is not finite.
    QCOMPARE(window->bend(mode, 100), 0);
    const int offsets[4] = {10, 11, 13, 14};
    for (int i = 0; i < 4; ++i) {
        const double got = ::getTagValue(100 + offsets[i]).toDouble();
        double want = results.at(i);
        if (want == -2) // the radius for ab = ad - 5 = 83
            want = 0.15625 * (12 - 2 * (std::cos(83 * 3.141592654 / 360) - std::tan(92 * 3.141592654 / 720)));
        if (want == -3) {
            want = window->ddb(12, 88, 1, 88, rp, 2, 90, 92, 150);
            // The row depends on an rp above the natural radius of about 1.787; 3 is. This fails
            // if someone changes the row without noticing.
            QVERIFY(rp > 0.15625 * 11.434727);
        }
        // With a bend angle of 0 the cosine is 1, so the radius is 0.15625 * (12 - 2 * (1 - tan
        // 23°)), about 1.695. It is still written although the depth is left out.
        if (want == -4)
            want = 0.15625 * (12 - 2 * (1 - std::tan(92 * 3.141592654 / 720)));
        // Mode 2 works with 83 in place of the block's 10, so the number in the table does not
        // apply and db() gives the depth for 83.
        if (mode == 2 && offsets[i] == 10)
            want = window->db(12, 88, 1, 60, 88, rp, 100, 2, 83);
        QVERIFY2(std::fabs(got - want) < 5e-4, qPrintable(QStringLiteral("offset %1: %2 not %3")
                                                              .arg(offsets[i])
                                                              .arg(got, 0, 'f', 6)
                                                              .arg(want, 0, 'f', 6)));
    }
}

void CurveFunctionsTest::curveValues_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("call");

    // The arguments are an item id and a value; "12%1" refers to tag 12 and is passed on as it
    // stands, since no arg() touches it. With 2.9 in the tag, thickness and position are rounded
    // to 3, while the text "2.9" is no whole number and gives 0.
    QTest::newRow("thickness") << "SetWholeCurveThickness" << "7,3" << "thickness 3.0";
    QTest::newRow("thickness from a fraction text") << "SetWholeCurveThickness" << "7,2.9" << "thickness 0.0";
    QTest::newRow("thickness from a tag") << "SetWholeCurveThickness" << "7,12%1" << "thickness 3.0";
    QTest::newRow("smooth") << "SmoothWholeCurve" << "7,4" << "smooth 4";
    QTest::newRow("position") << "SetCoordinatePos" << "7,12%1" << "pos 3";
    QTest::newRow("value literal") << "SetCoordinatePosTagValue" << "7,abc" << "value QString abc";
    QTest::newRow("value of a tag") << "SetCoordinatePosTagValue" << "7,12%1" << "value double 2.9";
    QTest::newRow("one part") << "SetCoordinatePos" << "7" << "";
    QTest::newRow("other class") << "SetCoordinatePos" << "8,3" << "";
    QTest::newRow("no item") << "SetCoordinatePos" << "70,3" << "";
    // The border value is read from a tag and not rounded. The literal 25 arrives as 0, and tag 13
    // holds "x", so no call is made.
    QTest::newRow("border from a tag") << "SetBorderValue" << "8,12%1" << "border 2.9";
    QTest::newRow("border literal") << "SetBorderValue" << "8,25" << "border 0";
    QTest::newRow("border no number") << "SetBorderValue" << "8,13%1" << "";
    QTest::newRow("border other class") << "SetBorderValue" << "7,12%1" << "";
}

void CurveFunctionsTest::curveValues()
{
    QFETCH(QString, function);
    QFETCH(QString, args);
    QFETCH(QString, call);
    QVERIFY(open());
    QVERIFY(setTagValue(12, 2.9));
    QVERIFY(setTagValue(13, QStringLiteral("x")));
    QVERIFY(MainWin::isSystemFunction(function));
    // Called by name, so the function has to be an invokable method with exactly one QString
    // argument.
    QVERIFY(QMetaObject::invokeMethod(window, function.toLatin1().constData(), Q_ARG(QString, args)));
    // An empty expected text means that no item was called at all.
    QCOMPARE(calls().join(QLatin1Char(';')), call);
}

void CurveFunctionsTest::reflowCurveFiles()
{
    QVERIFY(open());
    // Fixes the time that the suggested file name is made of.
    MainWin::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    const QString folder = QDir::homePath() + QStringLiteral("/Documents/PcbCurve");
    // Another class opens no dialog.
    window->OpenReflowCurve(QStringLiteral("7"));
    window->SaveReflowCurve(QStringLiteral("9"));
    QVERIFY(prompts.isEmpty());
    // Cancelled: nothing more.
    window->SaveReflowCurve(QStringLiteral("8"));
    QCOMPARE(prompts, QStringList(QStringLiteral("save|Save As|%1/2024-03-05-14-07-09.slr|SLR Files (*.slr);;All Files (*)")
                                      .arg(folder)));
    QVERIFY(calls().isEmpty());
    prompts.clear();
    // The recording chart opens no file, so this path need not exist.
    fileAnswer = QStringLiteral("/tmp/x.slr");
    auto *chart = window->item(8)->toGraphicsObject()->findChild<ReflowChart *>();
    chart->fileResult = -2;
    window->OpenReflowCurve(QStringLiteral("8"));
    // Two entries: the file dialog, then the warning for the chart's -2. The -1 below gives
    // another text, which also differs between opening and saving.
    QCOMPARE(prompts.size(), 2);
    QCOMPARE(prompts.at(0), QStringLiteral("open|Open existing project|%1|Pcb Curve Test File (*.slr)").arg(folder));
    QCOMPARE(prompts.at(1), QStringLiteral("Open existing file|The number of the trends in the opening file isn't equal "
                                           "to the current project!"));
    QCOMPARE(calls(), QStringList(QStringLiteral("file x.slr 1")));
    prompts.clear();
    chart->fileResult = -1;
    window->OpenReflowCurve(QStringLiteral("8"));
    QCOMPARE(prompts.last(), QStringLiteral("Open existing file|Can't open the specified file!"));
    prompts.clear();
    window->SaveReflowCurve(QStringLiteral("8"));
    QCOMPARE(prompts.last(), QStringLiteral("Save As|Can't save data to the specified file!"));
    prompts.clear();
    chart->fileResult = 0;
    window->SaveReflowCurve(QStringLiteral("8"));
    // A result of 0 leaves the dialog as the only prompt.
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(calls().last(), QStringLiteral("file x.slr 0"));
}

void CurveFunctionsTest::historyQuery()
{
    QVERIFY(open());
    QVERIFY(setTagValue(11, QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0))));
    QVERIFY(setTagValue(14, QDateTime(QDate(2024, 5, 1), QTime(8, 0, 0))));
    // Tag 11 holds nine o'clock and tag 14 eight. The query starts at the earlier time whatever
    // the order, and lasts the 3600 seconds between them.
    window->QueryHistoryLog(QStringLiteral("9,11%1,14%1"));
    // This and the next two make no call: a time that is no tag reference, too few parts, and an
    // item of another class.
    window->QueryHistoryLog(QStringLiteral("9,11,14%1"));
    window->QueryHistoryLog(QStringLiteral("9,11%1"));
    window->QueryHistoryLog(QStringLiteral("7,11%1,14%1"));
    QCOMPARE(calls(), QStringList(QStringLiteral("query 2024-05-01T08:00:00 3600")));
}

void CurveFunctionsTest::printScreenSavesAPicture()
{
    QVERIFY(open());
    // fileAnswer is still empty, so this first dialog is cancelled and shows just the suggested
    // path.
    window->PrintScreen();
    QCOMPARE(prompts, QStringList(QStringLiteral("save|Save As|%1/Documents/untitled.png|PNG Files (*.png);;All Files (*)")
                                      .arg(QDir::homePath())));
    QTemporaryDir out;
    fileAnswer = out.path() + QStringLiteral("/shot.png");
    window->PrintScreen();
    QImage shot(fileAnswer);
    QVERIFY(!shot.isNull());
    // The picture covers the viewport, without the view's frame.
    QCOMPARE(shot.size(), window->view()->viewport()->size());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
}

// Widgets need a full QApplication.
QTEST_MAIN(CurveFunctionsTest)
#include "tst_curvefunctions.moc"
