/*
 * Paints gauges and meters straight into images, without a window or a project, and checks the
 * pixels together with the numbers the items report. Labels, span, radius, title state and the
 * clamped value are settled by a paint, so tests render an item before they read them. The release
 * version and the language font family are global settings that decide which fonts a gauge uses;
 * init() and cleanup() set and restore them around each test so that no test depends on the one
 * before.
 */
#include "Gauge.h"
#include "Meter.h"
#include "RuntimeGlobals.h"

#include <QFontInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtMath>
#include <QPicture>
#include <QtTest>

// The gauge and the meter: scale labels, the values they keep, where the
// needles point, fonts, and the meter's flash step.
class TestDials : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gaugeFaceFollowsPenAndBrush();
    void gaugeRepaintEqualsFresh_data();
    void gaugeRepaintEqualsFresh();
    void gaugeLabels_data();
    void gaugeLabels();
    void gaugeValues();
    void gaugeQuietUpdates();
    void gaugeShowMarks();
    void gaugeTitleInStyleOne_data();
    void gaugeTitleInStyleOne();
    void gaugeFonts();
    void gaugeLabelPlaces_data();
    void gaugeLabelPlaces();
    void gaugeNeedle_data();
    void gaugeNeedle();
    void meterSpan_data();
    void meterSpan();
    void meterLabelText_data();
    void meterLabelText();
    void meterDivisionsFallBack();
    void meterNeedle_data();
    void meterNeedle();
    void meterFlash();
    void meterEmptyItem();
    void invalidValues();
};

namespace {
// Calls paint() with neither a style option nor a widget, so the items must manage without both.
// No scene transform is involved: image pixels are the item's own coordinates.
QImage render(AbstractItem *item, const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    item->paint(&p, nullptr, nullptr);
    return img;
}

// The colour along a ray from a centre, `r` pixels out at `degrees`
// (anticlockwise from 3 o'clock).
QColor onRay(const QImage &img, QPointF centre, double degrees, double r)
{
    const double a = qDegreesToRadians(degrees);
    // The sine is subtracted because y grows downwards in an image: from (205, 205), 90 degrees at
    // r = 100 gives (205, 105).
    return img.pixelColor(qRound(centre.x() + r * std::cos(a)), qRound(centre.y() - r * std::sin(a)));
}
} // namespace

void TestDials::init()
{
    // Under 402 a new gauge has its default fonts in pixels and looks up fonts by language; 401,
    // which cleanup() sets, does neither.
    setReleaseVersion(402);
    setLanguageFontFamily(QStringLiteral("Arial"));
}

void TestDials::cleanup()
{
    setReleaseVersion(401);
    setLanguageFontFamily(QString());
}

// The label count depends on the style, not on the range: style 0 has 8 steps, so 0 to 320 goes by
// 40; style 1 has 10, and style 2 has 12, so -60 to 0 goes by 5. An unknown style falls back to 0.
void TestDials::gaugeLabels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("style 0, 0-320") << 0 << 0.0 << 320.0
                                    << QStringList{"0", "40", "80", "120", "160", "200", "240", "280", "320"};
    QTest::newRow("style 7 draws as 0") << 7 << 0.0 << 320.0
                                        << QStringList{"0", "40", "80", "120", "160", "200", "240", "280", "320"};
    QTest::newRow("style 1, 0-1") << 1 << 0.0 << 1.0
                                  << QStringList{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"};
    QTest::newRow("style 2, -60-0") << 2 << -60.0 << 0.0
                                    << QStringList{"-60", "-55", "-50", "-45", "-40", "-35", "-30", "-25", "-20", "-15",
                                                   "-10", "-5", "0"};
}

void TestDials::gaugeFaceFollowsPenAndBrush()
{
    // A gauge painted once, then given a new brush and pen, paints as one
    // that had them from the start.
    for (int style : {0, 1, 2, 3}) {
        Gauge reused;
        reused.setProperty("styleType", style);
        reused.setGeometry(QRectF(0, 0, 205, 205));
        // This first paint matters beyond its result: it fills whatever the gauge keeps between
        // paints, so a stale face would show in the later comparison.
        const QImage before = render(&reused, QSize(205, 205));
        reused.setProperty("brush", QBrush(QColor(200, 30, 30)));
        reused.setProperty("pen", QPen(QColor(20, 160, 20), 3));
        Gauge fresh;
        fresh.setProperty("styleType", style);
        fresh.setBrush(QBrush(QColor(200, 30, 30)));
        fresh.setPen(QPen(QColor(20, 160, 20), 3));
        fresh.setGeometry(QRectF(0, 0, 205, 205));
        const QImage after = render(&reused, QSize(205, 205));
        QCOMPARE(after, render(&fresh, QSize(205, 205)));
        // Guards against a comparison of two unchanged pictures. Styles 1 and 3 are exempt, since
        // their face need not change with the brush and pen.
        QVERIFY2(style == 1 || style == 3 || after != before, qPrintable(QString::number(style)));
    }
}

