#include "DemoScene.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QLineF>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QPen>
#include <QRectF>
#include <QStringList>

namespace {

using Pairs = ProjectWriter::Pairs;

// The language of the scenes' own texts: the runtime starts in it instead
// of its built-in Chinese.
const QString SceneLanguage = QStringLiteral("English");

QFont textFont(int pixels)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    return f;
}

ProjectWriter::ScreenObject item(const char *className, const Pairs &properties)
{
    return ProjectWriter::ScreenObject{QString::fromLatin1(className), properties};
}

// A label; its text is the translation of "<id>_text".
ProjectWriter::ScreenObject label(int id, const QRectF &r, int pixels = 22)
{
    return item("TextField", {{QStringLiteral("id"), id},
                              {QStringLiteral("geometry"), r},
                              {QStringLiteral("font"), textFont(pixels)},
                              {QStringLiteral("pen"), QPen(QColor(20, 20, 60))}});
}

// A push button; its caption is the translation of "<id>_text".
ProjectWriter::ScreenObject button(int id, const QRectF &r)
{
    return item("Button", {{QStringLiteral("id"), id},
                           {QStringLiteral("geometry"), r},
                           {QStringLiteral("font"), textFont(22)},
                           {QStringLiteral("pen"), QPen(QColor(0, 0, 0))},
                           {QStringLiteral("brush"), QBrush(QColor(200, 214, 240))}});
}

ProjectWriter::ScreenObject numberField(int id, const QRectF &r, int tagId, int editMode)
{
    return item("NumberIOField", {{QStringLiteral("id"), id},
                                  {QStringLiteral("geometry"), r},
                                  {QStringLiteral("font"), textFont(24)},
                                  {QStringLiteral("editMode"), editMode},
                                  {QStringLiteral("maxLength"), 6},
                                  {QStringLiteral("tagId"), tagId}});
}

ProjectWriter::ScreenObject background(int id, const QRectF &r)
{
    return item("Rectangle", {{QStringLiteral("id"), id},
                              {QStringLiteral("rect"), r},
                              {QStringLiteral("pen"), QPen(QColor(40, 40, 90), 2)},
                              {QStringLiteral("brush"), QBrush(QColor(230, 236, 245))}});
}

ProjectWriter::ScreenConnection onClick(int id, const char *function, const QString &argument = QString())
{
    return ProjectWriter::ScreenConnection{id, QStringLiteral("clicked()"), QString::fromLatin1(function), argument};
}

// (name, value) pairs as the project index keeps its alarm view settings.
QByteArray pairBlock(const Pairs &pairs)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const auto &p : pairs)
        s << p.first << p.second;
    return out;
}

struct AlarmClass
{
    qint32 number;
    QString name;
    bool acknowledge;
    QString came, went, acknowledged, wentAcknowledged;
};

QByteArray alarmClassBlock(const QList<AlarmClass> &classes)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const AlarmClass &c : classes) {
        s << c.number << c.name << c.name << qint8(c.acknowledge ? 1 : 0) << qint32(1) << c.came << qint8(0)
          << c.went << qint8(0) << c.acknowledged << qint8(0) << c.wentAcknowledged << qint8(0)
          << QStringLiteral("Came") << QStringLiteral("Went") << QStringLiteral("Acknowledged") << qint32(0);
    }
    return out;
}

ProjectWriter panelProject(int deviceType)
{
    ProjectWriter w;
    w.releaseVersion = 402;
    w.screenResolution = QSize(800, 480);
    w.deviceType = deviceType;
    w.withProjectIndex = true;
    w.language = SceneLanguage;
    return w;
}

ProjectWriter::Tag plcTag(int id, const QString &name, const char *address)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = name;
    t.connection = 1;
    t.dataType = 4; // unsigned 16 bit
    t.length = 2;
    t.address = QString::fromLatin1(address);
    t.cycle = 200;
    return t;
}

} // namespace

