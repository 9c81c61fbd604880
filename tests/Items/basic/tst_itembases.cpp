/*
 * Pins down what the items have in common: process-wide settings, the defaults, geometry, fonts
 * and placing of the two base classes, and the conversions between QObject and QGraphicsItem
 * pointers. The settings are global and change what items answer: font(), for one, follows the
 * release and language in force when it is called. Tests therefore set them explicitly, and
 * cleanup() puts release, language and device type back after each one. Most checks use a bare
 * item; those on placing and focus need a scene, since its rectangle and its active state decide
 * the outcome.
 */
#include "AbstractItem.h"
#include "GraphicsWidget.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "KitFonts.h"
#include "Knob.h"
#include "LineEditItem.h"
#include "RuntimeGlobals.h"
#include "Slider.h"
#include "SymbolicIOField.h"
#include "myPolyline.h"

#include <QDataStream>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>

// Runtime globals, the two item bases and the class-tag conversions.
class TestItemBases : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void releaseVersion_data();
    void releaseVersion();
    void deviceClass_data();
    void deviceClass();
    void globalDefaults();
    void baseDefaults();
    void geometryAndBounds();
    void fonts_data();
    void fonts();
    void keptInsideScene_data();
    void keptInsideScene();
    void transformCombines();
    void focusSignals();
    void conversions();
    void cjkFontsSubstituted();
};

void TestItemBases::cleanup()
{
    // 0 lies below the lowest release and reads back as 401.
    setReleaseVersion(0);
    setLanguageFontFamily(QString());
    setHMIDeviceType(1);
}

void TestItemBases::releaseVersion_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    // Anything below 401 is raised to it, so 400 gives 401, while 402 stays as it is.
    QTest::newRow("0") << 0 << 401;
    QTest::newRow("400") << 400 << 401;
    QTest::newRow("401") << 401 << 401;
    QTest::newRow("402") << 402 << 402;
}

void TestItemBases::releaseVersion()
{
    QFETCH(int, in);
    setReleaseVersion(in);
    QTEST(getReleaseVersion(), "out");
}

void TestItemBases::deviceClass_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("touch");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("3") << 3 << false;
    // The answer changes between 3 and 4, 13 and 16, 18 and 22, and 27 and 28; the types inside
    // those gaps are not pinned down here.
    QTest::newRow("4") << 4 << true;
    QTest::newRow("5") << 5 << true;
    QTest::newRow("13") << 13 << true;
    QTest::newRow("16") << 16 << false;
    QTest::newRow("18") << 18 << false;
    QTest::newRow("22") << 22 << true;
    QTest::newRow("27") << 27 << true;
    QTest::newRow("28") << 28 << false;
}

void TestItemBases::deviceClass()
{
    QFETCH(int, type);
    setHMIDeviceType(type);
    QCOMPARE(getHMIDeviceType(), type);
    QTEST(isTouchDevice(), "touch");
}

void TestItemBases::globalDefaults()
{
    QCOMPARE(getPopupNumber(), -1);
    QCOMPARE(getScreenResolution(), QSize(1024, 600));
    // cleanup() does not reset this size, so the default can be checked only while no earlier test
    // has set another.
    QCOMPARE(getCustomScreenSize(), QSize(1024, 768));
    // The first argument decides whether the size is taken: with 22 it is dropped, with 10 it is
    // kept.
    setCustomScreenSize(22, QSize(10, 10));
    QCOMPARE(getCustomScreenSize(), QSize(1024, 768));
    setCustomScreenSize(10, QSize(640, 480));
    QCOMPARE(getCustomScreenSize(), QSize(640, 480));
    QVERIFY(!getRuntimeView());
    QVERIFY(!getMainWin());
}