void TestDials::gaugeRepaintEqualsFresh_data()
{
    // A change made after a first paint (value text, needle and hub layers
    // kept), against a gauge that had it from the start.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("change");
    // Four styles with eight changes each make 32 rows.
    for (int style : {0, 1, 2, 3})
        for (const char *change : {"value", "same value again", "pen", "valueFont", "resize", "styleType", "range",
                                   "shifted painter"})
            QTest::addRow("style %d, %s", style, change) << style << QString::fromLatin1(change);
}

void TestDials::gaugeRepaintEqualsFresh()
{
    QFETCH(int, style);
    QFETCH(QString, change);
    // Applied first with false and then with true to the reused gauge, but only with true to the
    // fresh one, so both must end in the same state. Apart from the "same value again" row, each
    // change also moves the value from 40 to 123.5.
    const auto setUp = [&](Gauge &g, bool changed) {
        // Adding 2 modulo 4 picks a different style in each case: 0 becomes 2, and 3 becomes 1.
        g.setProperty("styleType", changed && change == QLatin1String("styleType") ? (style + 2) % 4 : style);
        g.setGeometry(QRectF(0, 0, changed && change == QLatin1String("resize") ? 173 : 205, 205));
        if (changed && change == QLatin1String("pen"))
            g.setProperty("pen", QPen(QColor(200, 30, 30), 2));
        if (changed && change == QLatin1String("valueFont"))
            g.setProperty("valueFont", QFont(QStringLiteral("DejaVu Sans"), 20));
        if (changed && change == QLatin1String("range"))
            g.setProperty("maxValue", 200.0);
        g.slot_tagValueChanged(changed && change != QLatin1String("same value again") ? 123.5 : 40.0, 0);
    };
    // Painted over a pattern, at whole and half-pixel offsets.
    const auto paint = [&](Gauge &g, QImage &img) {
        QPainter p(&img);
        // A fractional offset puts the gauge between pixels, where kept layers must still match
        // shapes drawn directly.
        if (change == QLatin1String("shifted painter"))
            p.translate(0.5, 0.25);
        g.paint(&p, nullptr, nullptr);
    };
    // Red and green hold the pixel's own coordinates, so a layer that is shifted, or that covers
    // ground it should leave visible, changes the result.
    QImage pattern(210, 210, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgba(x, y, (x * y) & 255, 255));
    Gauge reused;
    setUp(reused, false);
    // Painted only to fill the kept layers; the picture itself is not compared.
    QImage first = pattern;
    paint(reused, first);
    // Twice, so that the second paint comes from the kept layers.
    setUp(reused, true);
    QImage again = pattern;
    paint(reused, again);
    again = pattern;
    paint(reused, again);
    Gauge fresh;
    setUp(fresh, true);
    QImage expected = pattern;
    paint(fresh, expected);
    QCOMPARE(again, expected);
    // The layers equal the shapes drawn in place: a recorded picture takes
    // no blits, and replays its commands onto the image.
    QPicture picture;
    {
        // The inner block ends the painter, which completes the recording before it is played
        // back.
        QPainter p(&picture);
        fresh.paint(&p, nullptr, nullptr);
    }
    QImage direct = pattern;
    {
        QPainter p(&direct);
        // The recording was made without an offset, so the shift is applied on playback instead.
        if (change == QLatin1String("shifted painter"))
            p.translate(0.5, 0.25);
        picture.play(&p);
    }
    QCOMPARE(direct, expected);
}

void TestDials::gaugeLabels()
{
    QFETCH(int, style);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QStringList, labels);
    Gauge g;
    g.setProperty("styleType", style);
    g.setProperty("maxValue", max);
    g.setProperty("minValue", min);
    g.setGeometry(QRectF(0, 0, 205, 205));
    render(&g, QSize(205, 205));
    QCOMPARE(g.labels(), labels);
}

