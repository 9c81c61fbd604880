/*
 * Checks the class tag that an item carries under ItemClassNameKey, the conversions between a
 * QGraphicsItem and its QObject part, and the names clientDriverName gives back. The table-driven
 * tests come in pairs: the _data method fills the rows, and the method of the same name runs once
 * per row. outsideTheTables has no rows and covers the cases where a conversion has to give null.
 */
#include "Bar.h"
#include "ConnectIni.h"
#include "Gauge.h"
#include "ItemUtils.h"
#include "KeyItem.h"
#include "Knob.h"
#include "Meter.h"
#include "NumberIOField.h"
#include "OpenGLItem.h"
#include "ProgressBarItem.h"
#include "Slider.h"
#include "TrendView.h"

#include <QGraphicsRectItem>
#include <QtTest>
#include <functional>
#include <memory>

// QTest keeps the cells of a row as metatypes, so the factory type has to be declared as one, at
// global scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(std::function<QGraphicsItem *()>)

// Class tags and the conversions between an item's two parts.
class TestItemUtils : public QObject
{
    Q_OBJECT
private slots:
    void derivedItemsConvert_data();
    void derivedItemsConvert();
    void outsideTheTables();
    void driverNames_data();
    void driverNames();
};

void TestItemUtils::derivedItemsConvert_data()
{
    using Make = std::function<QGraphicsItem *()>;
    // The column holds a factory instead of an item, so an item is built only when its row runs.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("tag");
    // Items derived from the two bases carry their base's tag.
    QTest::newRow("Bar") << Make([] { return new Bar; }) << "AbstractItem";
    QTest::newRow("Gauge") << Make([] { return new Gauge; }) << "AbstractItem";
    QTest::newRow("Meter") << Make([] { return new Meter; }) << "AbstractItem";
    QTest::newRow("Knob") << Make([] { return new Knob; }) << "AbstractItem";
    QTest::newRow("ProgressBarItem") << Make([] { return new ProgressBarItem; }) << "AbstractItem";
    QTest::newRow("Slider") << Make([] { return new Slider; }) << "AbstractItem";
    QTest::newRow("NumberIOField") << Make([] { return new NumberIOField; }) << "AbstractItem";
    QTest::newRow("TrendView") << Make([] { return new TrendView; }) << "GraphicsWidget";
    QTest::newRow("KeyItem") << Make([] { return new KeyItem("F1", "F1", Qt::Key_F1, true); }) << "KeyItem";
}

void TestItemUtils::derivedItemsConvert()
{
    QFETCH(std::function<QGraphicsItem *()>, make);
    // Deletes the item through QGraphicsItem's virtual destructor, also when a check below leaves
    // the function early.
    std::unique_ptr<QGraphicsItem> item(make());
    QTEST(item->data(ItemClassNameKey).toString(), "tag");
    QObject *object = graphicsItemToObject(item.get());
    QVERIFY(object);
    // The object part, not the item's address reinterpreted.
    QCOMPARE(object, dynamic_cast<QObject *>(item.get()));
    // The way back has to end at the same address. The two bases of such an item lie at different
    // offsets, so the conversion must adjust the pointer.
    QCOMPARE(objectToGraphicsItem(object), item.get());
}

void TestItemUtils::outsideTheTables()
{
    OpenGLItem gl;
    // This item has a tag and both parts, yet neither conversion knows the tag, so both directions
    // give null.
    QCOMPARE(gl.data(ItemClassNameKey).toString(), QStringLiteral("OpenGLItem"));
    QCOMPARE(graphicsItemToObject(&gl), nullptr);
    QCOMPARE(objectToGraphicsItem(&gl), nullptr);

    QCOMPARE(graphicsItemToObject(nullptr), nullptr);
    QCOMPARE(objectToGraphicsItem(nullptr), nullptr);
    QObject plain;
    QCOMPARE(objectToGraphicsItem(&plain), nullptr);

    // A tag on an item without an object part gives no object.
    QGraphicsRectItem rect;
    QCOMPARE(graphicsItemToObject(&rect), nullptr);
    for (const char *tag : {"AbstractItem", "LineTool", "TextItem"}) {
        setItemClassName(&rect, QString::fromLatin1(tag));
        QCOMPARE(rect.data(ItemClassNameKey).toString(), QString::fromLatin1(tag));
        QCOMPARE(graphicsItemToObject(&rect), nullptr);
    }
    // Tags are exact.
    Bar bar;
    // Replaces Bar's own "AbstractItem" by another spelling. The object part is still there, but
    // it is no longer found.
    setItemClassName(&bar, QStringLiteral("abstractitem"));
    QCOMPARE(graphicsItemToObject(&bar), nullptr);
}

void TestItemUtils::driverNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("client");
    QTest::newRow("S7 200") << "SIMATIC S7 200" << "DUNMARSH 100/200/300";
    QTest::newRow("gateway") << "DUNMARSH Gateway" << "DUNMARSH UDP PPI";
    // Names outside the mapping come back as they went in. The lower-case row shows that the match
    // depends on case.
    QTest::newRow("S7 300") << "SIMATIC S7 300" << "SIMATIC S7 300";
    QTest::newRow("lower case") << "simatic s7 200" << "simatic s7 200";
    QTest::newRow("empty") << "" << "";
}

void TestItemUtils::driverNames()
{
    QFETCH(QString, name);
    QTEST(clientDriverName(name), "client");
}

QTEST_MAIN(TestItemUtils)
#include "tst_itemutils.moc"