void TestItemBases::baseDefaults()
{
    AbstractItem item;
    // Qt reports position changes to an item only with ItemSendsGeometryChanges; the rule tested
    // in keptInsideScene() depends on it.
    QCOMPARE(item.flags(), QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable
                               | QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(item.pen().color(), QColor(Qt::black));
    QCOMPARE(item.brush(), QBrush(Qt::white, Qt::SolidPattern));
    QCOMPARE(item.data(ItemClassNameKey).toString(), QStringLiteral("AbstractItem"));
    QCOMPARE(item.property("tagId").toInt(), -1);
    QCOMPARE(item.property("authorizationId").toInt(), -1);
    // 9 is the type number of QGraphicsSimpleTextItem, and 11 below that of QGraphicsWidget. The
    // class name in data(), not type(), tells these items from plain Qt ones.
    QCOMPARE(item.type(), 9);
    GraphicsWidget w;
    QCOMPARE(w.data(ItemClassNameKey).toString(), QStringLiteral("GraphicsWidget"));
    QCOMPARE(w.type(), 11);
    QVERIFY(!item.handlesArrowKey(true));
}

void TestItemBases::geometryAndBounds()
{
    AbstractItem item;
    item.setText(QStringLiteral("some text"));
    // A geometry without a size does not count: the bounds fall back to those of the text.
    item.setProperty("geometry", QRectF(5, 6, 0, 0));
    QCOMPARE(item.boundingRect(), item.QGraphicsSimpleTextItem::boundingRect());
    item.setProperty("geometry", QRectF(1, 2, 30.9, 20.5));
    // The whole sizes drop the fraction, 30.9 to 30 and 20.5 to 20, while the bounds keep it.
    QCOMPARE(item.geometryWidth(), 30);
    QCOMPARE(item.geometryHeight(), 20);
    QCOMPARE(item.boundingRect(), QRectF(1, 2, 30.9, 20.5));
    // Hits go by the geometry and not by the outline of the letters; the rectangle starts at 1, 2,
    // so the origin lies outside.
    QVERIFY(item.contains(QPointF(2, 3)));
    QVERIFY(!item.contains(QPointF(0, 0)));
    QVERIFY(item.shape().contains(QPointF(10, 10)));
    // Within the fuzzy tolerance nothing changes.
    item.setGeometry(QRectF(1, 2, 30.9 + 1e-14, 20.5));
    QCOMPARE(item.geometry(), QRectF(1, 2, 30.9, 20.5));
    item.setGeometry(QRectF(1, 2, 31.2, 20.5));
    QCOMPARE(item.geometryWidth(), 31);
    // A damaged screen file can give any size: the whole sizes stop at the
    // ends of their range, and a size that is no number counts as none.
    item.setGeometry(QRectF(1, 2, -2e300, 1e300));
    QCOMPARE(item.geometryWidth(), std::numeric_limits<int>::min());
    QCOMPARE(item.geometryHeight(), std::numeric_limits<int>::max());
    item.setGeometry(QRectF(1, 2, qQNaN(), 4));
    QCOMPARE(item.geometryWidth(), 0);
    // A width that is no number does not spoil the height beside it.
    QCOMPARE(item.geometryHeight(), 4);
}

void TestItemBases::fonts_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<bool>("inScene");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // Release 401 uses the one font from setFont(), 402 looks the language up in the map. A
    // language missing there falls back to the font the item inherits: the application's, or the
    // scene's once it is in one.
    QTest::newRow("401 single") << 401 << false << "Chinese" << "Single";
    QTest::newRow("402 mapped") << 402 << false << "Chinese" << "Mapped";
    QTest::newRow("402 missing, no scene") << 402 << false << "German" << QFont().family();
    QTest::newRow("402 missing, scene") << 402 << true << "German" << "SceneFont";
}

