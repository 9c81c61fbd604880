// The window's system functions reaching the trend views the item factory
// makes: the names they call must be the views' own.
#include "BufferTrendView.h"
#include "ItemFactory.h"
#include "LogChart.h"
#include "LogTrendView.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RealtimeBitTrendView.h"
#include "ReflowChart.h"
#include "ReflowRealtimeTrendView.h"
#include "RunningScene.h"
#include "TagApi.h"
#include "TestScene.h"
#include "Trend.h"

#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// A count above 1 makes an array tag: tag 16 has 100 elements of 4 bytes, hence its length of 400.
ProjectWriter::Tag internalTag(int id, int type, int length, int count = 1)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    t.count = count;
    return t;
}

// Builds a trend record whose unnamed sources are -1. The list must not be longer than r.sources,
// since it is copied without a check.
ProjectWriter::TrendRecord trend(int kind, int key, std::initializer_list<int> sources)
{
    ProjectWriter::TrendRecord r;
    r.kind = kind;
    r.keyLow = key;
    // Filled first, because the list may be shorter: {15, 1} sets two sources and leaves the
    // others at -1.
    for (int &s : r.sources)
        s = -1;
    int i = 0;
    for (int v : sources)
        r.sources[i++] = v;
    return r;
}
} // namespace

// Each test opens the same screen with four trend views, sends commands to the window as text that
// starts with the item id, and reads the effect from the view or its chart. Values written as 15%1
// are taken from tag 15.
class TrendViewCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void historyView();
    void settingCurve();
    void reflowView();
    void bitTrendView();

private:
    bool open();
    // Null both for an unknown id and for an item of another class. A dynamic_cast is needed
    // because the window hands out plain graphics items.
    template <typename T>
    T *view(int id)
    {
        QGraphicsItem *item = window->item(id);
        return item ? dynamic_cast<T *>(item) : nullptr;
    }

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/trendviews"), 1};
    // Warnings shown so far, each as "title|text"; emptied before each test.
    QStringList prompts;
    // The path that both file dialogs return. They read it when they are asked, so a test sets it
    // just before the command.
    QString fileAnswer;
};

void TrendViewCommandsTest::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // Warnings are collected instead of failing at once, because the damaged file in reflowView()
    // has to cause one. Critical prompts still fail the test.
    p.warning = [this](QWidget *, const QString &title, const QString &text) { prompts << title + QLatin1Char('|') + text; };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
    MainWin::FilePrompts f;
    f.openFile = [this](QWidget *, const QString &, const QString &, const QString &) { return fileAnswer; };
    f.saveFile = [this](QWidget *, const QString &, const QString &, const QString &) { return fileAnswer; };
    MainWin::setFilePrompts(f);
}

void TrendViewCommandsTest::init()
{
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("RealtimeBitTrendView"),
                                             {{QStringLiteral("id"), 6}, {QStringLiteral("trendId"), QPoint(5, 0)}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("BufferTrendView"), {{QStringLiteral("id"), 7}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ReflowRealtimeTrendView"),
                                             {{QStringLiteral("id"), 8}, {QStringLiteral("trendId"), QPoint(4, 0)}}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("LogTrendView"), {{QStringLiteral("id"), 9}}};
    writer.screens << s;
    writer.tags << internalTag(11, 11, 8) << internalTag(14, 11, 8) << internalTag(15, 5, 4)
                << internalTag(16, 5, 400, 100) << internalTag(17, 5, 4) << internalTag(18, 5, 4)
                << internalTag(19, 5, 4);
    // The keys 4 and 5 are the x values of the trendId properties above: the reflow view gets the
    // first record, the bit trend view the second.
    writer.trends << trend(6, 4, {15, 1}) << trend(1, 5, {15, -1, 18, 19});
    prompts.clear();
    fileAnswer.clear();
}

void TrendViewCommandsTest::cleanup()
{
    runtime.close();
}

bool TrendViewCommandsTest::open()
{
    if (!runtime.open(writer, running))
        return false;
    // Checks that the factory made each view as its expected class, which is why the tests use
    // view<T>() afterwards without a null check.
    return view<RealtimeBitTrendView>(6) && view<BufferTrendView>(7) && view<ReflowRealtimeTrendView>(8)
        && view<LogTrendView>(9);
}

void TrendViewCommandsTest::historyView()
{
    QVERIFY(open());
    LogChart *chart = view<LogTrendView>(9)->chart();
    window->ZoomInCurve(QStringLiteral("9"));
    // The span starts at 100: zooming in halves it to 50, and zooming out twice doubles it to 100
    // and then 200.
    QCOMPARE(chart->span(), 50);
    window->ZoomOutCurve(QStringLiteral("9"));
    window->ZoomOutCurve(QStringLiteral("9"));
    QCOMPARE(chart->span(), 200);
    window->HideMainGrid(QStringLiteral("9"));
    window->HideMinGrid(QStringLiteral("9"));
    // The first time lies 3599 seconds after the second. The end time is still taken from tag 14
    // as it stands, and the span comes out as 3600.
    QVERIFY(setTagValue(11, QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0))));
    QVERIFY(setTagValue(14, QDateTime(QDate(2024, 5, 1), QTime(8, 0, 1))));
    window->QueryHistoryLog(QStringLiteral("9,11%1,14%1"));
    QVERIFY(chart->queryMode());
    QCOMPARE(chart->span(), 3600);
    QCOMPARE(chart->endTime(), QStringLiteral("2024-05-01 08:00:01"));
    window->SwitchToInitialPage(QStringLiteral("9"));
    QVERIFY(!chart->queryMode());
    // Leaving the query also drops its span, back to the 100 the chart began with.
    QCOMPARE(chart->span(), 100);
}

