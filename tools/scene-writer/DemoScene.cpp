#include "DemoScene.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPoint>
#include <QRect>
#include <QPen>
#include <QRectF>

ProjectWriter demoScene(const QString &host, int port)
{
    ProjectWriter w;
    w.releaseVersion = 402;
    w.screenResolution = QSize(800, 480);
    w.deviceType = 1;
    w.withProjectIndex = true;
    w.connections << ProjectWriter::Connection{1, QStringLiteral("slave"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                               0, host, port};
    const auto tag = [](int id, const char *address) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QStringLiteral("register%1").arg(id - 1);
        t.connection = 1;
        t.dataType = 4; // unsigned 16 bit
        t.length = 2;
        t.address = QString::fromLatin1(address);
        t.cycle = 100;
        return t;
    };
    w.tags << tag(1, "4x40001") << tag(2, "4x40002");
    // An internal counter that a user script steps twice a second.
    ProjectWriter::Tag counter;
    counter.id = 3;
    counter.name = QStringLiteral("counter");
    counter.dataType = 4;
    counter.length = 2;
    w.tags << counter;
    w.resources.insert(QStringLiteral("images/UserScripts_Count.js"),
                       "function Count() {\n"
                       "    HmiRuntime.setInterval(function() { HmiRuntime.IncreaseValue(3, 1); }, 500);\n"
                       "}\n");
    w.project.screens = {1};
    // The first value of register 0 starts the counting script; a later
    // value starts it anew, which replaces its own timer.
    w.project.bindings << ProjectWriter::Binding{-2, 1, QStringLiteral("update(QVariant,int)"),
                                                 QStringLiteral("script_Count"), QString()};
    w.project.screenTags.insert(1, {1, 2});

    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    screen.objects << ProjectWriter::ScreenObject{
        QStringLiteral("Rectangle"),
        {{QStringLiteral("id"), 1},
         {QStringLiteral("rect"), QRectF(20, 20, 760, 440)},
         {QStringLiteral("pen"), QPen(QColor(40, 40, 90), 2)},
         {QStringLiteral("brush"), QBrush(QColor(230, 236, 245))}}};
    screen.objects << ProjectWriter::ScreenObject{
        QStringLiteral("NumberIOField"),
        {{QStringLiteral("id"), 2},
         {QStringLiteral("geometry"), QRectF(60, 60, 200, 48)},
         {QStringLiteral("editMode"), 1},
         {QStringLiteral("maxLength"), 6},
         {QStringLiteral("tagId"), 1}}};
    screen.objects << ProjectWriter::ScreenObject{
        QStringLiteral("Line"),
        {{QStringLiteral("id"), 3},
         {QStringLiteral("line"), QLineF(60, 300, 200, 300)},
         {QStringLiteral("pen"), QPen(QColor(200, 30, 30), 6)},
         {QStringLiteral("isDynamic"), true},
         {QStringLiteral("x2TagId"), 2}}};
    screen.objects << ProjectWriter::ScreenObject{
        QStringLiteral("NumberIOField"),
        {{QStringLiteral("id"), 4},
         {QStringLiteral("geometry"), QRectF(60, 360, 200, 48)},
         {QStringLiteral("editMode"), 2},
         {QStringLiteral("maxLength"), 6},
         {QStringLiteral("tagId"), 3}}};
    w.screens << screen;
    return w;
}

ProjectWriter trendScene(const QString &host, int port)
{
    ProjectWriter w = demoScene(host, port);
    // Two pens, one sample a second each, on a view of the last minute.
    const char *const colours[] = {"red", "blue"};
    for (int i = 0; i < 2; ++i) {
        ProjectWriter::TrendRecord r;
        r.kind = 2;
        r.keyLow = 1;
        r.style = 3;
        r.lineType = 1; // solid
        r.lineWidth = 2;
        r.pointCount = 600;
        r.color = QString::fromLatin1(colours[i]);
        for (int &source : r.sources)
            source = -1;
        r.sources[0] = i + 1;
        r.sources[1] = 1;
        w.trends << r;
    }
    ProjectWriter::Screen &screen = w.screens.first();
    screen.objects.erase(screen.objects.begin() + 1, screen.objects.end());
    screen.objects << ProjectWriter::ScreenObject{
        QStringLiteral("TrendView"),
        {{QStringLiteral("id"), 1},
         {QStringLiteral("geometry"), QRectF(10, 10, 780, 460)},
         {QStringLiteral("showTable"), true},
         {QStringLiteral("tableRowCount"), 2},
         {QStringLiteral("showRuler"), true},
         {QStringLiteral("timeInterval"), 60},
         {QStringLiteral("leftYMin"), 0.0},
         {QStringLiteral("leftYMax"), 1000.0},
         {QStringLiteral("trendInfomation"), QStringLiteral("Level,register0;Flow,register1")},
         {QStringLiteral("trendId"), QPoint(1, 0)}}};
    return w;
}