ProjectWriter demoScene(const QString &host, int port)
{
    ProjectWriter w = panelProject(1);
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
    ProjectWriter w = panelProject(1);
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
    ProjectWriter w = panelProject(1);
    w.connections << ProjectWriter::Connection{1, QStringLiteral("press"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                               0, host, port};
    w.tags << plcTag(1, QStringLiteral("temperature"), "4x40001") << plcTag(2, QStringLiteral("pressure"), "4x40002")
           << plcTag(3, QStringLiteral("doors"), "4x40003");
    const auto analog = [](int id, int tagId, int classNumber, double limit, const char *text) {
        AnalogAlarm a;
        a.id = id;
        a.tagId = tagId;
        a.classNumber = classNumber;
        a.limitKind = 1; // the limit is the value itself
        a.limit = limit;
        a.highAlarm = true;
        a.text = QString::fromLatin1(text);
        a.connectionName = QStringLiteral("press");
        return a;
    };
    w.analogAlarms << analog(1, 1, 1, 80, "Oven overheated") << analog(2, 2, 2, 6, "Pressure high");
    DiscreteAlarm d;
    d.id = 3;
    d.tagId = 3;
    d.classNumber = 1;
    d.bit = 0;
    d.text = QStringLiteral("Door open");
    d.connectionName = QStringLiteral("press");
    w.discreteAlarms << d;

    w.project.screens = {1};
    w.project.analogAlarms = {1, 2};
    w.project.discreteAlarms = {3};
    // Alarms are watched whatever screen is shown.
    w.project.alwaysRead = {1, 2, 3};
    w.project.screenTags.insert(1, {1, 2, 3});
    w.project.alarmClasses =
        alarmClassBlock({{1, QStringLiteral("Error"), true, QStringLiteral("#c00000"), QStringLiteral("#006000"),
                          QStringLiteral("#a05000"), QStringLiteral("#404040")},
                         {2, QStringLiteral("Warning"), false, QStringLiteral("#a05000"), QStringLiteral("#006000"),
                          QStringLiteral("#a05000"), QStringLiteral("#404040")}});
    // The view lists errors and warnings; the window pops up for errors.
    w.project.alarmViews = pairBlock({{QStringLiteral("className"), QStringLiteral("AlarmView")},
                                      {QStringLiteral("Id"), 20},
                                      {QStringLiteral("alarmMode"), 0},
                                      {QStringLiteral("alarmClasses"), QStringList{"1", "2"}},
                                      {QStringLiteral("className"), QStringLiteral("AlarmWindow")},
                                      {QStringLiteral("Id"), 21},
                                      {QStringLiteral("alarmMode"), 1},
                                      {QStringLiteral("alarmClasses"), QStringList{"1"}}});

    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects << item("ScreenScene", {}) << background(1, QRectF(4, 4, 792, 472));
    const char *const names[] = {"Temperature", "Pressure", "Doors"};
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("2_text"), QStringLiteral("Oven line"));
    screen.objects << label(2, QRectF(20, 12, 400, 36), 26);
    for (int i = 0; i < 3; ++i) {
        const int x = 20 + i * 260;
        screen.objects << label(10 + i, QRectF(x, 56, 140, 40))
                       << numberField(13 + i, QRectF(x + 140, 56, 100, 40), i + 1, 2);
        texts.insert(QStringLiteral("%1_text").arg(10 + i), QString::fromLatin1(names[i]));
    }
    const auto view = [](const char *className, int id, const QRectF &r) {
        return item(className, {{QStringLiteral("id"), id},
                                {QStringLiteral("geometry"), r},
                                {QStringLiteral("modelId"), id},
                                {QStringLiteral("focusTxtColor"), QColor(0, 0, 0)},
                                {QStringLiteral("focusBkgColor"), QColor(190, 210, 250)},
                                {QStringLiteral("initialized"), true}});
    };
    screen.objects << view("AlarmView", 20, QRectF(20, 110, 760, 356))
                   << view("AlarmWindow", 21, QRectF(200, 200, 560, 240));
    w.screens << screen;
    w.translations.insert(SceneLanguage, texts);
    return w;
}

