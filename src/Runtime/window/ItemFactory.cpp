/*
 * Keeps a table from class name to a maker function and the object name its products get, and
 * builds items from it by name. addBasicItems fills the table, mostly through the template add;
 * create then looks a name up, runs the maker and names the result. A lookup before the filling
 * finds nothing, so registration has to come first. The one table lives for the whole process and
 * is shared by all callers.
 */
#include "ItemFactory.h"

#include "AlarmIndicator.h"
#include "AlarmView.h"
#include "AlarmWindow.h"
#include "Bar.h"
#include "Button.h"
#include "Circle.h"
#include "Clock.h"
#include "Gauge.h"
#include "GraphicSwitch.h"
#include "Knob.h"
#include "Meter.h"
#include "ProgressBarItem.h"
#include "QRCode.h"
#include "SimpleForm.h"
#include "Slider.h"
#include "TextSwitch.h"
#include "TrendView.h"
#include "LogTrendView.h"
#include "BufferTrendView.h"
#include "ReflowRealtimeTrendView.h"
#include "RealtimeBitTrendView.h"
#include "WaterFlow.h"
#include "DataView.h"
#include "DateTimeField.h"
#include "GraphicIOField.h"
#include "GraphicsView.h"
#include "InputField.h"
#include "Keyboard.h"
#include "Line.h"
#include "NumberIOField.h"
#include "StringIOField.h"
#include "SymbolicIOField.h"
#include "TextField.h"
#include "TimerLabel.h"
#include "myEllipse.h"
#include "myPolygon.h"
#include "myPolyline.h"
#include "myRectangle.h"
#include "RecipeView.h"
#include "RecipeViewer.h"
#include "UserView.h"
#include "SpringMachine226.h"
#include "WireBend.h"
#include "KnittingMachine.h"
#include "KMForm.h"
#include "GCode.h"
#include "WindingMachine.h"

#include <QObject>

// The table is built at the first call, so a registration made while other static objects are
// still being set up finds it ready.
QHash<QString, ItemFactory::Entry> &ItemFactory::entries()
{
    static QHash<QString, Entry> table;
    return table;
}

// A name registered again takes the new maker and object name in place of the old, so the last
// registration wins.
void ItemFactory::add(const QString &className, const Maker &maker, const QString &objectName)
{
    entries().insert(className, Entry{maker, objectName});
}

bool ItemFactory::has(const QString &className)
{
    return entries().contains(className);
}

// The caller owns the new item, as it gets no parent here. The asked name becomes the object name
// only when the entry holds a null one: "Circle" has none and yields an object called Circle,
// while "Polygon" is entered with myPolygon and yields that.
QObject *ItemFactory::create(const QString &className)
{
    const auto it = entries().constFind(className);
    // An entry with an empty maker is treated like an unknown name, since calling an empty
    // std::function throws.
    if (it == entries().constEnd() || !it->maker)
        return nullptr;
    QObject *object = it->maker();
    // A maker may return null, which is passed on. isNull is asked and not isEmpty, because an
    // entry made with an empty name must stay unnamed and not fall back to the class name.
    if (object)
        object->setObjectName(it->objectName.isNull() ? className : it->objectName);
    return object;
}

