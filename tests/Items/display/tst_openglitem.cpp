/*
 * Tests the item in layers: first the path, rotation and zoom state through getters, then mouse,
 * wheel and key events delivered through a plain QGraphicsScene, then painting. On a raster image
 * it expects the frame and a warning; on an OpenGL framebuffer it counts coloured pixels to see
 * that the drawing follows the camera. The expected positions are fractions of the item's size
 * measured from its middle, which links the mouse tests to the drawing tests. The last tests cover
 * free functions for bits, shares, the scene folder and fonts.
 */
#include "GCodeUtils.h"
#include "OpenGLItem.h"
#include "RunningScene.h"

#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

// The 3-D path view's path, camera and input, its drawing on raster and
// OpenGL paint devices, and the G-code helpers beside it.
class TestOpenGLItem : public QObject
{
    Q_OBJECT
private slots:
    void pathSegmentsAndColours();
    void viewOperations_data();
    void viewOperations();
    void rotationNormalised_data();
    void rotationNormalised();
    void zoomLimitsAndCentre();
    void mouseAndKeys();
    void keptInsideScene();
    void rasterWarnsOncePerPaint();
    void openGLStageFollowsView();
    void bitHelpers_data();
    void bitHelpers();
    void splitEvenly_data();
    void splitEvenly();
    void sceneFolderAndFont();
};

namespace {
// A Qt message handler is a plain function and cannot carry state, so the count and the handler it
// replaced live here.
int warnings = 0;
QtMessageHandler previous = nullptr;
// Counts only an exact match of the whole text and passes everything else on, so other messages
// still reach the test log.
void countWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtWarningMsg
        && msg == QLatin1String("OpenGLItem: 3D paint needs a QGLWidget to be set as viewport on the graphics view"))
        ++warnings;
    else if (previous)
        previous(type, ctx, msg);
}

// The slash in the name matters: sceneFolderAndFont() expects it to become a subfolder of the
// project path.
class FakeScene : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("Local/line 3"); }
    quint8 sceneKind() const override { return 0; }
    bool writeLocked() const override { return false; }
};

// b is the button that changed and held the ones still down; a move has no b, and a release no
// longer lists its button in held.
void send(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, QPointF pos, Qt::MouseButton b,
          Qt::MouseButtons held)
{
    QGraphicsSceneMouseEvent e(type);
    e.setPos(pos);
    e.setScenePos(item->mapToScene(pos));
    e.setButton(b);
    e.setButtons(held);
    scene.sendEvent(item, &e);
}

// The event goes directly to the item, so pos may lie outside it, which zoomLimitsAndCentre()
// uses.
void wheel(QGraphicsScene &scene, QGraphicsItem *item, QPointF pos, int delta)
{
    QGraphicsSceneWheelEvent e(QEvent::GraphicsSceneWheel);
    e.setPos(pos);
    e.setDelta(delta);
    scene.sendEvent(item, &e);
}
} // namespace