ProjectWriter recipeScene()
{
    ProjectWriter w;
    w.releaseVersion = 402;
    w.screenResolution = QSize(800, 480);
    w.deviceType = 1;
    w.withProjectIndex = true;
    const char *const names[] = {"Flour", "Water", "Salt", "Yeast"};
    const char *const defaults[] = {"500", "320", "10", "7"};
    for (int i = 0; i < 4; ++i) {
        ProjectWriter::Tag t;
        t.id = i + 1;
        t.name = QString::fromLatin1(names[i]).toLower();
        t.dataType = 4; // unsigned 16 bit
        t.length = 2;
        w.tags << t;
        ProjectWriter::RecipeElement e;
        e.recipe = 1;
        e.id = i + 1;
        e.name = QString::fromLatin1(names[i]);
        e.defaultValue = QString::fromLatin1(defaults[i]);
        e.tag = t.id;
        w.recipeElements << e;
    }
    w.recipes << ProjectWriter::Recipe{1, QStringLiteral("Bread dough"), 0, 0, QStringLiteral("Knead for ten minutes"),
                                       QStringLiteral("Flash"), QStringLiteral("/r"), QStringLiteral("1.0")};
    w.dataRecords << ProjectWriter::DataRecord{1, 1, QStringLiteral("White loaf"), {"500", "320", "10", "7"}}
                  << ProjectWriter::DataRecord{1, 2, QStringLiteral("Wholemeal"), {"450", "350", "9", "8"}}
                  << ProjectWriter::DataRecord{1, 3, QStringLiteral("Rolls"), {"250", "150", "5", "4"}};
    w.groups << ProjectWriter::Group{1, 0xFFFFFFFFu, QStringLiteral("Administrators")}
             << ProjectWriter::Group{2, 0x1u, QStringLiteral("Operators")};
    w.users << ProjectWriter::User{1, QStringLiteral("Admin"), QStringLiteral("admin-pass"), 1, 0}
            << ProjectWriter::User{2, QStringLiteral("Baker"), QStringLiteral("baker-pass"), 2, 5};
    w.project.screens = {1};
    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    // Widget items sit in a proxy; the widget's geometry places both.
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"),
                                                  {{QStringLiteral("id"), 1}}};
    screen.objects << ProjectWriter::ScreenObject{
        QStringLiteral("RecipeView"),
        {{QStringLiteral("recipeId"), 1}, {QStringLiteral("geometry"), QRect(10, 10, 470, 460)}}};
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"),
                                                  {{QStringLiteral("id"), 2}}};
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("UserView"),
                                                  {{QStringLiteral("geometry"), QRect(490, 10, 300, 460)}}};
    w.screens << screen;
    return w;
}

ProjectWriter alarmScene(const QString &host, int port)
{
    ProjectWriter w;
    w.releaseVersion = 402;
    w.screenResolution = QSize(800, 480);
    w.withProjectIndex = true;
    w.connections << ProjectWriter::Connection{1, QStringLiteral("press"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                               0, host, port};
    const auto tag = [](int id, const char *name, const char *address) {
        ProjectWriter::Tag t;
        t.id = id;
        t.name = QString::fromLatin1(name);
        t.connection = 1;
        t.dataType = 4;
        t.length = 2;
        t.address = QString::fromLatin1(address);
        return t;
    };
    w.tags << tag(1, "temperature", "4x40001") << tag(2, "pressure", "4x40002") << tag(3, "doors", "4x40003");
    const auto analog = [](int id, int tagId, double limit, const char *text) {
        AnalogAlarm a;
        a.id = id;
        a.tagId = tagId;
        a.limitKind = 0;
        a.limit = limit;
        a.text = QString::fromLatin1(text);
        return a;
    };
    w.analogAlarms << analog(1, 1, 80, "Oven overheated") << analog(2, 2, 6, "Pressure high");
    DiscreteAlarm d;
    d.id = 3;
    d.tagId = 3;
    d.bit = 0;
    d.text = QStringLiteral("Door open");
    w.discreteAlarms << d;
    return w;
}

bool writeDemoScene(const QString &dir, const QString &host, int port, QString *error)
{
    return demoScene(host, port).write(dir, error);
}