void TestItemBases::fonts()
{
    QFETCH(int, release);
    QFETCH(bool, inScene);
    QFETCH(QString, language);
    QMap<QString, QFont> map;
    map.insert(QStringLiteral("Chinese"), QFont(QStringLiteral("Mapped")));
    QByteArray bytes;
    {
        // The inner block ends the stream before the bytes are used. Version 11 is
        // QDataStream::Qt_4_5; the number fixes the layout of the fonts, whatever Qt runs the
        // test.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(11);
        out << map;
    }
    QGraphicsScene scene;
    scene.setFont(QFont(QStringLiteral("SceneFont")));
    auto *item = new AbstractItem;
    if (inScene)
        scene.addItem(item);
    // The single font has to be set under 401, because under a later release setFont() leaves that
    // font alone, as the end of this test shows. The release under test follows only afterwards.
    setReleaseVersion(401);
    item->setFont(QFont(QStringLiteral("Single")));
    item->setProperty("i18nFonts", bytes);
    setReleaseVersion(release);
    setLanguageFontFamily(language);
    QTEST(item->font().family(), "expected");
    QCOMPARE(item->property("i18nFonts").toByteArray(), bytes);
    if (release > 401) {
        item->setFont(QFont(QStringLiteral("Changed")));
        // The new font wins over the map, but it touches neither the single font, which is back
        // under 401, nor the stored bytes.
        QCOMPARE(item->font().family(), QStringLiteral("Changed"));
        setReleaseVersion(401);
        QCOMPARE(item->font().family(), QStringLiteral("Single"));
        QCOMPARE(item->property("i18nFonts").toByteArray(), bytes);
    }
    // A scene owns and deletes the items added to it, so only the item outside one is deleted
    // here.
    if (!inScene)
        delete item;
}

void TestItemBases::keptInsideScene_data()
{
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("inside") << QRectF(0, 0, 50, 20) << QPointF(100, 100) << QPointF(100, 100);
    // In the 800 x 480 scene the furthest x is 800 - 50 = 750 and the furthest y is 480 - 20 =
    // 460.
    QTest::newRow("past right and bottom") << QRectF(0, 0, 50, 20) << QPointF(790, 470) << QPointF(750, 460);
    // The geometry starts at 10, 5 within the item, so position -10, -5 puts its edges exactly on
    // 0, 0.
    QTest::newRow("past left and top") << QRectF(10, 5, 50, 20) << QPointF(-40, -30) << QPointF(-10, -5);
    // Too wide to fit, the item is lined up with the right edge: 800 - 900 = -100.
    QTest::newRow("wider than scene") << QRectF(0, 0, 900, 20) << QPointF(10, 10) << QPointF(-100, 10);
}

void TestItemBases::keptInsideScene()
{
    QFETCH(QRectF, geometry);
    QFETCH(QPointF, target);
    QGraphicsScene scene(0, 0, 800, 480);
    auto *item = new AbstractItem;
    item->setGeometry(geometry);
    // The item must be in the scene before it is moved, as the limits come from the scene's
    // rectangle.
    scene.addItem(item);
    item->setPos(target);
    QTEST(item->pos(), "expected");
    // Items that set their own flags keep the rule.
    const QList<AbstractItem *> others{new LineEditItem, new Slider, new Knob, new SymbolicIOField};
    for (AbstractItem *other : others) {
        other->setGeometry(geometry);
        scene.addItem(other);
        other->setPos(target);
        const QRectF b = other->sceneBoundingRect();
        if (b.width() <= 800)
            QVERIFY2(scene.sceneRect().contains(b), other->metaObject()->className());
        else
            QCOMPARE(b.right(), 800.0);
    }
    // A child is kept inside too, its position staying in its parent's terms.
    auto *parent = new QGraphicsRectItem(0, 0, 10, 10);
    scene.addItem(parent);
    parent->setPos(30, 40);
    auto *child = new AbstractItem(parent);
    child->setGeometry(geometry);
    // Taking off the parent's 30, 40 aims the child at the same scene point as the first item, so
    // both must end up in the same place.
    child->setPos(target - QPointF(30, 40));
    QCOMPARE(child->scenePos(), item->pos());
    auto *w = new GraphicsWidget;
    w->setGeometry(QRectF(QPointF(0, 0), geometry.size()));
    scene.addItem(w);
    w->setPos(QPointF(790, 470));
    // A width of 50 allows x up to 750; 900 is capped at 800 and allows 0. The 0.001 leaves room
    // for rounding.
    QVERIFY(w->pos().x() <= 800 - qMin<qreal>(geometry.width(), 800) + 0.001);
}