void TestOpenGLItem::pathSegmentsAndColours()
{
    OpenGLItem item;
    // The item reports the plain rectangle type, so a type check cannot tell it from other
    // rectangles; data(2) carries its class name instead.
    QCOMPARE(item.type(), int(QGraphicsRectItem::Type));
    QCOMPARE(item.data(2).toString(), QStringLiteral("OpenGLItem"));
    // The last argument scales the point: (1, 2, 3) times 2 is stored as (2, 4, 6). A first point
    // has nothing to connect to, so no indices appear yet.
    item.addMotionPathPoint(7, 1, 2, 3, 2.0);
    QCOMPARE(item.path()->indices.size(), 0);
    QCOMPARE(item.path()->colours.at(0), QVector4D(0, 0, 0, 1));
    QCOMPARE(item.lastPathPoint(), QVector3D(2, 4, 6));
    item.addMotionPathPoint(100, 0, 0, 0, 1);
    item.addMotionPathPoint(1, 0, 0, 1, 1);
    item.addMotionPathPoint(5, 0, 1, 1, 1);
    // The scale applies to the coloured point added next, (1, 0, 0) becoming (10, 0, 0). Vertices
    // already stored keep their positions.
    item.setPathScale(10);
    // Called by name, because invokeMethod() fails unless the method is known to the meta-object
    // with exactly these argument types.
    QVERIFY(QMetaObject::invokeMethod(&item, "addColoredPathPoint", Q_ARG(double, 1), Q_ARG(double, 0),
                                      Q_ARG(double, 0), Q_ARG(double, 0.5), Q_ARG(double, 0.25), Q_ARG(double, 1)));
    item.setPathColor(QVector4D(0, 1, 0, 1));
    // With true the point takes over the colour of the vertex before it, (0.5, 0.25, 1); with
    // false, as in the next call, it takes the path colour, green.
    item.addPathPoint(3, 3, 3, true, 1);
    item.addPathPoint(4, 4, 4, false, 1);
    const GLPathData *p = item.path();
    QCOMPARE(p->vertices.size(), 7);
    // Each point after the first adds a pair, the previous vertex and itself, so 7 vertices give 6
    // segments and 12 indices.
    QCOMPARE(p->indices, (QList<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
    QCOMPARE(p->colours.at(1), QVector4D(1, 1, 0, 1));
    QCOMPARE(p->colours.at(2), QVector4D(1, 0, 1, 1));
    QCOMPARE(p->colours.at(3), QVector4D(1, 0, 1, 1));
    QCOMPARE(p->colours.at(4), QVector4D(0.5f, 0.25f, 1, 1));
    QCOMPARE(p->vertices.at(4), QVector3D(10, 0, 0));
    QCOMPARE(p->colours.at(5), QVector4D(0.5f, 0.25f, 1, 1));
    QCOMPARE(p->colours.at(6), QVector4D(0, 1, 0, 1));
    QCOMPARE(p->firstVertex(), QVector3D(2, 4, 6));
    // Operation 15 offsets the model by the negated first vertex, which puts the start of the path
    // at the origin.
    item.viewOperation(15);
    QCOMPARE(item.modelOffset(), QVector3D(-2, -4, -6));
    // A reset drops the vertices, the last point and the offset, but the scale and the colour are
    // settings and survive it.
    item.resetPath();
    QVERIFY(item.path()->vertices.isEmpty());
    QCOMPARE(item.lastPathPoint(), QVector3D());
    QCOMPARE(item.modelOffset(), QVector3D());
    QCOMPARE(item.pathScale(), 10.0);
    QCOMPARE(item.pathColor(), QVector4D(0, 1, 0, 1));
}

// A full turn is 5760, as rotationNormalised() shows, so 1440 is a quarter turn. The order in each
// list is x, y, z.
void TestOpenGLItem::viewOperations_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QList<int>>("rotation");
    QTest::addColumn<QString>("name");
    QTest::newRow("front") << 0 << QList<int>{0, 0, 0} << "Front";
    QTest::newRow("top") << 1 << QList<int>{1440, 0, 0} << "Top";
    QTest::newRow("left") << 2 << QList<int>{0, 0, 1440} << "Left";
    QTest::newRow("sw") << 3 << QList<int>{568, 0, 720} << "SW Isometric";
    QTest::newRow("back") << 4 << QList<int>{0, 0, 2880} << "Back";
    QTest::newRow("bottom") << 5 << QList<int>{4320, 0, 0} << "Bottom";
    QTest::newRow("right") << 6 << QList<int>{0, 0, 4320} << "Right";
    QTest::newRow("nw") << 7 << QList<int>{5192, 0, 720} << "NW Isometric";
    QTest::newRow("se") << 8 << QList<int>{568, 0, 5040} << "SE Isometric";
    QTest::newRow("ne") << 9 << QList<int>{5192, 0, 5040} << "NE Isometric";
    // A new item already stands in the SE Isometric view, so this row and the next show that an
    // operation that selects no view leaves the camera as it was.
    QTest::newRow("nothing 12") << 12 << QList<int>{568, 0, 5040} << "SE Isometric";
    QTest::newRow("unknown") << 99 << QList<int>{568, 0, 5040} << "SE Isometric";
}

void TestOpenGLItem::viewOperations()
{
    QFETCH(int, op);
    OpenGLItem item;
    QVERIFY(QMetaObject::invokeMethod(&item, "viewOperation", Q_ARG(int, op)));
    QTEST((QList<int>{item.xRotation(), item.yRotation(), item.zRotation()}), "rotation");
    QTEST(item.viewName(), "name");
    // Choosing a view leaves the zoom alone; step 4 is the starting step, with factor 1.
    QCOMPARE(item.zoomStep(), 4);
    item.viewOperation(14);
    QVERIFY(item.auxiliaryView());
    item.viewOperation(13);
    QVERIFY(!item.auxiliaryView());
}

// Whole turns are added or removed until the angle lies in 0 to 5760, both included: -12000 + 3 *
// 5760 = 5280 and 20000 - 3 * 5760 = 2720. 5760 itself is not folded to 0.
void TestOpenGLItem::rotationNormalised_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("-1440") << -1440 << 4320;
    QTest::newRow("5760 stays") << 5760 << 5760;
    QTest::newRow("5761") << 5761 << 1;
    QTest::newRow("-12000") << -12000 << 5280;
    QTest::newRow("20000") << 20000 << 2720;
}