void ItemFactory::addBasicItems()
{
    add<Line>(QStringLiteral("Line"));
    // The shapes known under two names always carry their class's name.
    for (const QString &name : {QStringLiteral("myPolyline"), QStringLiteral("Polyline")})
        add<myPolyline>(name, QStringLiteral("myPolyline"));
    // Without the second argument an item asked for as Polygon would be called Polygon, and the
    // two spellings of one shape would differ in object name.
    for (const QString &name : {QStringLiteral("myPolygon"), QStringLiteral("Polygon")})
        add<myPolygon>(name, QStringLiteral("myPolygon"));
    for (const QString &name : {QStringLiteral("myEllipse"), QStringLiteral("Ellipse")})
        add<myEllipse>(name, QStringLiteral("myEllipse"));
    add<Circle>(QStringLiteral("Circle"));
    for (const QString &name : {QStringLiteral("myRectangle"), QStringLiteral("Rectangle")})
        add<myRectangle>(name, QStringLiteral("myRectangle"));
    add<TextField>(QStringLiteral("TextField"));
    add<GraphicsView>(QStringLiteral("GraphicsView"));
    add<NumberIOField>(QStringLiteral("NumberIOField"));
    add<StringIOField>(QStringLiteral("StringIOField"));
    add<DateTimeField>(QStringLiteral("DateTimeField"));
    add<GraphicIOField>(QStringLiteral("GraphicIOField"));
    add<SymbolicIOField>(QStringLiteral("SymbolicIOField"));
    add<TimerLabel>(QStringLiteral("TimerLabel"));
    add<InputField>(QStringLiteral("InputField"));
    add<Keyboard>(QStringLiteral("Keyboard"), QStringLiteral(""));
    // The display, trend and alarm items.
    add<Button>(QStringLiteral("Button"));
    add<TextSwitch>(QStringLiteral("TextSwitch"));
    add<GraphicSwitch>(QStringLiteral("GraphicSwitch"));
    add<Bar>(QStringLiteral("Bar"));
    add<Slider>(QStringLiteral("Slider"));
    add<ProgressBarItem>(QStringLiteral("ProgressBarItem"));
    add<Clock>(QStringLiteral("Clock"));
    add<Gauge>(QStringLiteral("Gauge"));
    add<Meter>(QStringLiteral("Meter"));
    add<Knob>(QStringLiteral("Knob"));
    add<TrendView>(QStringLiteral("TrendView"));
    add<LogTrendView>(QStringLiteral("LogTrendView"));
    add<BufferTrendView>(QStringLiteral("BufferTrendView"));
    add<ReflowRealtimeTrendView>(QStringLiteral("ReflowRealtimeTrendView"));
    add<RealtimeBitTrendView>(QStringLiteral("RealtimeBitTrendView"));
    add<AlarmView>(QStringLiteral("AlarmView"));
    add<AlarmIndicator>(QStringLiteral("AlarmIndicator"));
    add<AlarmWindow>(QStringLiteral("AlarmWindow"));
    add<WaterFlow>(QStringLiteral("WaterFlow"));
    add<SimpleForm>(QStringLiteral("SimpleForm"));
    add<QRCode>(QStringLiteral("QRCode"), QStringLiteral(""));
    // A widget item: the screen's GraphicsProxyWidget carries it.
    add<DataView>(QStringLiteral("DataView"));
    // The recipe and user views.
    add<RecipeView>(QStringLiteral("RecipeView"));
    add<RecipeViewer>(QStringLiteral("RecipeViewer"), QStringLiteral(""));
    add<UserView>(QStringLiteral("UserView"));
    // The wire-bending and spring-machine items.
    // The machine items get no object name: a screen finds them only by a
    // name the project gives.
    add<WireBend>(QStringLiteral("WireBend"), QStringLiteral(""));
    // This constructor is given arguments, which the template's bare new T cannot pass, so the
    // maker is written out and goes to the non-template add.
    add(QStringLiteral("SpringMachine226"), [] { return static_cast<QObject *>(new SpringMachine226(nullptr, true)); },
        QStringLiteral(""));
    // The knitting tools: the file widgets' host item and the pattern grid.
    add<KnittingMachine>(QStringLiteral("KnittingMachine"), QStringLiteral(""));
    // The name given here is the same one the null default would yield.
    add<KMForm>(QStringLiteral("KMForm"), QStringLiteral("KMForm"));
    // The G-code and winding machine items.
    add<GCode>(QStringLiteral("GCode"), QStringLiteral(""));
    add<WindingMachine>(QStringLiteral("WindingMachine"), QStringLiteral(""));
}