void TrendViewCommandsTest::settingCurve()
{
    QVERIFY(open());
    BufferTrendView *v = view<BufferTrendView>(7);
    v->setGeometry(QRectF(0, 0, 420, 220));
    QList<QVariant> values;
    // Point i holds 2 * i, so the curve runs from 0 to 198.
    for (int i = 0; i < 100; ++i)
        values << QVariant(i * 2);
    QVERIFY(setArrayTagValues(16, &values, 100, false));
    window->LoadSettingCurve(QStringLiteral("7,16"));
    QCOMPARE(v->curve().size(), 100);
    QVERIFY(setTagValue(15, 150));
    window->SetCoordinatePos(QStringLiteral("7,15%1"));
    // 150 is past the end of a curve of 100 points, so the ruler stops at the last index, 99.
    QCOMPARE(v->rulerIndex(), 99);
    window->MoveUpCoordinateLine(QStringLiteral("7"));
    window->MoveUpCoordinateLine(QStringLiteral("7"));
    window->MoveDownCoordinateLine(QStringLiteral("7"));
    QCOMPARE(v->rulerIndex(), 98);
    window->AddDividingLine(QStringLiteral("7"));
    // The new line stands at the ruler, 98. The ends 0 and 99 are in the list too, and they remain
    // when the line is removed.
    QCOMPARE(v->dividingLines(), (QList<int>{0, 98, 99}));
    window->StretchBlockCurve(QStringLiteral("7"));
    // Stretching lifts point 98 from its loaded 2 * 98 = 196 to 201.
    QCOMPARE(v->pointValue(98), 201);
    window->ShrinkBlockCurve(QStringLiteral("7"));
    window->RemoveDividingLine(QStringLiteral("7"));
    QCOMPARE(v->dividingLines(), (QList<int>{0, 99}));
    QVERIFY(setTagValue(15, 30));
    // Tag 15 serves twice: here its 30 is the ruler index, and in the next command it is the value
    // for the point under the ruler.
    window->SetCoordinatePos(QStringLiteral("7,15%1"));
    window->SetCoordinatePosTagValue(QStringLiteral("7,15%1"));
    QCOMPARE(v->pointValue(30), 300);
    window->SetWholeCurveThickness(QStringLiteral("7,15%1"));
    // This command changes the points themselves: the one at 30 goes from 300 to 309.
    QCOMPARE(v->pointValue(30), 309);
    // The exact shapes after smoothing and fitting are not checked. That is why the saved value is
    // compared with the view's own point below rather than with a fixed number.
    window->SmoothWholeCurve(QStringLiteral("7,15%1"));
    window->LinearFitting(QStringLiteral("7"));
    window->CurveFitting(QStringLiteral("7"));
    window->ConvertBlockCurveToLine(QStringLiteral("7"));
    // No tag is named here: the curve goes back to array tag 16, from which it was loaded.
    window->SaveSettingCurve(QStringLiteral("7"));
    QList<QVariant> saved;
    QVERIFY(getArrayTagValues(16, &saved, 100));
    QCOMPARE(saved.at(30).toInt(), v->pointValue(30));
    window->ResetBlockCurve(QStringLiteral("7"));
    QCOMPARE(v->pointValue(30), 0);
}