// The range is enforced when painting and not in setValue(): 400 stays readable until the next
// paint brings it down to the maximum of 320.
void TestDials::gaugeValues()
{
    Gauge g;
    g.setGeometry(QRectF(0, 0, 100, 100));
    QSignalSpy change(&g, &Gauge::change);
    g.setValue(50);
    g.setProperty("minValue", 10.0);
    g.setValue(70);
    // The two changes come from the setValue() calls; writing minValue emits none.
    QCOMPARE(change.size(), 2);
    render(&g, QSize(100, 100));
    // The written minimum wins at the next paint.
    QCOMPARE(g.value(), 10.0);
    g.setValue(400);
    QCOMPARE(g.value(), 400.0);
    render(&g, QSize(100, 100));
    QCOMPARE(g.value(), 320.0);
}

// State 3 moves the value but silences change(), and the silence lasts through the setValue(6)
// after it, until an update with state 0 lifts it. A repeated value emits nothing.
void TestDials::gaugeQuietUpdates()
{
    Gauge g;
    QSignalSpy change(&g, &Gauge::change);
    g.slot_tagValueChanged(5, 3);
    QCOMPARE(g.value(), 5.0);
    g.setValue(6);
    QCOMPARE(change.size(), 0);
    g.slot_tagValueChanged(7, 0);
    QCOMPARE(change.size(), 1);
    g.slot_tagValueChanged(7, 0);
    QCOMPARE(change.size(), 1);
    QGraphicsScene scene;
    scene.addItem(&g);
    // The scene is not active, so the update is ignored and the value stays 7.
    g.slot_tagValueChanged(9, 0);
    QCOMPARE(g.value(), 7.0);
    // The gauge lives on the stack, so it has to leave the scene before the scene's destructor
    // tries to delete it.
    scene.removeItem(&g);
}

// Of the values tried, 0 and 2 are taken, while 1 and 3 are ignored and leave the earlier setting
// in place.
void TestDials::gaugeShowMarks()
{
    Gauge g;
    g.setProperty("showMarks", 0);
    g.setProperty("showMarks", 1);
    QCOMPARE(g.showMarks(), 0);
    g.setProperty("showMarks", 2);
    g.setProperty("showMarks", 3);
    QCOMPARE(g.showMarks(), 2);
}

// The title is left out only in style 1, and only once its text is 140 pixels wide or more.
void TestDials::gaugeTitleInStyleOne_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("atLeast140");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("style 1, just under 140") << 1 << false << true;
    QTest::newRow("style 1, 140 or more") << 1 << true << false;
    QTest::newRow("style 0, 140 or more") << 0 << true << true;
    QTest::newRow("style 3, 140 or more") << 3 << true << true;
}

void TestDials::gaugeTitleInStyleOne()
{
    QFETCH(int, style);
    QFETCH(bool, atLeast140);
    QFETCH(bool, drawn);
    Gauge g;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    // The title is measured below in this same font, so the width found there is the one the gauge
    // works with.
    g.setProperty("valueFont", f);
    // The shortest run of "i" at least 140 pixels wide, or one less.
    const QFontMetrics fm(f);
    QString title;
    while (fm.size(Qt::TextSingleLine, title).width() < 140)
        title += QLatin1Char('i');
    // The loop adds one letter at a time and stops at the first width of 140 or more, so taking
    // one letter away gives a text just under the limit.
    if (!atLeast140)
        title.chop(1);
    g.setProperty("label", title);
    g.setProperty("styleType", style);
    // At 410 pixels the dial's own units are pixels.
    g.setGeometry(QRectF(0, 0, 410, 410));
    render(&g, QSize(410, 410));
    QCOMPARE(g.titleDrawn(), drawn);
}

