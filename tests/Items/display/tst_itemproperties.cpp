/*
 * Checks the properties of six item classes through Qt's property system, using names as strings.
 * One table lists the starting values and type number of each class, and another lists single
 * values to write and read back. Both tests build a fresh item from the class name through the
 * same factory, so nothing carries over between rows. Enum values are stored as ints in the tables
 * and compared as ints, because a property may hand them back under its own enum type.
 */
#include "Bar.h"
#include "Gauge.h"
#include "ItemTypes.h"
#include "Knob.h"
#include "Meter.h"
#include "ProgressBarItem.h"
#include "Slider.h"

#include <QtTest>
#include <memory>

// The screen file sets the items' properties by name: every name takes a
// value of its type and gives it back, and each item starts with its
// defaults and type number.
class TestItemProperties : public QObject
{
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void written_data();
    void written();
};

namespace {
// Returns a new item that the caller must own; both tests put it in a unique_ptr. Any unlisted
// name yields a Knob, which the inherits check in defaults() exposes when a row's kind is
// misspelt.
AbstractItem *make(const QString &kind)
{
    if (kind == QLatin1String("Bar"))
        return new Bar;
    if (kind == QLatin1String("Slider"))
        return new Slider;
    if (kind == QLatin1String("ProgressBarItem"))
        return new ProgressBarItem;
    if (kind == QLatin1String("Gauge"))
        return new Gauge;
    if (kind == QLatin1String("Meter"))
        return new Meter;
    return new Knob;
}
} // namespace

void TestItemProperties::defaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("values");
    // The keys are the exact property names and the values their state straight after
    // construction. Changing a default in an item class means changing its row here too, and a
    // screen that leaves the property out would then start differently.
    QTest::newRow("Bar") << "Bar" << ItemType::Bar
                         << QVariantMap{{"isHorizonal", false}, {"scalePosition", int(Bar::LeftScale)},
                                        {"upperLimitColor", QColor(Qt::red)}, {"lowerLimitColor", QColor(Qt::yellow)},
                                        {"normalColor", QColor(Qt::blue)}, {"barBgColor", QColor(Qt::white)},
                                        {"maxValue", 100.0}, {"minValue", 0.0}, {"minValueTagId", -1},
                                        {"maxValueTagId", -1}, {"invertedAppearance", false},
                                        {"limitLineEnable", true}, {"limitMarkersEnable", false},
                                        {"showMarkLabels", true}, {"isScaleLabelConfigEnable", false},
                                        {"scaleLabelTotalLength", 3}, {"scaleLabelDecimalPlaces", 0}};
    QTest::newRow("Slider") << "Slider" << ItemType::Slider
                            << QVariantMap{{"tickPosition", int(Slider::NoTicks)}, {"maxValue", 100.0},
                                           {"minValue", 0.0}, {"orientation", int(Qt::Vertical)},
                                           {"upperLimitColor", QColor(Qt::red)},
                                           {"lowerLimitColor", QColor(Qt::yellow)}, {"isTransparent", true},
                                           {"initialized", false}, {"brush", QBrush(QColor(192, 192, 192))}};
    // Here the range and the value are whole numbers, while the bar, slider, gauge, meter and knob
    // rows use doubles for theirs. The value starts at 50, in the middle of 0 to 100, not at the
    // minimum.
    QTest::newRow("ProgressBarItem") << "ProgressBarItem" << ItemType::ProgressBarItem
                                     << QVariantMap{{"format", "%p%"}, {"alignment", int(Qt::AlignLeft)},
                                                    {"orientation", int(Qt::Horizontal)},
                                                    {"invertedAppearance", false}, {"textVisible", true},
                                                    {"maximum", 100}, {"minimum", 0}, {"value", 50}};
    // The starting limits are in ascending order, 0, 10, 20, 300, 310, 320, so the errors lie
    // outside the warnings on both sides and the value of 0 begins in the low error range.
    QTest::newRow("Gauge") << "Gauge" << ItemType::Gauge
                           << QVariantMap{{"isTransparent", false}, {"value", 0.0}, {"minValue", 0.0},
                                          {"lowError", 10.0}, {"lowWarning", 20.0}, {"highWarning", 300.0},
                                          {"highError", 310.0}, {"maxValue", 320.0}, {"showMarks", 2},
                                          {"normalColor", QColor(Qt::green)}, {"warningColor", QColor(Qt::yellow)},
                                          {"errorColor", QColor(Qt::red)}, {"label", QString()},
                                          {"unitLabel", QString()}, {"styleType", 0}};
    QTest::newRow("Meter") << "Meter" << ItemType::Meter
                           << QVariantMap{{"minimum", 0.0}, {"maximum", 100.0}, {"needleColor", QColor(Qt::red)},
                                          {"isTransparent", true}, {"hasFrame", false},
                                          {"borderColor", QColor(Qt::black)}, {"showMarks", 2}};
    QTest::newRow("Knob") << "Knob" << ItemType::Knob
                          << QVariantMap{{"minimum", 0.0}, {"maximum", 100.0}, {"needleColor", QColor(Qt::black)},
                                         {"arcLeftColor", QColor(Qt::white)},
                                         {"arcRightColor", QColor(172, 168, 153)},
                                         {"brush", QBrush(QColor(236, 233, 216))}};
}