void TestOpenGLItem::rotationNormalised()
{
    QFETCH(int, in);
    OpenGLItem item;
    item.setRotation(in, in, in);
    QTEST(item.xRotation(), "out");
    QTEST(item.yRotation(), "out");
    QTEST(item.zRotation(), "out");
}

void TestOpenGLItem::zoomLimitsAndCentre()
{
    OpenGLItem item;
    item.setRect(0, 0, 200, 100);
    item.setPen(Qt::NoPen); // the bounding rectangle is then the rectangle
    QList<float> factors;
    // Six calls climb from factor 1 to 100, the last step; the seventh shows that it stays there.
    for (int i = 0; i < 7; ++i) {
        item.viewOperation(10);
        factors << item.zoomFactor();
    }
    QCOMPARE(factors, (QList<float>{2, 5, 10, 20, 50, 100, 100}));
    QCOMPARE(item.zoomStep(), 10);
    // Ten calls go from step 10 down to 0, and the two extra ones must not go below it.
    for (int i = 0; i < 12; ++i)
        item.zoomOut();
    QCOMPARE(item.zoomStep(), 0);
    QCOMPARE(item.zoomFactor(), 0.05f);
    // The zoom centre keeps its place: pan = c - r (c - pan).
    item.resetPath();
    QGraphicsScene scene(0, 0, 400, 400);
    scene.addItem(&item);
    // 150 lies 50 right of the middle, and 50 / 200 = 0.25. The pan becomes 0.25 - 2 * (0.25 - 0)
    // = -0.25. The factor is 1 here because resetPath() also put the zoom back to step 4.
    wheel(scene, &item, QPointF(150, 50), 120); // centre (0.25, 0), factor 1 -> 2
    QCOMPARE(item.zoomCentre(), QPointF(0.25, 0));
    QCOMPARE(item.pan(), QPointF(-0.25, 0));
    // Outside the item: zooms around the previous centre.
    wheel(scene, &item, QPointF(300, 300), -120); // 2 -> 1
    // The reverse step has r = 0.5: 0.25 - 0.5 * (0.25 + 0.25) = 0, so zooming in and out around
    // one centre restores the pan.
    QCOMPARE(item.zoomCentre(), QPointF(0.25, 0));
    QCOMPARE(item.pan(), QPointF(0, 0));
    // A wheel event without movement changes no step.
    wheel(scene, &item, QPointF(10, 10), 0);
    QCOMPARE(item.zoomStep(), 4);
    // The scene is destroyed before the item and deletes what it still holds, so an item on the
    // stack has to be taken out first.
    scene.removeItem(&item);
}