void TestItemBases::transformCombines()
{
    AbstractItem item;
    item.setProperty("transform", QTransform::fromScale(2, 2));
    item.setProperty("transform", QTransform::fromTranslate(5, 0));
    // Setting the property adds to the transform already there instead of replacing it. The newer
    // one applies first: the origin moves to 5 and is then doubled to 10.
    QCOMPARE(item.transform(), QTransform::fromTranslate(5, 0) * QTransform::fromScale(2, 2));
}

void TestItemBases::focusSignals()
{
    QGraphicsScene scene;
    auto *item = new AbstractItem;
    scene.addItem(item);
    QEvent activate(QEvent::WindowActivate);
    // No view activates this scene, and in an inactive one setFocus() would bring no focus and no
    // signal.
    QApplication::sendEvent(&scene, &activate);
    QSignalSpy in(item, SIGNAL(activate())), out(item, SIGNAL(deactivate()));
    item->setFocus();
    QCOMPARE(in.count(), 1);
    item->clearFocus();
    QCOMPARE(out.count(), 1);
}

// A shape with QObject in front, as the drawing shapes are built.
class TaggedEllipse : public QObject, public QGraphicsEllipseItem
{
    Q_OBJECT
};

void TestItemBases::conversions()
{
    QVERIFY(!graphicsItemToObject(nullptr));
    QVERIFY(!objectToGraphicsItem(nullptr));
    AbstractItem item;
    // An item with two bases has its QObject and QGraphicsItem parts at different addresses, so
    // each conversion must adjust the pointer through the right class. Comparing with static_cast
    // checks that adjustment.
    QCOMPARE(graphicsItemToObject(&item), static_cast<QObject *>(&item));
    QCOMPARE(objectToGraphicsItem(&item), static_cast<QGraphicsItem *>(&item));
    GraphicsWidget w;
    QCOMPARE(graphicsItemToObject(&w), static_cast<QObject *>(&w));
    QCOMPARE(objectToGraphicsItem(&w), static_cast<QGraphicsItem *>(&w));
    myPolyline poly;
    QCOMPARE(graphicsItemToObject(&poly), static_cast<QObject *>(&poly));
    QCOMPARE(objectToGraphicsItem(&poly), static_cast<QGraphicsItem *>(&poly));
    // Tags outside the list and classes outside the list give nothing.
    TaggedEllipse e;
    setItemClassName(&e, QStringLiteral("OpenGLItem"));
    // The ellipse has both bases, so a dynamic_cast would succeed; null shows that the listed
    // names decide.
    QVERIFY(!graphicsItemToObject(&e));
    QVERIFY(!objectToGraphicsItem(&e));
    QGraphicsRectItem plain;
    // An item that was never given a class name is refused as well.
    QVERIFY(!graphicsItemToObject(&plain));
    QObject object;
    QVERIFY(!objectToGraphicsItem(&object));
}

void TestItemBases::cjkFontsSubstituted()
{
    AbstractItem item;
    const QString stand = KitFonts::substitutes().first();
    for (const QString &name : {QStringLiteral("simsun"), QStringLiteral("fangsong"), QString::fromUtf8("宋体")}) {
        // The substitute must be registered for the lower-case names and the Chinese one alike.
        QVERIFY2(QFont::substitutes(name).contains(stand, Qt::CaseInsensitive), qPrintable(name));
        // An installed stand-in is what the font resolves to.
        if (QFontDatabase().families().contains(stand))
            QCOMPARE(QFontInfo(QFont(name)).family(), stand);
    }
}

QTEST_MAIN(TestItemBases)
#include "tst_itembases.moc"