void TestDials::gaugeFonts()
{
    Gauge g;
    // QFontInfo tells which font was really matched, so this check needs the named font to be
    // installed.
    QCOMPARE(QFontInfo(g.digitFont()).family(), QStringLiteral("Droid Sans Fallback"));
    QCOMPARE(g.digitFont().pixelSize(), 32);
    QCOMPARE(g.valueFont().pixelSize(), 33);
    QFont mine(QStringLiteral("DejaVu Serif"));
    mine.setPixelSize(18);
    // The map goes from language font family to font. Its key equals the family set in init(),
    // which is why the entry is found at first and no longer once the language is "Other".
    const QByteArray data = Gauge::encodeFonts({{QStringLiteral("Arial"), mine}});
    // The stream is Qt's version 11 QMap<QString, QFont>.
    QMap<QString, QFont> back;
    QDataStream in(data);
    // Must match the version used by the encoder, because the layout of a streamed QFont depends
    // on it.
    in.setVersion(11);
    in >> back;
    QCOMPARE(back.value(QStringLiteral("Arial")).family(), QStringLiteral("DejaVu Serif"));
    g.setProperty("digitI8nFonts", data);
    QCOMPARE(g.digitFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(g.valueFont().pixelSize(), 33);
    setLanguageFontFamily(QStringLiteral("Other"));
    QCOMPARE(g.digitFont().pixelSize(), 32);
    setLanguageFontFamily(QStringLiteral("Arial"));
    setReleaseVersion(401);
    // The language matches again, but under 401 the map is not consulted and the built-in font is
    // used.
    QCOMPARE(g.digitFont().pixelSize(), 32);
    // The built-in fonts are settled at construction: this gauge, made under 401, has point sizes,
    // while the one made under 402 kept its pixel sizes after the version changed.
    Gauge legacy;
    QCOMPARE(legacy.digitFont().pointSize(), 24);
    QCOMPARE(legacy.valueFont().pointSize(), 25);
    // Damaged bytes decode to no map.
    g.setProperty("valueI8nFonts", QByteArray("\x00\x00\x00\x05garbage", 11));
    // Back to 402, where the map is consulted, so the check meets the damaged bytes. Their length
    // is passed as 11 because they begin with zeros, at which a plain C string would end.
    setReleaseVersion(402);
    QCOMPARE(g.valueFont().pixelSize(), 33);
}

void TestDials::gaugeLabelPlaces_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("style 0") << 0;
    QTest::newRow("style 2, shared angle") << 2;
}

void TestDials::gaugeLabelPlaces()
{
    QFETCH(int, style);
    Gauge g;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(24);
    g.setProperty("digitFont", f);
    g.setProperty("styleType", style);
    g.setProperty("minValue", 0.0);
    g.setProperty("maxValue", 1200.0);
    g.setGeometry(QRectF(0, 0, 410, 410));
    // The needle at the minimum; the value text stays below the centre.
    const QImage img = render(&g, QSize(410, 410));
    const QFontMetrics fm(f);
    const int h = fm.height();
    const QStringList labels = g.labels();
    const int n = labels.size();
    // Counts pixels darker than grey level 100, enough to tell text from the white face.
    const auto inkIn = [&](const QRectF &r) {
        int dark = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                dark += qGray(img.pixel(x, y)) < 100;
        return dark;
    };
    for (int i = 0; i < n; ++i) {
        // n labels leave n - 1 steps, the first on the start angle and the last at the end of the
        // span. With nine labels, the fifth lies half the span along.
        const double a = qDegreesToRadians(g.startAngle() - i * g.span() / (n - 1));
        const QPointF P(205 + (160 - h) * std::cos(a), 205 - (160 - h) * std::sin(a));
        const int w = fm.size(Qt::TextSingleLine, labels.at(i)).width();
        QRectF r(P.x() - w / 2, P.y() - h / 2.0, w, h);
        // In style 2 the first and last label share one angle. The first is therefore moved left,
        // ending half its width before the point, and the last starts at the point, so the two do
        // not cover each other.
        if (style == 2 && i == 0)
            r.moveLeft(P.x() - w / 2 - w);
        else if (style == 2 && i == n - 1)
            r.moveLeft(P.x());
        QVERIFY2(inkIn(r) > 10, qPrintable(labels.at(i)));
        // Half a text height further in there is only the white face.
        const QPointF in(205 + (160 - 2.5 * h) * std::cos(a), 205 - (160 - 2.5 * h) * std::sin(a));
        // The first ray is left out because the needle rests on it at the minimum; the last one
        // and style 2 are not checked here either.
        if (i > 0 && i < n - 1 && style == 0)
            QCOMPARE(inkIn(QRectF(in.x() - 2, in.y() - 2, 4, 4)), 0);
    }
}

// Angles run clockwise from the minimum. Style 0 covers 240 degrees from 210, so 160 of 320 stands
// at 210 - 120 = 90. Style 1 covers 300 from 240, so three quarters gives 240 - 225 = 15.
void TestDials::gaugeNeedle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("black");
    QTest::newRow("style 0 at the minimum") << 0 << 0.0 << 210.0 << true;
    QTest::newRow("style 0 at the maximum") << 0 << 320.0 << -30.0 << true;
    QTest::newRow("style 0 at mid-range") << 0 << 160.0 << 90.0 << true;
    QTest::newRow("style 1 at the minimum") << 1 << 0.0 << 240.0 << false;
    QTest::newRow("style 1 at 3/4") << 1 << 240.0 << 15.0 << false;
}

