/*
 * Checks the drawing items by painting them off screen, comparing pixels or geometry, and by
 * moving them inside a scene. Most slots build an item, set it up through setters or Qt
 * properties, then read the result back; those that compare pixels go through one helper that
 * paints onto a white image. Slots that depend on a parent, a scene font or scene limits add the
 * item to a QGraphicsScene first, because the behaviour under test needs one. The language and
 * release globals are shared by the whole process and are reset by the slot that changes them.
 */
#include "Circle.h"
#include "Group.h"
#include "GraphicsProxyWidget.h"
#include "ItemUtils.h"
#include "Line.h"
#include "RuntimeGlobals.h"
#include "TagObj.h"
#include "myEllipse.h"
#include "myPolygon.h"
#include "myPolyline.h"
#include "myRectangle.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

// Drawing shapes, groups and proxy holders.
class TestShapes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one named the same plus _data and runs it once per row, so the
    // two names must stay in step.
    void arrowHead_data();
    void arrowHead();
    void lineShape();
    void lineTags();
    void dynamicPenWidth();
    void roundedRectangle();
    void fullEllipse_data();
    void fullEllipse();
    void transforms();
    void classTags();
    void keptInScene();
    void groupPendingVisibility();
    void proxyFonts();
};

namespace {
// Calls paint() directly, so the item's position and transform play no part and shapes land at
// their own item coordinates. Anything outside the 120 by 60 default is cut off.
QImage render(QGraphicsItem *item, QSize size = QSize(120, 60))
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    item->paint(&p, nullptr, nullptr);
    return img;
}
} // namespace

void TestShapes::arrowHead_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<qreal>("across");
    QTest::addColumn<qreal>("depth");
    // Both sizes follow from the pen width of 2 set in arrowHead(): the base is 2 + 6 = 8 wide and
    // the head 0.886 * 8 = 7.088 deep. The direction of the line must not change them.
    QTest::newRow("horizontal") << QLineF(0, 0, 100, 0) << 8.0 << 7.088;
    QTest::newRow("leftwards") << QLineF(100, 0, 0, 0) << 8.0 << 7.088;
    QTest::newRow("vertical") << QLineF(0, 0, 0, 50) << 8.0 << 7.088;
}

void TestShapes::arrowHead()
{
    QFETCH(QLineF, line);
    QFETCH(qreal, across);
    QFETCH(qreal, depth);
    Line l;
    QPen pen;
    pen.setWidth(2);
    l.setPen(pen);
    l.setLine(line);
    const QPolygonF a = l.endArrow();
    QCOMPARE(a.size(), 3);
    QCOMPARE(a.at(0), line.p2());
    // Point 0 is the tip, so the other two form the base; depth is measured from the tip to the
    // middle of that base.
    const QLineF base(a.at(1), a.at(2));
    QVERIFY(qAbs(base.length() - across) < 1e-3);
    const QLineF back(line.p2(), base.center());
    QVERIFY(qAbs(back.length() - depth) < 1e-3);
    QCOMPARE(l.startArrow().at(0), line.p1());
}

void TestShapes::lineShape()
{
    Line l;
    QVERIFY(l.shape().isEmpty());
    // A line of zero length has no direction, so neither end yields an arrow, even with a start
    // style set.
    l.setLine(QLineF(5, 5, 5, 5));
    QVERIFY(l.startArrow().isEmpty());
    l.setLineStartStyle(1);
    QVERIFY(l.endArrow().isEmpty());
    QCOMPARE(l.type(), 6);
    QCOMPARE(l.data(ItemClassNameKey).toString(), QStringLiteral("AbstractItem"));
    // A short line: base corners 0.886 H - L behind the far end.
    l.setLine(QLineF(0, 0, 3, 0));
    // With a pen width of 1, h is 7 and the expected x is 0.886 * 7 - 3 = 3.202, a positive value,
    // because the head is deeper than the line is long.
    const qreal h = l.pen().width() + 6;
    QVERIFY(qAbs(l.endArrow().at(1).x() - (0.886 * h - 3)) < 1e-3);
    QVERIFY(qAbs(qAbs(l.endArrow().at(1).y()) - 0.5 * h) < 1e-3);
    l.setLine(QLineF(0, 0, 50, 0));
    QVERIFY(l.shape().contains(QPointF(25, 0)));
    QVERIFY(l.boundingRect().contains(QRectF(0, -3, 50, 6)));
}

