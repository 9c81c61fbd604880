/*
 * Plays a metafile built in memory through KoWmfPaint and checks the colour at a few points
 * instead of comparing whole images, so edge smoothing does not matter. played() does the loading
 * and drawing for both picture tests, and the probe table gives the points. One test takes its
 * reference from the wmf2svg tool and is skipped where that is absent; the last feeds in damaged
 * data that load() must refuse.
 */
#include "KoWmfPaint.h"
#include "WmfWriter.h"

#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

// Our metafile layer plays the hand-made picture as libwmf's converter
// draws it.
class TestWmfPicture : public QObject
{
    Q_OBJECT
private slots:
    void plays_data();
    void plays();
    void sameAsWmf2svg();
    void rejectsOtherFiles_data();
    void rejectsOtherFiles();
};

namespace {
// Gives a null image when loading or playing fails. The pixmap starts transparent, so points the
// metafile does not draw on keep an alpha of 0.
QImage played(const QByteArray &wmf, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    KoWmfPaint paint;
    if (!paint.load(wmf) || !paint.play(&pm, false))
        return QImage();
    return pm.toImage();
}

struct Probe
{
    QPoint at; // in picture units of the 200 x 100 frame
    QColor colour;
};

// The last point lies where nothing is drawn.
const QList<Probe> probes{{{50, 30}, Qt::red}, {{150, 50}, Qt::blue}, {{25, 85}, Qt::green},
                          {{195, 5}, Qt::transparent}};
} // namespace

void TestWmfPicture::plays_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("frame size") << QSize(200, 100);
    QTest::newRow("scaled") << QSize(400, 50);
}

void TestWmfPicture::plays()
{
    QFETCH(QSize, size);
    const QImage img = played(WmfWriter::shapes(), size);
    QVERIFY(!img.isNull());
    for (const Probe &p : probes) {
        // Scales the point with the picture: at 400 x 50, (50, 30) becomes (50 * 400 / 200, 30 *
        // 50 / 100) = (100, 15).
        const QPoint at(p.at.x() * size.width() / 200, p.at.y() * size.height() / 100);
        QCOMPARE(img.pixelColor(at).rgba(), p.colour.rgba());
    }
}

void TestWmfPicture::sameAsWmf2svg()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    if (tool.isEmpty())
        QSKIP("wmf2svg (libwmf-bin) is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("shapes.wmf"));
    const QString out = dir.filePath(QStringLiteral("shapes.svg"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(WmfWriter::shapes());
    // Closing flushes the bytes to disk before the other process reads them.
    f.close();
    QProcess p;
    p.start(tool, {QStringLiteral("-o"), out, in});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QSvgRenderer svg(out);
    QVERIFY(svg.isValid());
    // Same size as the frame, so the probe points need no scaling.
    QImage reference(200, 100, QImage::Format_ARGB32);
    reference.fill(Qt::transparent);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&reference);
        svg.render(&painter);
    }
    const QImage ours = played(WmfWriter::shapes(), QSize(200, 100));
    for (const Probe &probe : probes) {
        // rgb() drops the alpha, so a transparent point would be compared as black.
        if (probe.colour == Qt::transparent)
            continue;
        QCOMPARE(ours.pixelColor(probe.at).rgb(), reference.pixelColor(probe.at).rgb());
    }
}

void TestWmfPicture::rejectsOtherFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("png header") << QByteArray::fromHex("89504e470d0a1a0a");
    QTest::newRow("cut header") << WmfWriter::shapes().left(30);
    // The start is intact here, so the refusal has to come from reading the records.
    QTest::newRow("record past the end") << WmfWriter::shapes().left(WmfWriter::shapes().size() - 8);
}

void TestWmfPicture::rejectsOtherFiles()
{
    QFETCH(QByteArray, data);
    KoWmfPaint paint;
    QVERIFY(!paint.load(data));
    // The overload for strings takes a path; a file that is not there is refused like bad data.
    QVERIFY(!paint.load(QStringLiteral("/nonexistent/x.wmf")));
}

QTEST_MAIN(TestWmfPicture)
#include "tst_wmfpicture.moc"