void TestDials::gaugeNeedle()
{
    QFETCH(int, style);
    QFETCH(double, value);
    QFETCH(double, angle);
    QFETCH(bool, black);
    Gauge g;
    g.setProperty("styleType", style);
    g.setProperty("showMarks", 0);
    g.setGeometry(QRectF(0, 0, 410, 410));
    g.setValue(value);
    const QImage img = render(&g, QSize(410, 410));
    const QColor needle = black ? QColor(Qt::black) : QPalette().color(QPalette::Mid);
    const QPointF centre(205, 205);
    // Three distances along the ray show that the needle lies on it for its whole length; one hit
    // could be a mark or the hub.
    for (const double r : {40.0, 100.0, 140.0})
        QCOMPARE(onRay(img, centre, angle, r).rgb(), needle.rgb());
    // Not on the opposite side.
    QVERIFY(onRay(img, centre, angle + 180, 100).rgb() != needle.rgb());
}

// Up to 2.9 times as wide as high, the span is fixed at 120 degrees. From 3 times on it follows
// from 0.4 of the width and 0.7 of the height: 300 x 100 gives atan(120 / 70), about 59.7 degrees,
// and a span of about 121, while 500 x 100 gives about 77.
void TestDials::meterSpan_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("span");
    QTest::newRow("square") << QSizeF(100, 100) << 120.0;
    QTest::newRow("2.9 wide") << QSizeF(290, 100) << 120.0;
    QTest::newRow("3 wide") << QSizeF(300, 100) << 360 * (1 - 2 * std::atan(120 / 70.0) / M_PI);
    QTest::newRow("5 wide") << QSizeF(500, 100) << 360 * (1 - 2 * std::atan(200 / 70.0) / M_PI);
}

void TestDials::meterSpan()
{
    QFETCH(QSizeF, size);
    QFETCH(double, span);
    Meter m;
    m.setGeometry(QRectF(QPointF(0, 0), size));
    render(&m, size.toSize());
    QVERIFY2(std::fabs(m.span() - span) < 1e-9, qPrintable(QString::number(m.span())));
    const double s = std::sin(qDegreesToRadians(m.span() / 2));
    // The arc's chord is 0.8 of the width. At 100 wide and 120 degrees, the radius is 40 /
    // sin(60), about 46.2.
    QVERIFY(std::fabs(m.radius() - 0.4 * size.width() / s) < 1e-9);
}

// Five digits and more turn to an exponent with two significant digits, four digits are written
// out with or without a sign, and a value as small as 4e-7 is shown as 0.
void TestDials::meterLabelText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12345.6") << 12345.6 << "1.2e+04";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("tiny") << 4e-7 << "0";
    QTest::newRow("-1234") << -1234.0 << "-1234";
    QTest::newRow("123456") << 123456.0 << "1.2e+05";
    QTest::newRow("0.125") << 0.125 << "0.125";
}

void TestDials::meterLabelText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Meter::labelText(value), text);
}

// Grows the font step by step and expects the number of divisions to fall from 10 through 8 and 4
// to 2 without ever rising again.
void TestDials::meterDivisionsFallBack()
{
    Meter m;
    m.setProperty("maximum", 1000.0);
    m.setGeometry(QRectF(0, 0, 300, 120));
    // Sets the span and radius that labelRect() and the angles below are worked out from.
    render(&m, QSize(300, 120));
    QList<int> seen;
    int last = 10;
    for (int px = 4; px <= 120; px += 2) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        const int n = m.fitDivisions(fm);
        QVERIFY2(n <= last, qPrintable(QStringLiteral("%1 px: %2 after %3").arg(px).arg(n).arg(last)));
        last = n;
        if (!seen.contains(n))
            seen << n;
        // Compares neighbouring labels only. Label k has the value 1000 * k / count and is placed
        // clockwise from the left end: with 4 divisions over 120 degrees the angles are 150, 120,
        // 90, 60 and 30.
        const auto overlapsAt = [&](int count) {
            for (int i = 1; i <= count; ++i) {
                const auto rect = [&](int k) {
                    return m.labelRect(fm, 1000.0 * k / count, 90 + m.span() / 2 - k * m.span() / count);
                };
                if (rect(i).intersects(rect(i - 1)))
                    return true;
            }
            return false;
        };
        // Two divisions are the last resort and are accepted even when the labels overlap.
        if (n != 2)
            QVERIFY(!overlapsAt(n));
        // From here on, each smaller count is justified only if the next larger one would overlap,
        // so the meter may not drop divisions too early.
        if (n == 8)
            QVERIFY(overlapsAt(10));
        if (n == 4)
            QVERIFY(overlapsAt(8));
        if (n == 2)
            QVERIFY(overlapsAt(4));
    }
    QCOMPARE(seen, (QList<int>{10, 8, 4, 2}));
}

