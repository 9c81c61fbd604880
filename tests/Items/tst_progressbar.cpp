/*
 * Drives a ProgressBarItem directly and checks how a tag value turns into the shown value and the
 * signal, how a format turns into text, and which pixels the filled part covers. A new bar stands
 * at 50, and the tests lean on that: a value that is not taken leaves 50 in place.
 */
#include "ProgressBarItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

// The progress bar: tag values as integers, its text patterns and what
// the "windows" style paints for it.
class TestProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tagValues_data();
    void tagValues();
    void text_data();
    void text();
    void inactiveSceneIgnored();
    void paintsProgress();
};

void TestProgressBar::initTestCase()
{
    // The style decides the shape of the chunk, so it is fixed before any pixel is measured. The
    // application takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
}

void TestProgressBar::tagValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("signalled");
    // Fractions are cut toward zero, not rounded. The signal carries the cut number before it is
    // limited to the range 0 to 100: -3.7 signals -3 but shows 0, and 250 is signalled while 100
    // is shown.
    QTest::newRow("42.9") << QVariant(42.9) << 42 << QList<int>{42};
    QTest::newRow("-3.7") << QVariant(-3.7) << 0 << QList<int>{-3};
    QTest::newRow("above") << QVariant(250) << 100 << QList<int>{250};
    QTest::newRow("text number") << QVariant(QStringLiteral("17")) << 17 << QList<int>{17};
    // Text that is no number changes nothing and signals nothing.
    QTest::newRow("invalid value") << QVariant(QStringLiteral("#####")) << 50 << QList<int>{};
}

void TestProgressBar::tagValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, shown);
    QFETCH(QList<int>, signalled);
    ProgressBarItem bar;
    QCOMPARE(bar.value(), 50);
    QCOMPARE(bar.text(), QStringLiteral("50%"));
    QSignalSpy changed(&bar, &ProgressBarItem::valueChanged);
    bar.slot_tagValueChanged(value, 0);
    QCOMPARE(bar.value(), shown);
    QList<int> got;
    for (const auto &args : changed)
        got << args.at(0).toInt();
    // Comparing the whole list also catches a signal sent twice.
    QCOMPARE(got, signalled);
}

void TestProgressBar::text_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("percent") << "%p%" << 0 << 100 << 42 << "42%";
    // (13 - 10) / (20 - 10) is 30 %.
    QTest::newRow("percent of 10-20") << "%p%" << 10 << 20 << 13 << "30%";
    QTest::newRow("value") << "%v" << 0 << 100 << 42 << "42";
    // %m is the number of steps, not the maximum: 60 - 10 = 50.
    QTest::newRow("steps") << "%m" << 10 << 60 << 42 << "50";
    QTest::newRow("all, twice") << "%v of %m (%p%) %v" << 0 << 200 << 50 << "50 of 200 (25%) 50";
    QTest::newRow("upper case is text") << "%P %V %M" << 0 << 100 << 42 << "%P %V %M";
    // The range, 4294967294, does not fit into a 32-bit int and needs a wider type; 0 lies
    // halfway, hence 50.
    QTest::newRow("wide range") << "%m %p" << -2147483647 << 2147483647 << 0 << "4294967294 50";
}

void TestProgressBar::text()
{
    QFETCH(QString, format);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(QString, text);
    ProgressBarItem bar;
    bar.setTagId(3);
    bar.setProperty("format", format);
    bar.setProperty("maximum", max);
    bar.setProperty("minimum", min);
    bar.setValue(value);
    QCOMPARE(bar.text(), text);
}

// A scene that is not shown is not active, and a bar in it takes no tag value, while the bars
// without a scene in tagValues do.
void TestProgressBar::inactiveSceneIgnored()
{
    QGraphicsScene scene;
    auto *bar = new ProgressBarItem;
    scene.addItem(bar);
    QVERIFY(!scene.isActive());
    bar->slot_tagValueChanged(10, 0);
    QCOMPARE(bar->value(), 50);
}

void TestProgressBar::paintsProgress()
{
    ProgressBarItem bar;
    bar.setGeometry(QRectF(0, 0, 200, 30));
    bar.setBrush(QBrush(QColor(10, 200, 10)));
    // Glyphs would otherwise cover pixels sampled below.
    bar.setProperty("textVisible", false);
    bar.slot_tagValueChanged(42, 0);
    QImage img(200, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        bar.paint(&p, nullptr, nullptr);
    }
    const QColor chunk = QPalette().color(QPalette::Highlight);
    QCOMPARE(img.pixelColor(40, 15), chunk);
    QCOMPARE(img.pixelColor(150, 15), QColor(10, 200, 10));
    // The chunk ends near 42 % of the inside.
    int edge = 0;
    for (int x = 0; x < 200; ++x)
        if (img.pixelColor(x, 15) == chunk)
            edge = x;
    // 42 % of 200 is 84; the 4 pixels either way leave room for a frame.
    QVERIFY2(qAbs(edge - 84) <= 4, qPrintable(QString::number(edge)));
}

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