void TestShapes::lineTags()
{
    QGraphicsScene scene;
    // A scene counts as active once it receives WindowActivate, which spares the test from showing
    // a view.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&scene, &activate);
    auto *l = new Line;
    scene.addItem(l);
    l->setLine(QLineF(0, 0, 10, 10));
    TagObj tag(nullptr);
    connect(&tag, SIGNAL(update(QVariant, int)), l, SLOT(slot_x1TagValueChanged(QVariant, int)));
    tag.notify(40, 0, false);
    // Until the line is dynamic, a tag value leaves it alone. Once it is, the x1 slot still does
    // not alter line(), as the next check shows.
    QCOMPARE(l->line(), QLineF(0, 0, 10, 10));
    l->setIsDynamic(true);
    tag.notify(40, 0, false);
    QCOMPARE(l->line(), QLineF(0, 0, 10, 10));
    connect(&tag, SIGNAL(update(QVariant, int)), l, SLOT(slot_y2TagValueChanged(QVariant, int)));
    l->setPos(5, 0);
    // The value now reaches both connected slots, yet just the y2 end changes, from 10 to 30. The
    // text sent afterwards is no number and leaves the line as it was.
    tag.notify(30, 0, false);
    QCOMPARE(l->line(), QLineF(0, 0, 10, 30));
    tag.notify(QStringLiteral("x"), 0, false);
    QCOMPARE(l->line(), QLineF(0, 0, 10, 30));
}

void TestShapes::dynamicPenWidth()
{
    Line l;
    QPen pen(Qt::red);
    // Width 0 is Qt's cosmetic pen; after a dynamic line has been painted, its pen property must
    // report 1.
    pen.setWidth(0);
    l.setPen(pen);
    l.setLine(QLineF(0, 0, 20, 20));
    l.setIsDynamic(true);
    render(&l);
    QCOMPARE(l.property("pen").value<QPen>().width(), 1);
}

void TestShapes::roundedRectangle()
{
    myRectangle r;
    r.setRect(QRectF(10, 10, 100, 40));
    r.setPen(QPen(Qt::black));
    r.setProperty("drawShape", 1);
    QImage expected(120, 60, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is compared. The radii are an eighth
        // of each side: 100 / 8 = 12.5 and 40 / 8 = 5.
        QPainter p(&expected);
        p.setPen(QPen(Qt::black));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 10, 100, 40), 12.5, 5);
    }
    QCOMPARE(render(&r), expected);
    r.setProperty("drawShape", 0);
    // The pixel at the corner is black again only if the outline is square there.
    QCOMPARE(render(&r).pixelColor(10, 10), QColor(Qt::black));
}

void TestShapes::fullEllipse_data()
{
    QTest::addColumn<int>("drawShape");
    QTest::newRow("pie") << 0;
    QTest::newRow("arc") << 1;
    QTest::newRow("chord") << 2;
}

void TestShapes::fullEllipse()
{
    QFETCH(int, drawShape);
    myEllipse e;
    e.setRect(QRectF(10, 10, 80, 40));
    e.setBrush(QBrush(Qt::green));
    // No span has been set yet, so pie, arc and chord must all match a filled full ellipse.
    e.setProperty("drawShape", drawShape);
    QImage expected(120, 60, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setPen(e.pen());
        p.setBrush(Qt::green);
        p.drawEllipse(QRectF(10, 10, 80, 40));
    }
    QCOMPARE(render(&e), expected);
    // A partial span follows the shape.
    e.setSpanAngle(90 * 16);
    QCOMPARE(render(&e).pixelColor(78, 19) == QColor(Qt::green), drawShape != 1);
    QVERIFY(render(&e).pixelColor(30, 40) != QColor(Qt::green));
}

void TestShapes::transforms()
{
    myPolyline line;
    line.setProperty("transform", QTransform::fromScale(2, 2));
    line.setProperty("transform", QTransform::fromTranslate(3, 0));
    // The polyline replaces its transform, whereas the polygon below puts the new one in front of
    // the old: its origin moves to (3, 0) and is then scaled to (6, 0).
    QCOMPARE(line.transform(), QTransform::fromTranslate(3, 0));
    myPolygon poly;
    poly.setProperty("transform", QTransform::fromScale(2, 2));
    poly.setProperty("transform", QTransform::fromTranslate(3, 0));
    QCOMPARE(poly.transform(), QTransform::fromTranslate(3, 0) * QTransform::fromScale(2, 2));
    poly.setProperty("points", QPolygon(QVector<QPoint>{QPoint(1, 2), QPoint(3, 4)}));
    QCOMPARE(poly.property("points").value<QPolygon>(), QPolygon(QVector<QPoint>{QPoint(1, 2), QPoint(3, 4)}));
    // The points property holds whole numbers, so 1.4 becomes 1 and 2.6 becomes 3.
    poly.setPolygon(QPolygonF(QVector<QPointF>{QPointF(1.4, 2.6)}));
    QCOMPARE(poly.property("points").value<QPolygon>(), QPolygon(QVector<QPoint>{QPoint(1, 3)}));
}