void TestDials::meterNeedle_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("value");
    QTest::newRow("mid-range stands upright") << QSizeF(200, 150) << 50.0;
    QTest::newRow("minimum leans left") << QSizeF(200, 150) << 0.0;
    QTest::newRow("above the range pins at the maximum") << QSizeF(200, 150) << 250.0;
    QTest::newRow("wide item") << QSizeF(400, 100) << 80.0;
}

void TestDials::meterNeedle()
{
    QFETCH(QSizeF, size);
    QFETCH(double, value);
    Meter m;
    m.setProperty("showMarks", 0);
    m.setGeometry(QRectF(QPointF(0, 0), size));
    m.slot_tagValueChanged(value, 0);
    const QImage img = render(&m, size.toSize());
    QCOMPARE(m.value(), qBound(0.0, value, 100.0));
    const QPointF tip = m.needleTip();
    // The lean from upright, positive to the left: at 0 it is half the span, at 50 zero and at 100
    // half the span to the right.
    const double a = qDegreesToRadians((50 - m.value()) / 100 * m.span());
    // A point a few pixels back from the tip toward the centre.
    const QPoint back = QPointF(tip.x() + 4 * std::sin(a), tip.y() + 4 * std::cos(a)).toPoint();
    // The centre sits at a fraction of a pixel: allow one pixel either way.
    bool red = false;
    // Looks for pure red, the needle's first colour, in a 3 x 3 block around the point.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            red = red || img.pixelColor(back + QPoint(dx, dy)).rgb() == QColor(Qt::red).rgb();
    QVERIFY(red);
    if (m.value() == 50)
        QCOMPARE(qRound(tip.x()), qRound(size.width() / 2));
    if (m.value() < 50)
        QVERIFY(tip.x() < size.width() / 2);
}

// Each toggle swaps the pen colour with the needle colour, so two toggles restore both. The pen is
// rebuilt from the colour alone, and the dashes and the width of 3 are lost.
void TestDials::meterFlash()
{
    Meter m;
    QPen pen(QColor(Qt::darkGreen), 3, Qt::DashLine);
    m.setPen(pen);
    m.toggleFlashColor();
    QCOMPARE(m.pen().color(), QColor(Qt::red));
    QCOMPARE(m.needleColor(), QColor(Qt::darkGreen));
    m.toggleFlashColor();
    QCOMPARE(m.pen().color(), QColor(Qt::darkGreen));
    QCOMPARE(m.needleColor(), QColor(Qt::red));
    QCOMPARE(m.pen(), QPen(QColor(Qt::darkGreen)));
}

void TestDials::meterEmptyItem()
{
    // No height, no width, and a size that rounds to nothing: each must paint no pixel. The image
    // is larger than the items, so stray drawing around the corner at (5, 5) would show too.
    for (const QSizeF &size : {QSizeF(200, 0), QSizeF(0, 50), QSizeF(0.3, 0.3)}) {
        Meter m;
        m.setGeometry(QRectF(QPointF(5, 5), size));
        const QImage img = render(&m, QSize(220, 60));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(img.pixelColor(x, y), QColor(Qt::white));
    }
}

// Text that is not a number leaves both dials at their last value, and the gauge emits no
// change(). The spy starts after the valid update, so that one is not counted.
void TestDials::invalidValues()
{
    Gauge g;
    Meter m;
    g.slot_tagValueChanged(12, 0);
    m.slot_tagValueChanged(12, 0);
    QSignalSpy change(&g, &Gauge::change);
    g.slot_tagValueChanged(QStringLiteral("#####"), 0);
    m.slot_tagValueChanged(QStringLiteral("#####"), 0);
    QCOMPARE(g.value(), 12.0);
    QCOMPARE(m.value(), 12.0);
    QCOMPARE(change.size(), 0);
}

QTEST_MAIN(TestDials)
#include "tst_dials.moc"