void TrendViewCommandsTest::reflowView()
{
    QVERIFY(open());
    ReflowChart *chart = view<ReflowRealtimeTrendView>(8)->chart();
    QCOMPARE(chart->trendList().size(), 1);
    window->StartReflowTrendView(QStringLiteral("8"));
    QVERIFY(chart->isRecording());
    window->ZoomOutReflowCurve(QStringLiteral("8"));
    QCOMPARE(chart->spanSeconds(), 180);
    window->ZoomInReflowCurve(QStringLiteral("8"));
    window->ZoomInReflowCurve(QStringLiteral("8"));
    // Two steps inwards lead from 180 seconds to 60; restoring then sets 100.
    QCOMPARE(chart->spanSeconds(), 60);
    window->RestoreReflowCurve(QStringLiteral("8"));
    QCOMPARE(chart->spanSeconds(), 100);
    QVERIFY(setTagValue(15, 150));
    window->SetBorderValue(QStringLiteral("8,15%1"));
    QCOMPARE(chart->borderValue(), 150.0);
    window->HideFristRuler(QStringLiteral("8"));
    window->ShowFirstRuler(QStringLiteral("8"));
    window->HideReflowMainGrid(QStringLiteral("8"));
    window->ShowReflowMinGrid(QStringLiteral("8"));
    window->StopReflowTrendView(QStringLiteral("8"));
    QVERIFY(!chart->isRecording());
    // Known samples with a cycle of 2, set after recording has stopped, so that the file's content
    // can be checked.
    chart->trendList().first()->setCurve({12, 13.5}, 2);
    QTemporaryDir out;
    fileAnswer = out.filePath(QStringLiteral("profile.slr"));
    window->SaveReflowCurve(QStringLiteral("8"));
    QVERIFY(prompts.isEmpty());
    QVERIFY(QFile::exists(fileAnswer));
    // Emptied, so that the samples found after opening can have come only from the file.
    chart->trendList().first()->setCurve({}, 1);
    // Recording again, to show that opening a saved curve ends it.
    window->StartReflowTrendView(QStringLiteral("8"));
    window->OpenReflowCurve(QStringLiteral("8"));
    QVERIFY(prompts.isEmpty());
    QVERIFY(!chart->isRecording());
    QList<double> samples;
    int cycle = 0;
    chart->trendList().first()->curve(&samples, &cycle);
    QCOMPARE(samples, (QList<double>{12, 13.5}));
    QCOMPARE(cycle, 2);
    // A damaged file is refused with the open warning.
    QFile cut(fileAnswer);
    // ReadWrite keeps the file's content, so resizing leaves its first 20 bytes: a file that
    // exists but ends too early.
    QVERIFY(cut.open(QIODevice::ReadWrite));
    cut.resize(20);
    cut.close();
    window->OpenReflowCurve(QStringLiteral("8"));
    // Compared as a whole list, so exactly one warning may have come up in the entire test.
    QCOMPARE(prompts, QStringList(QStringLiteral("Open existing file|Can't open the specified file!")));
}

void TrendViewCommandsTest::bitTrendView()
{
    QVERIFY(open());
    RealtimeBitTrendView *v = view<RealtimeBitTrendView>(6);
    QCOMPARE(v->trendList().size(), 1);
    window->StartRealtimeBitTrend(QStringLiteral("6"));
    // Running is a state of the trend, not of the view, so it is read from the view's single
    // trend.
    QVERIFY(v->trendList().first()->isRunning());
    window->StopRealtimeBitTrend(QStringLiteral("6"));
    QVERIFY(!v->trendList().first()->isRunning());
    window->ClearRealtimeBitTrend(QStringLiteral("6"));
}

QTEST_MAIN(TrendViewCommandsTest)
#include "tst_trendviewcommands.moc"