void TestShapes::classTags()
{
    myPolyline a;
    myPolygon b;
    myEllipse c;
    Circle d;
    myRectangle e;
    Group g;
    GraphicsProxyWidget p;
    const QList<QPair<QGraphicsItem *, QString>> items{{&a, "Polyline"}, {&b, "Polygon"}, {&c, "Ellipse"},
                                                       {&d, "Circle"},   {&e, "Rectangle"}, {&g, "Group"},
                                                       {&p, "GraphicsProxyWidget"}};
    for (const auto &i : items) {
        QCOMPARE(i.first->data(ItemClassNameKey).toString(), i.second);
        // The QObject and QGraphicsItem parts of one object can have different addresses, so the
        // round trip has to come back to the same item pointer.
        QObject *o = graphicsItemToObject(i.first);
        QVERIFY(o);
        QCOMPARE(objectToGraphicsItem(o), i.first);
    }
    // These are the numbers of Qt's own item types; the polyline shares 5 with
    // QGraphicsPolygonItem.
    QCOMPARE(a.type(), 5);
    QCOMPARE(c.type(), 4);
    QCOMPARE(e.type(), 3);
    QCOMPARE(g.type(), 10);
    QCOMPARE(p.type(), 12);
    QCOMPARE(a.brush(), QBrush(Qt::white, Qt::SolidPattern));
}

void TestShapes::keptInScene()
{
    QGraphicsScene scene(0, 0, 800, 480);
    auto *r = new myRectangle;
    r->setRect(0, 0, 50, 20);
    // Without this flag Qt does not report position changes to itemChange().
    r->setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    scene.addItem(r);
    // The bounds reach 50.5 and 20.5 from the origin, so the furthest position is 800 - 50.5 =
    // 749.5 by 480 - 20.5 = 459.5.
    r->setPos(790, 470);
    // The bounds include half the pen.
    QCOMPARE(r->pos(), QPointF(749.5, 459.5));
    auto *g = new Group;
    g->setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    scene.addItem(g);
    auto *member = new myEllipse;
    member->setRect(0, 0, 30, 30);
    scene.addItem(member);
    g->addToGroup(member);
    g->setPos(-100, 0);
    QVERIFY(scene.sceneRect().contains(g->sceneBoundingRect()));
}

void TestShapes::groupPendingVisibility()
{
    QGraphicsScene scene;
    auto *g = new Group;
    scene.addItem(g);
    auto *member = new myRectangle;
    member->setRect(0, 0, 10, 10);
    scene.addItem(member);
    g->addToGroup(member);
    member->setVisible(false);
    g->setVisible(false);
    // Qt will not show a child of a hidden parent, so the wish is recorded and applied once the
    // group is visible again.
    g->recordVisibility(member, true);
    QVERIFY(!member->isVisible());
    g->setVisible(true);
    g->applyPendingVisibility();
    QVERIFY(member->isVisible());
    QVERIFY(!g->hasPendingVisibility(member));
    // A member that left the group is skipped.
    g->recordVisibility(member, false);
    g->removeFromGroup(member);
    g->applyPendingVisibility();
    QVERIFY(member->isVisible());
}

void TestShapes::proxyFonts()
{
    setReleaseVersion(402);
    setLanguageFontFamily(QStringLiteral("English"));
    QGraphicsScene scene;
    scene.setFont(QFont(QStringLiteral("SceneFont")));
    auto *p = new GraphicsProxyWidget;
    auto *label = new QLabel(QStringLiteral("x"));
    p->setWidget(label);
    scene.addItem(p);
    QCOMPARE(p->font().family(), QStringLiteral("SceneFont"));
    // A font set under one language is kept for that language, and paint() gives the label the one
    // that matches the current language. Hence the label is read after each paint, and the image's
    // pixels do not matter.
    p->setFont(QFont(QStringLiteral("English font")));
    setLanguageFontFamily(QStringLiteral("Chinese"));
    p->setFont(QFont(QStringLiteral("Chinese font")));
    QImage img(50, 50, QImage::Format_ARGB32);
    QPainter painter(&img);
    QStyleOptionGraphicsItem opt;
    p->paint(&painter, &opt, nullptr);
    QCOMPARE(label->font().family(), QStringLiteral("Chinese font"));
    setLanguageFontFamily(QStringLiteral("English"));
    p->paint(&painter, &opt, nullptr);
    QCOMPARE(label->font().family(), QStringLiteral("English font"));
    setReleaseVersion(0);
    setLanguageFontFamily(QString());
}

// The test class lives in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestShapes)
#include "tst_shapes.moc"