void TestOpenGLItem::mouseAndKeys()
{
    QGraphicsScene scene(0, 0, 400, 400);
    auto *item = new OpenGLItem;
    item->setRect(0, 0, 200, 100);
    item->setPen(Qt::NoPen);
    scene.addItem(item);
    // A move with the button held but no press before it must not pan, as there is no starting
    // point.
    send(scene, item, QEvent::GraphicsSceneMouseMove, QPointF(50, 50), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(item->pan(), QPointF());
    send(scene, item, QEvent::GraphicsSceneMousePress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
    send(scene, item, QEvent::GraphicsSceneMouseMove, QPointF(60.7, 30.9), Qt::NoButton, Qt::LeftButton);
    // The move from 20 to 60.7 counts as 40 and that from 20 to 30.9 as 10, so positions are cut
    // to whole pixels. The pan is that distance divided by the item's width or height.
    QCOMPARE(item->pan(), QPointF(40 / 200.0, 10 / 100.0));
    send(scene, item, QEvent::GraphicsSceneMouseRelease, QPointF(150, 75), Qt::LeftButton, Qt::NoButton);
    // The release point becomes the zoom centre, (150 - 100) / 200 and (75 - 50) / 100. It does
    // not pan any further, which the check after the next move also shows.
    QCOMPARE(item->zoomCentre(), QPointF(0.25, 0.25));
    // Not dragging any more.
    send(scene, item, QEvent::GraphicsSceneMouseMove, QPointF(0, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(item->pan(), QPointF(0.2, 0.1));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // Key events start out accepted, so this is cleared first; only the item can then have set it
    // again.
    up.ignore();
    scene.sendEvent(item, &up);
    QVERIFY(up.isAccepted());
    delete item;
}

void TestOpenGLItem::keptInsideScene()
{
    QGraphicsScene scene(0, 0, 400, 300);
    auto *item = new OpenGLItem;
    item->setRect(0, 0, 100, 50);
    // Without a pen the bounding rectangle is exactly 100 by 50, so the furthest position is 400 -
    // 100 and 300 - 50.
    item->setPen(Qt::NoPen);
    scene.addItem(item);
    item->setPos(350, 280);
    QCOMPARE(item->pos(), QPointF(300, 250));
    item->setPos(-20, 10);
    QCOMPARE(item->pos(), QPointF(0, 10));
    item->setPos(20, 30);
    QCOMPARE(item->pos(), QPointF(20, 30));
    delete item;
}

void TestOpenGLItem::rasterWarnsOncePerPaint()
{
    OpenGLItem item;
    item.setRect(0, 0, 50, 50);
    item.setBrush(Qt::yellow);
    item.addColoredPathPoint(0, 0, 0, 1, 0, 0);
    item.addColoredPathPoint(10, 10, 10, 1, 0, 0);
    // The counter outlives the test function, so it is cleared before the handler goes in.
    warnings = 0;
    previous = qInstallMessageHandler(countWarnings);
    QImage img(60, 60, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int i = 1; i <= 3; ++i) {
        QPainter p(&img);
        item.paint(&p, nullptr, nullptr);
        p.end();
        // The count must rise by exactly one per paint, so the warning is neither repeated within
        // a frame nor held back after the first.
        QCOMPARE(warnings, i);
    }
    qInstallMessageHandler(previous);
    // The frame is drawn, no path; the device rectangle is not taken.
    QCOMPARE(img.pixel(25, 25), qRgb(255, 255, 0));
    QCOMPARE(item.deviceRect(), QRectF(0, 0, -1, -1));
}

void TestOpenGLItem::openGLStageFollowsView()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        QSKIP("no OpenGL here; the xvfb run of this test covers it");
    QOpenGLFramebufferObjectFormat format;
    // A framebuffer object has no depth or stencil buffer unless one is asked for.
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(200, 200, format);
    QVERIFY(fbo.bind());
    OpenGLItem item;
    item.setRect(0, 0, 200, 200);
    item.setBrush(Qt::white);
    item.setPen(Qt::NoPen);
    // The position is off the origin so that deviceRect() can be seen to take it into account: (5,
    // 7, 200, 200).
    item.setPos(5, 7);
    // A red line along x and a blue one along z.
    item.addColoredPathPoint(0, 0, 0, 1, 0, 0);
    item.addColoredPathPoint(50, 0, 0, 1, 0, 0);
    item.addColoredPathPoint(50, 0, 50, 0, 0, 1);
    int engine = -1;
    // The paint device draws into whichever framebuffer is bound, so fbo is bound first. Nothing
    // clears it between calls; the item's white rectangle covers the whole device instead. The
    // engine is asked for while the painter is active, and the painter ends before the image is
    // read.
    const auto render = [&]() -> QImage {
        fbo.bind();
        QOpenGLPaintDevice device(200, 200);
        QPainter p(&device);
        engine = p.paintEngine()->type();
        item.paint(&p, nullptr, nullptr);
        p.end();
        return fbo.toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Counts the pixels within 40 of the wanted colour in each channel, which lets in slightly
    // blended line edges.
    const auto count = [](const QImage &img, QRgb want) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                n += qAbs(qRed(c) - qRed(want)) < 40 && qAbs(qGreen(c) - qGreen(want)) < 40
                         && qAbs(qBlue(c) - qBlue(want)) < 40;
            }
        return n;
    };
    item.viewOperation(0); // front: z along the view axis, the blue segment is a point
    const QImage front = render();
    // Confirms that the paint really went through OpenGL and not through the raster path that only
    // warns.
    QCOMPARE(engine, int(QPaintEngine::OpenGL2));
    QCOMPARE(item.deviceRect(), QRectF(5, 7, 200, 200));
    QVERIFY(count(front, qRgb(255, 0, 0)) > 40);
    QVERIFY(count(front, qRgb(0, 0, 255)) < 20);
    item.viewOperation(1); // top: both segments show
    const QImage top = render();
    QVERIFY(count(top, qRgb(0, 0, 255)) > 40);
    QVERIFY(top != front);
    // Zooming in makes the red line longer.
    item.viewOperation(10);
    const QImage zoomed = render();
    // The factor goes from 1 to 2, but only half as much again is required, because line width and
    // clipping also affect the count.
    QVERIFY(count(zoomed, qRgb(255, 0, 0)) > count(top, qRgb(255, 0, 0)) * 3 / 2);
    // Panning by dragging moves the drawing with the mouse.
    const auto centreX = [](const QImage &img, QRgb want) {
        // Averages the columns of the matching pixels. It gives -1 when there are none, so a line
        // that has vanished fails the comparison below.
        qint64 sum = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAbs(qRed(c) - qRed(want)) < 40 && qAbs(qGreen(c) - qGreen(want)) < 40
                    && qAbs(qBlue(c) - qBlue(want)) < 40) {
                    sum += x;
                    ++n;
                }
            }
        return n ? double(sum) / n : -1.0;
    };
    item.viewOperation(11);
    const QImage unpanned = render();
    // This scene exists only to deliver the drag; the item is removed again before the next
    // render.
    QGraphicsScene events(0, 0, 400, 400);
    events.addItem(&item);
    send(events, &item, QEvent::GraphicsSceneMousePress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
    send(events, &item, QEvent::GraphicsSceneMouseMove, QPointF(130, 100), Qt::NoButton, Qt::LeftButton);
    send(events, &item, QEvent::GraphicsSceneMouseRelease, QPointF(130, 100), Qt::LeftButton, Qt::NoButton);
    events.removeItem(&item);
    const QImage panned = render();
    // The item is as wide as the device, so 30 pixels of dragging should shift the picture by 30
    // pixels; 3 are allowed for rasterising.
    QVERIFY(qAbs(centreX(panned, qRgb(255, 0, 0)) - centreX(unpanned, qRgb(255, 0, 0)) - 30) < 3);
    // A reset empties the path.
    item.resetPath();
    const QImage empty = render();
    QCOMPARE(count(empty, qRgb(255, 0, 0)), 0);
}

void TestOpenGLItem::bitHelpers_data()
{
    QTest::addColumn<QString>("bits"); // bit 0 first
    QTest::addColumn<int>("value");
    QTest::newRow("5") << "101" << 5;
    QTest::newRow("empty") << "" << 0;
    // The last 1 sits at index 36, beyond the 32 bits of an int, and must be ignored; bit 3 alone
    // gives 8.
    QTest::newRow("8 from a long array")
        << "0001" + QString(32, QLatin1Char('0')) + "1" << 8;
    // Bit 31 is the sign bit, so the expected value is negative.
    QTest::newRow("top bit") << QString(31, QLatin1Char('0')) + "1" << int(0x80000000u);
}

void TestOpenGLItem::bitHelpers()
{
    QFETCH(QString, bits);
    QFETCH(int, value);
    QBitArray a(bits.size());
    for (int i = 0; i < bits.size(); ++i)
        a.setBit(i, bits.at(i) == QLatin1Char('1'));
    QCOMPARE(bitsToInt(a), value);
    const QBitArray r = reverseBits(a);
    QCOMPARE(r.size(), a.size());
    // Checks each bit against its mirror position, so that odd, even and empty lengths are all
    // covered by one rule.
    for (int i = 0; i < a.size(); ++i)
        QCOMPARE(r.testBit(a.size() - 1 - i), a.testBit(i));
    // The result has 32 bits whatever the length of the input, so only the number is compared, not
    // the original array.
    const QBitArray back = intToBits(unsigned(value));
    QCOMPARE(back.size(), 32);
    QCOMPARE(bitsToInt(back), value);
    QCOMPARE(intToBits(5).testBit(0) && intToBits(5).testBit(2) && !intToBits(5).testBit(1), true);
}

// The remainder goes to the first shares, one each: 10 in 3 is 3 with 1 left over, hence 4, 3, 3.
// With more parts than units the tail is 0, and zero or negative parts give an empty list.
void TestOpenGLItem::splitEvenly_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QVector<int>>("shares");
    QTest::newRow("10 in 3") << 10 << 3 << QVector<int>{4, 3, 3};
    QTest::newRow("2 in 5") << 2 << 5 << QVector<int>{1, 1, 0, 0, 0};
    QTest::newRow("7 in 1") << 7 << 1 << QVector<int>{7};
    QTest::newRow("7 in 0") << 7 << 0 << QVector<int>{};
    QTest::newRow("7 in -2") << 7 << -2 << QVector<int>{};
}

void TestOpenGLItem::splitEvenly()
{
    QFETCH(int, total);
    QFETCH(int, parts);
    // The leading colons are needed because inside this class the bare name means the test method.
    QTEST(::splitEvenly(total, parts), "shares");
}

void TestOpenGLItem::sceneFolderAndFont()
{
    QCOMPARE(currentSceneLocalDir(), QString());
    {
        FakeScene scene;
        RunningScene::setCurrent(&scene);
        QCOMPARE(currentSceneLocalDir(), QDir::homePath() + QStringLiteral("/Documents/Projects/Local/line 3"));
    }
    // The scene has been destroyed at the end of the block, so it must no longer count as the
    // current one.
    QCOMPARE(currentSceneLocalDir(), QString());
    const QFont bold = makeFont(QStringLiteral("Sans"), 14, true);
    QCOMPARE(bold.family(), QStringLiteral("Sans"));
    QCOMPARE(bold.pointSize(), 14);
    // 75 and 50 are QFont::Bold and QFont::Normal.
    QCOMPARE(bold.weight(), 75);
    QCOMPARE(makeFont(QStringLiteral("Sans"), 9, false).weight(), 50);
}

QTEST_MAIN(TestOpenGLItem)
#include "tst_openglitem.moc"