ProjectWriter touchScene(const QString &host, int port)
{
    ProjectWriter w = panelProject(6);
    w.connections << ProjectWriter::Connection{1, QStringLiteral("panel"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                               0, host, port};
    w.tags << plcTag(1, QStringLiteral("setpoint"), "4x40001");
    ProjectWriter::Tag batch;
    batch.id = 2;
    batch.name = QStringLiteral("batch");
    batch.dataType = 10; // text
    batch.length = 16;
    batch.start = QStringLiteral("Batch A");
    w.tags << batch;
    w.project.screens = {1, 2};
    w.project.popups = {3};
    w.project.screenTags.insert(1, {1, 2});
    w.project.screenTags.insert(2, {1});
    w.project.screenTags.insert(3, {1});
    QMap<QString, QString> texts;

    ProjectWriter::Screen first;
    first.fileName = QStringLiteral("1.sr");
    first.objects << item("ScreenScene", {}) << background(1, QRectF(4, 4, 792, 472));
    first.objects << label(2, QRectF(30, 16, 500, 40), 28) << label(3, QRectF(30, 90, 200, 48))
                  << numberField(4, QRectF(240, 90, 200, 48), 1, 1) << label(5, QRectF(30, 170, 200, 48));
    first.objects << item("StringIOField", {{QStringLiteral("id"), 6},
                                            {QStringLiteral("geometry"), QRectF(240, 170, 300, 48)},
                                            {QStringLiteral("font"), textFont(24)},
                                            {QStringLiteral("maxLength"), 16},
                                            {QStringLiteral("tagId"), 2}});
    first.objects << button(7, QRectF(30, 380, 220, 64)) << button(8, QRectF(290, 380, 220, 64));
    // The popup is shown centred over the screen; the second screen replaces it.
    first.connections << onClick(7, "ActivateScreen", QStringLiteral("3"))
                      << onClick(8, "ActivateScreen", QStringLiteral("2"));
    texts.insert(QStringLiteral("2_text"), QStringLiteral("Touch panel"));
    texts.insert(QStringLiteral("3_text"), QStringLiteral("Set point"));
    texts.insert(QStringLiteral("5_text"), QStringLiteral("Batch"));
    texts.insert(QStringLiteral("7_text"), QStringLiteral("Details"));
    texts.insert(QStringLiteral("8_text"), QStringLiteral("Next screen"));

    ProjectWriter::Screen second;
    second.fileName = QStringLiteral("2.sr");
    second.objects << item("ScreenScene", {}) << background(20, QRectF(4, 4, 792, 472));
    second.objects << label(21, QRectF(30, 16, 500, 40), 28) << label(22, QRectF(30, 90, 200, 48))
                   << numberField(23, QRectF(240, 90, 200, 48), 1, 2) << button(24, QRectF(30, 380, 220, 64));
    second.connections << onClick(24, "ActivatePreviousScreen");
    texts.insert(QStringLiteral("21_text"), QStringLiteral("Second screen"));
    texts.insert(QStringLiteral("22_text"), QStringLiteral("Set point"));
    texts.insert(QStringLiteral("24_text"), QStringLiteral("Back"));

    // A modeless popup window of 400 x 200 with a title bar.
    ProjectWriter::Screen popup;
    popup.fileName = QStringLiteral("3.sr");
    popup.objects << item("ScreenScene", {{QStringLiteral("sceneRect"), QRectF(0, 0, 400, 200)},
                                          {QStringLiteral("isModal"), false}});
    popup.objects << background(30, QRectF(2, 2, 396, 196)) << label(31, QRectF(20, 20, 160, 48))
                  << numberField(32, QRectF(190, 20, 180, 48), 1, 2) << button(33, QRectF(120, 120, 160, 56));
    popup.connections << onClick(33, "HidePopup", QStringLiteral("3"));
    texts.insert(QStringLiteral("3_title"), QStringLiteral("Pump details"));
    texts.insert(QStringLiteral("31_text"), QStringLiteral("Set point"));
    texts.insert(QStringLiteral("33_text"), QStringLiteral("Close"));

    w.screens << first << second << popup;
    w.translations.insert(SceneLanguage, texts);
    return w;
}

bool writeDemoScene(const QString &dir, const QString &host, int port, QString *error)
{
    return demoScene(host, port).write(dir, error);
}