void TestItemProperties::defaults()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(QVariantMap, values);
    std::unique_ptr<AbstractItem> item(make(kind));
    QCOMPARE(item->type(), type);
    // Compares against the name in Qt's meta-object, which also accepts a subclass of the named
    // class.
    QVERIFY(item->inherits(qPrintable(kind)));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant got = item->property(qPrintable(it.key()));
        // An unknown name gives an invalid variant, whose toInt() is 0. Without this check a
        // missing property with an expected value of 0 would pass the int comparison below.
        QVERIFY2(got.isValid(), qPrintable(it.key()));
        // An expected int met by another type means an enum or flags property, for instance
        // orientation, so both are reduced to numbers. Everything else has to match as a variant,
        // and a failure prints the property's name.
        if (it.value().userType() == QMetaType::Int && got.userType() != QMetaType::Int)
            QCOMPARE(got.toInt(), it.value().toInt());
        else
            QVERIFY2(got == it.value(), qPrintable(it.key()));
    }
    // Only the operable ones take the mouse and the focus.
    const bool operable = kind == QLatin1String("Slider") || kind == QLatin1String("Knob");
    // For the items that only display, both the focus flag and the mouse buttons must be off, so a
    // change to one without the other fails here.
    QCOMPARE(bool(item->flags() & QGraphicsItem::ItemIsFocusable), operable);
    QCOMPARE(item->acceptedMouseButtons(), operable ? Qt::LeftButton : Qt::NoButton);
}

void TestItemProperties::written_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    // Where a property also appears in the defaults table, the value here differs from its
    // default, so a setter that did nothing would be caught on reading back. A new row should keep
    // to this.
    QTest::newRow("Bar scalePosition") << "Bar" << "scalePosition" << QVariant(int(Bar::TopScale));
    QTest::newRow("Bar barBgColor") << "Bar" << "barBgColor" << QVariant(QColor(1, 2, 3));
    QTest::newRow("Bar scaleLabelTotalLength") << "Bar" << "scaleLabelTotalLength" << QVariant(6);
    QTest::newRow("Bar minValueTagId") << "Bar" << "minValueTagId" << QVariant(12);
    QTest::newRow("Slider tickPosition") << "Slider" << "tickPosition" << QVariant(int(Slider::TicksBothSides));
    QTest::newRow("Slider orientation") << "Slider" << "orientation" << QVariant(int(Qt::Horizontal));
    QTest::newRow("Slider lowerLimitColor") << "Slider" << "lowerLimitColor" << QVariant(QColor(9, 9, 9));
    // The alignment is written as a plain int, so this row also shows that the property accepts a
    // number in place of its own flags type.
    QTest::newRow("ProgressBarItem alignment") << "ProgressBarItem" << "alignment" << QVariant(int(Qt::AlignCenter));
    QTest::newRow("ProgressBarItem format") << "ProgressBarItem" << "format" << QVariant(QStringLiteral("%v"));
    QTest::newRow("ProgressBarItem orientation") << "ProgressBarItem" << "orientation" << QVariant(int(Qt::Vertical));
    QTest::newRow("Gauge digitFont") << "Gauge" << "digitFont" << QVariant(QFont(QStringLiteral("DejaVu Sans"), 9));
    QTest::newRow("Gauge unitLabel") << "Gauge" << "unitLabel" << QVariant(QStringLiteral("°C"));
    QTest::newRow("Gauge styleType") << "Gauge" << "styleType" << QVariant(3);
    QTest::newRow("Meter borderColor") << "Meter" << "borderColor" << QVariant(QColor(4, 5, 6));
    QTest::newRow("Meter hasFrame") << "Meter" << "hasFrame" << QVariant(true);
    QTest::newRow("Knob arcRightColor") << "Knob" << "arcRightColor" << QVariant(QColor(7, 8, 9));
}

void TestItemProperties::written()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    std::unique_ptr<AbstractItem> item(make(kind));
    // setProperty returns false for a name the class has not declared, but still stores the value
    // as a dynamic property that reads back unchanged. The result must therefore be checked, or a
    // misspelt name would pass the comparison below.
    QVERIFY(item->setProperty(qPrintable(name), value));
    const QVariant got = item->property(qPrintable(name));
    // A value written as an int may come back as an enum, so only the numbers are compared; for
    // other types, such as colours, fonts and strings, the variants themselves must be equal.
    if (value.userType() == QMetaType::Int)
        QCOMPARE(got.toInt(), value.toInt());
    else
        QCOMPARE(got, value);
}

QTEST_MAIN(TestItemProperties)
#include "tst_itemproperties.moc"
