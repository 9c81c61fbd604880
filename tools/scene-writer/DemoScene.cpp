/*
 * Builds the demo projects in memory; ProjectWriter::write later puts one on disk. Most scenes
 * grow out of another: counterScene is the base of demoScene and trendScene, demoScene of the
 * serial, gateway and S7 scenes, and touchScene of slowScriptScene, so a change to a base shows in
 * those built on it. Plain numbers and names hold a scene together: tag ids, object ids, text
 * keys, screen numbers and script names have to agree wherever they are used. growRecipeTables
 * stands apart and works on a database file that is already written.
 */
#include "DemoScene.h"
#include "LogDatWriter.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QPen>
#include <QRectF>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QStringList>

namespace {

using Pairs = ProjectWriter::Pairs;

// Pen `index` (red, then blue) of a trend: a solid line of 600 points over
// register `index + 1`, read each key period.
ProjectWriter::TrendRecord pen(int kind, int keyLow, int index)
{
    // There are two colours, so `index` may be 0 or 1. It also picks the tag: pen 0 reads tag 1,
    // which counterScene names register0.
    const char *const colours[] = {"red", "blue"};
    ProjectWriter::TrendRecord r;
    r.kind = kind;
    r.keyLow = keyLow;
    r.lineType = 1; // solid
    r.lineWidth = 2;
    r.pointCount = 600;
    r.color = QString::fromLatin1(colours[index]);
    // All sources start at -1, and the two lines after the loop fill the first two. demoScene sets
    // one more on the record it gets back, so it has to do that after this call.
    for (int &source : r.sources)
        source = -1;
    r.sources[0] = index + 1;
    r.sources[1] = 1;
    return r;
}

// The language of the scenes' own texts: the runtime starts in it instead
// of its built-in Chinese.
const QString SceneLanguage = QStringLiteral("English");

// Sized in pixels, not points, so that text keeps its height whatever resolution the display
// reports. The layouts below are worked out in pixels and depend on it.
QFont textFont(int pixels)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    return f;
}

// The class and property names become plain text in the project, so the compiler does not notice a
// misspelled one. The properties keep the order in which they are listed.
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

// Six characters are enough for the unsigned 16-bit tags these fields show, whose largest value,
// 65535, has five digits. `tagId` has to be the id of a tag of the same scene.
ProjectWriter::ScreenObject numberField(int id, const QRectF &r, int tagId, int editMode)
{
    return item("NumberIOField", {{QStringLiteral("id"), id},
                                  {QStringLiteral("geometry"), r},
                                  {QStringLiteral("font"), textFont(24)},
                                  {QStringLiteral("editMode"), editMode},
                                  {QStringLiteral("maxLength"), 6},
                                  {QStringLiteral("tagId"), tagId}});
}

// The screens add this straight after their ScreenScene entry, ahead of the objects that lie on
// it.
ProjectWriter::ScreenObject background(int id, const QRectF &r)
{
    return item("Rectangle", {{QStringLiteral("id"), id},
                              {QStringLiteral("rect"), r},
                              {QStringLiteral("pen"), QPen(QColor(40, 40, 90), 2)},
                              {QStringLiteral("brush"), QBrush(QColor(230, 236, 245))}});
}

// Ties the click of the object `id` to a runtime function by name. The argument is text even where
// it stands for a number, such as the "2" of a screen; functions that need none get an empty one.
ProjectWriter::ScreenConnection onClick(int id, const char *function, const QString &argument = QString())
{
    return ProjectWriter::ScreenConnection{id, QStringLiteral("clicked()"), QString::fromLatin1(function), argument};
}

// (name, value) pairs as the project index keeps its alarm view settings.
QByteArray pairBlock(const Pairs &pairs)
{
    // The stream version is fixed, so the bytes do not change with the Qt version the tool is
    // built with. No count is written ahead of the pairs, and a name may occur more than once,
    // which alarmScene relies on to describe several views in one block.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const auto &p : pairs)
        s << p.first << p.second;
    return out;
}

// One alarm class. `number` is what an alarm's classNumber and a view's alarmClasses list refer
// to; the four texts at the end hold colours such as "#c00000", one for each state of an alarm.
struct AlarmClass
{
    qint32 number;
    QString name;
    bool acknowledge;
    QString came, went, acknowledged, wentAcknowledged;
};

// The list of ints an alarm view keeps its column widths in.
QByteArray intList(const QList<qint32> &values)
{
    // Qt streams the list as a 32-bit count followed by the values, so eight column widths take 4
    // + 8 * 4 = 36 bytes.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << values;
    return out;
}

// Writes the records one after another, without a count in front.
QByteArray alarmClassBlock(const QList<AlarmClass> &classes)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const AlarmClass &c : classes) {
        // The order and width of these values are the format. The casts keep the widths fixed,
        // since a plain bool or int literal would leave them to its own type. The name goes in
        // twice, a zero byte follows each colour, and the three state names are the same for all
        // classes.
        s << c.number << c.name << c.name << qint8(c.acknowledge ? 1 : 0) << qint32(1) << c.came << qint8(0)
          << c.went << qint8(0) << c.acknowledged << qint8(0) << c.wentAcknowledged << qint8(0)
          << QStringLiteral("Came") << QStringLiteral("Went") << QStringLiteral("Acknowledged") << qint32(0);
    }
    return out;
}

// What the scenes have in common. The result has no tags, connections or screens yet; the caller
// adds those.
ProjectWriter panelProject(int deviceType)
{
    ProjectWriter w;
    w.releaseVersion = 402;
    // The full-screen backgrounds fit this size: 792 x 472 at (4, 4) leaves 4 pixels on each side.
    // Another resolution means new coordinates in all the screens.
    w.screenResolution = QSize(800, 480);
    w.deviceType = deviceType;
    w.withProjectIndex = true;
    w.language = SceneLanguage;
    return w;
}

// ":/log.dat" with the given data and alarm logs, each of 1000 rows that
// go round when full and are kept over restarts.
QByteArray logDefinitions(const QStringList &dataLogs, const QStringList &alarmLogs)
{
    // Data logs and alarm logs are numbered separately, each from 1 in the order of their names.
    LogDatWriter logs;
    const auto add = [](QList<LogDatWriter::Log> &list, const QStringList &names) {
        for (const QString &name : names) {
            LogDatWriter::Log l;
            l.name = name;
            // Taken before the log is appended, so the first one gets 1. logNumber and datalogId
            // in demoScene and alarmLogId in alarmScene refer to these numbers; a log put in front
            // of the others would shift them.
            l.number = list.size() + 1;
            l.size = 1000;
            l.mode = 2; // circular
            list << l;
        }
    };
    add(logs.dataLogs, dataLogs);
    add(logs.alarmLogs, alarmLogs);
    return logs.logDat();
}

// A 16-bit register of the PLC, so the length is 2 bytes to match the data type.
ProjectWriter::Tag plcTag(int id, const QString &name, const char *address)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = name;
    // The scenes that use this have a single connection, and it must keep the id 1.
    t.connection = 1;
    t.dataType = 4; // unsigned 16 bit
    t.length = 2;
    t.address = QString::fromLatin1(address);
    t.cycle = 200;
    return t;
}

// The base of two scenes: two PLC registers, an internal counter with its script, and one screen.
// The callers rely on this shape: demoScene adds to the first screen, and trendScene clears it
// except for its first object.
ProjectWriter counterScene(const QString &host, int port)
{
    ProjectWriter w = panelProject(1);
    w.connections << ProjectWriter::Connection{1, QStringLiteral("slave"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                               0, host, port};
    // Ids start at 1 and registers at 0: tag 1 is "register0" at address 4x40001. The trend views
    // name their pens' tags by this text, so renaming a tag here means changing them as well.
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
    // The script below steps tag 3 by this id, and the lowest field on the screen shows it. It is
    // given neither a connection nor an address.
    counter.id = 3;
    counter.name = QStringLiteral("counter");
    counter.dataType = 4;
    counter.length = 2;
    w.tags << counter;
    // Three names belong together: the file UserScripts_Count.js, its function Count and the
    // binding to script_Count further down. Renaming the script means changing all three.
    w.resources.insert(QStringLiteral("images/UserScripts_Count.js"),
                       "function Count() {\n"
                       "    HmiRuntime.setInterval(function() { HmiRuntime.IncreaseValue(3, 1); }, 500);\n"
                       "}\n");
    // Screen 1 is the file 1.sr. demoScene replaces this list when it adds its own screens.
    w.project.screens = {1};
    // The first value of register 0 starts the counting script; a later
    // value starts it anew, which replaces its own timer.
    w.project.bindings << ProjectWriter::Binding{-2, 1, QStringLiteral("update(QVariant,int)"),
                                                 QStringLiteral("script_Count"), QString()};
    w.project.screenTags.insert(1, {1, 2});

    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    // Comes first on the screen; trendScene counts on that when it keeps just this object.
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
    // The right end of this line is tied to tag 2, register1, through x2TagId. It is the one
    // object on this screen that shows that register; the two fields show tags 1 and 3.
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

} // namespace

// The counter scene made into three screens: the counter, the table of the data log and the trend
// over that log. The serial, gateway and S7 scenes start from this result and change only the
// connection and, for S7, the addresses.
ProjectWriter demoScene(const QString &host, int port)
{
    ProjectWriter w = counterScene(host, port);
    // Both registers go into the data log "Registers" at every change, on
    // whatever screen is shown.
    for (ProjectWriter::Tag &t : w.tags) {
        // Picks the two registers by their connection. The counter tag, which counterScene gives
        // no connection, is not logged.
        if (t.connection == 1) {
            t.logNumber = 1;
            t.logMode = 0;
        }
    }
    // Screens 2 and 3 list no tags of their own below, so this is what keeps both registers read,
    // and with that logged, while one of them is shown.
    w.project.alwaysRead = {1, 2};
    w.resources.insert(QStringLiteral("log.dat"), logDefinitions({QStringLiteral("Registers")}, {}));
    // The history trend's two pens: one sample a second on the live page,
    // the data log on the pages back in time.
    for (int i = 0; i < 2; ++i) {
        // The 2 is the key that the trend view on screen 3 names in its trendId, QPoint(2, 0).
        // Pens whose key differed from the view's would not belong to it.
        ProjectWriter::TrendRecord r = pen(5, 2, i);
        r.yMax = 1000.0;
        r.sources[8] = 1;
        w.trends << r;
    }
    w.project.screens = {1, 2, 3};
    w.project.screenTags.insert(2, {});
    w.project.screenTags.insert(3, {});
    // One table holds the texts of all screens, keyed by object id, so an id may be used once in
    // the whole scene. A second "12_text" would replace the first, and both objects would show the
    // same text.
    QMap<QString, QString> texts;

    // The first screen as it was, with a way on to the log.
    ProjectWriter::Screen &first = w.screens.first();
    // `first` refers into w.screens, so the work on it has to be done before the other screens are
    // appended at the end, as that may move the list's elements.
    first.objects << button(5, QRectF(520, 380, 220, 64));
    first.connections << onClick(5, "ActivateScreen", QStringLiteral("2"));
    texts.insert(QStringLiteral("5_text"), QStringLiteral("Data log"));

    ProjectWriter::Screen log;
    log.fileName = QStringLiteral("2.sr");
    log.objects << item("ScreenScene", {}) << background(10, QRectF(4, 4, 792, 472));
    // The id sits on the proxy, and the DataView that follows is the widget it carries. The two
    // entries have to stay next to each other in this order.
    log.objects << item("GraphicsProxyWidget", {{QStringLiteral("id"), 11}});
    log.objects << item("DataView", {{QStringLiteral("geometry"), QRect(10, 10, 780, 390)},
                                     {QStringLiteral("rowsPerPage"), 100},
                                     {QStringLiteral("datalogId"), 1},
                                     {QStringLiteral("display"), true}});
    // Three buttons of 240 pixels with gaps of 30 between them; they end at 790, level with the
    // table above.
    log.objects << button(12, QRectF(10, 408, 240, 64)) << button(13, QRectF(280, 408, 240, 64))
                << button(14, QRectF(550, 408, 240, 64));
    log.connections << onClick(12, "ExportDataLogFile") << onClick(13, "ActivateScreen", QStringLiteral("3"))
                    << onClick(14, "ActivateScreen", QStringLiteral("1"));
    texts.insert(QStringLiteral("12_text"), QStringLiteral("Export"));
    texts.insert(QStringLiteral("13_text"), QStringLiteral("History trend"));
    texts.insert(QStringLiteral("14_text"), QStringLiteral("Back"));

    ProjectWriter::Screen history;
    history.fileName = QStringLiteral("3.sr");
    history.objects << item("ScreenScene", {}) << background(20, QRectF(4, 4, 792, 472));
    history.objects << item("LogTrendView",
                            {{QStringLiteral("id"), 21},
                             {QStringLiteral("geometry"), QRectF(10, 10, 780, 390)},
                             {QStringLiteral("showTable"), true},
                             {QStringLiteral("tableRowCount"), 2},
                             {QStringLiteral("showRuler"), true},
                             {QStringLiteral("timeInterval"), 600},
                             {QStringLiteral("displayFormat"), QStringLiteral("hh:mm:ss")},
                             {QStringLiteral("leftYMin"), 0.0},
                             {QStringLiteral("leftYMax"), 1000.0},
                             {QStringLiteral("trendInfomation"), QStringLiteral("Level,register0;Flow,register1")},
                             {QStringLiteral("trendId"), QPoint(2, 0)}});
    // Each row pairs a runtime function with the caption of its button. The loop below takes the
    // button's id, place and text from the row's index.
    const char *const keys[][2] = {
        {"ZoomInCurve", "Zoom in"}, {"ZoomOutCurve", "Zoom out"}, {"SwitchToInitialPage", "Latest"}};
    for (int i = 0; i < 3; ++i) {
        // The ids are 22, 23 and 24 at x = 10, 206 and 402, so the last one ends at 582 and leaves
        // room for button 25 at 610. The argument "21" on the next line is the id of the trend
        // view the functions act on.
        history.objects << button(22 + i, QRectF(10 + i * 196, 408, 180, 64));
        history.connections << onClick(22 + i, keys[i][0], QStringLiteral("21"));
        texts.insert(QStringLiteral("%1_text").arg(22 + i), QString::fromLatin1(keys[i][1]));
    }
    history.objects << button(25, QRectF(610, 408, 180, 64));
    history.connections << onClick(25, "ActivateScreen", QStringLiteral("2"));
    texts.insert(QStringLiteral("25_text"), QStringLiteral("Back"));

    // Appended in the order of their numbers, 2.sr and then 3.sr, to match project.screens.
    w.screens << log << history;
    w.translations.insert(SceneLanguage, texts);
    return w;
}

// Keeps the tags, the script and the binding of the counter scene, so values still change, and
// puts a single trend view on the screen. There are no buttons or labels, so no translations are
// needed.
ProjectWriter trendScene(const QString &host, int port)
{
    ProjectWriter w = counterScene(host, port);
    // Two pens, one sample a second each, on a view of the last minute.
    for (int i = 0; i < 2; ++i) {
        // The key 1 matches trendId QPoint(1, 0) of the view below, just as demoScene pairs its
        // key 2.
        ProjectWriter::TrendRecord r = pen(2, 1, i);
        r.style = 3;
        w.trends << r;
    }
    ProjectWriter::Screen &screen = w.screens.first();
    // Keeps the ScreenScene entry at the front and drops the rest. The new view can therefore use
    // the id 1 again, which belonged to the rectangle.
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

// Works without a PLC: none of the tags gets a connection, which is why this function takes no
// host or port. One recipe of four elements, three data records, and two users in two groups.
ProjectWriter recipeScene()
{
    ProjectWriter w = panelProject(1);
    const char *const names[] = {"Flour", "Water", "Salt", "Yeast"};
    // Runs parallel to `names`: entry i is the default of element i, so flour starts at 500 and
    // yeast at 7.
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
        // Element and tag share the same number, 1 to 4. The two tags added further down go on
        // with 5 and 6.
        e.tag = t.id;
        w.recipeElements << e;
    }
    w.recipes << ProjectWriter::Recipe{1, QStringLiteral("Bread dough"), 0, 0, QStringLiteral("Knead for ten minutes"),
                                       QStringLiteral("Flash"), QStringLiteral("/r"), QStringLiteral("1.0")};
    // Each record starts with its recipe and its own number and ends with one value per element,
    // in the order of the elements. A fifth element would need a fifth value here, and one more in
    // the DataRecords1 insert of growRecipeTables.
    w.dataRecords << ProjectWriter::DataRecord{1, 1, QStringLiteral("White loaf"), {"500", "320", "10", "7"}}
                  << ProjectWriter::DataRecord{1, 2, QStringLiteral("Wholemeal"), {"450", "350", "9", "8"}}
                  << ProjectWriter::DataRecord{1, 3, QStringLiteral("Rolls"), {"250", "150", "5", "4"}};
    // The first group has all 32 bits set, the second only the lowest one.
    w.groups << ProjectWriter::Group{1, 0xFFFFFFFFu, QStringLiteral("Administrators")}
             << ProjectWriter::Group{2, 0x1u, QStringLiteral("Operators")};
    w.users << ProjectWriter::User{1, QStringLiteral("Admin"), QStringLiteral("admin-pass"), 1, 0}
            << ProjectWriter::User{2, QStringLiteral("Baker"), QStringLiteral("baker-pass"), 2, 5};
    // The view keeps the numbers of the recipe and data record it shows
    // in two tags, which the export button reads.
    for (int i = 0; i < 2; ++i) {
        // Gives 5 for the recipe number and 6 for the record number. The recipe view names them in
        // recipeTagId and dataRecordTagId, and the export button in its argument, so the three
        // places have to change together.
        ProjectWriter::Tag t;
        t.id = 5 + i;
        t.name = QString::fromLatin1(i == 0 ? "recipe" : "record");
        t.dataType = 4;
        t.length = 2;
        w.tags << t;
    }
    w.project.screens = {1};
    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    // Widget items sit in a proxy; the widget's geometry places both.
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"),
                                                  {{QStringLiteral("id"), 1}}};
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("RecipeView"),
                                                  {{QStringLiteral("recipeId"), 1},
                                                   {QStringLiteral("recipeTagId"), 5},
                                                   {QStringLiteral("dataRecordTagId"), 6},
                                                   {QStringLiteral("geometry"), QRect(10, 10, 470, 460)}}};
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("GraphicsProxyWidget"),
                                                  {{QStringLiteral("id"), 2}}};
    screen.objects << ProjectWriter::ScreenObject{QStringLiteral("UserView"),
                                                  {{QStringLiteral("geometry"), QRect(490, 10, 300, 380)}}};
    // The shown data record into "bread_<recipe>_<record>.csv" (every
    // record, into "bread_<recipe>.csv", while none is chosen) in a folder
    // the operator picks.
    screen.objects << button(3, QRectF(490, 400, 300, 70));
    // The text goes out exactly as written here: no arg() is applied, so the two "%1" marks reach
    // the runtime as they are. The 5 and the 6 in front of them are the tags that hold the shown
    // recipe and record.
    screen.connections << onClick(3, "ExportDataRecords", QStringLiteral("5%1,6%1,bread,0,0,0"));
    w.screens << screen;
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("3_text"), QStringLiteral("Export record"));
    w.translations.insert(SceneLanguage, texts);
    return w;
}

// Three registers watched by two analog alarms and one discrete alarm, with a live view, a popup
// window and a page for the alarm log. The alarms refer to tags and classes by number and to the
// connection by its name, "press".
ProjectWriter alarmScene(const QString &host, int port)
{
    ProjectWriter w = panelProject(1);
    w.connections << ProjectWriter::Connection{1, QStringLiteral("press"), 1, QStringLiteral("Modicon MODBUS TCP/IP"),
                                               0, host, port};
    w.tags << plcTag(1, QStringLiteral("temperature"), "4x40001") << plcTag(2, QStringLiteral("pressure"), "4x40002")
           << plcTag(3, QStringLiteral("doors"), "4x40003");
    // Both analog alarms are of the high kind and differ in tag, class, limit and text: tag 1 has
    // the limit 80 in class 1, tag 2 the limit 6 in class 2.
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
    // Looks at the lowest bit of the doors register, which is set in the values 1 and 3 but not in
    // 2.
    d.bit = 0;
    d.text = QStringLiteral("Door open");
    d.connectionName = QStringLiteral("press");
    w.discreteAlarms << d;

    w.project.screens = {1, 2};
    // The alarm ids run on across both kinds: 1 and 2 are analog, 3 is discrete. An alarm added
    // above has to be listed here as well.
    w.project.analogAlarms = {1, 2};
    w.project.discreteAlarms = {3};
    // Alarms are watched whatever screen is shown.
    w.project.alwaysRead = {1, 2, 3};
    w.project.screenTags.insert(1, {1, 2, 3});
    // The numbers 1 and 2 are those the alarms above give as their class and the views below list
    // as text.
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
                                      {QStringLiteral("alarmClasses"), QStringList{"1"}},
                                      {QStringLiteral("className"), QStringLiteral("AlarmView")},
                                      {QStringLiteral("Id"), 31},
                                      {QStringLiteral("alarmMode"), 0},
                                      {QStringLiteral("alarmClasses"), QStringList{"1", "2"}},
                                      {QStringLiteral("alarmLogId"), 1}});
    // Both classes log into the alarm log "Alarms" (the class records'
    // log number is 1).
    w.resources.insert(QStringLiteral("log.dat"), logDefinitions({}, {QStringLiteral("Alarms")}));

    ProjectWriter::Screen screen;
    screen.fileName = QStringLiteral("1.sr");
    screen.objects << item("ScreenScene", {}) << background(1, QRectF(4, 4, 792, 472));
    const char *const names[] = {"Temperature", "Pressure", "Doors"};
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("2_text"), QStringLiteral("Oven line"));
    screen.objects << label(2, QRectF(20, 12, 400, 36), 26);
    // "Temperature" takes some 140 of a label's 146 inner pixels; the gap
    // keeps the fields clear of the labels.
    for (int i = 0; i < 3; ++i) {
        // The columns start at x = 20, 275 and 530. A field begins 154 pixels further on, 4 past
        // the end of its 150 pixel label, and the last one ends at 684 + 96 = 780. Column i has
        // label 10 + i, field 13 + i and tag i + 1.
        const int x = 20 + i * 255;
        screen.objects << label(10 + i, QRectF(x, 56, 150, 40))
                       << numberField(13 + i, QRectF(x + 154, 56, 96, 40), i + 1, 2);
        texts.insert(QStringLiteral("%1_text").arg(10 + i), QString::fromLatin1(names[i]));
    }
    // An alarm view is described in two places: its look here and its contents in
    // project.alarmViews. `modelId` joins the two, so the id given here must occur there as an Id;
    // 20, 21 and 31 do.
    const auto view = [](const char *className, int id, const QRectF &r, const Pairs &columns = {}) {
        Pairs properties{{QStringLiteral("id"), id},
                         {QStringLiteral("geometry"), r},
                         {QStringLiteral("modelId"), id},
                         {QStringLiteral("focusTxtColor"), QColor(0, 0, 0)},
                         {QStringLiteral("focusBkgColor"), QColor(190, 210, 250)}};
        // The extra columns go in ahead of "initialized", which stays the last property; the list
        // keeps that order.
        properties << columns << qMakePair(QStringLiteral("initialized"), QVariant(true));
        return item(className, properties);
    };
    // The view's rows are 725 wide; its status column takes the longest
    // status, "(CameAcknowledged)Went" (some 176 pixels in the view's font).
    screen.objects << view("AlarmView", 20, QRectF(20, 110, 760, 356),
                           {{QStringLiteral("columnWidths"), intList({200, 75, 70, 80, 95, 190, 55, 50})}})
                   << view("AlarmWindow", 21, QRectF(200, 200, 560, 240));
    screen.objects << button(22, QRectF(600, 6, 180, 40));
    screen.connections << onClick(22, "ActivateScreen", QStringLiteral("2"));
    texts.insert(QStringLiteral("22_text"), QStringLiteral("History"));

    // The alarm log, newest first, and the way back.
    ProjectWriter::Screen history;
    // View 31 differs from view 20 in alarmViews by its alarmLogId of 1, which names the log
    // "Alarms".
    history.fileName = QStringLiteral("2.sr");
    history.objects << item("ScreenScene", {}) << background(30, QRectF(4, 4, 792, 472));
    history.objects << view("AlarmView", 31, QRectF(20, 20, 760, 370),
                            {{QStringLiteral("columnWidths"), intList({200, 75, 70, 80, 95, 190, 55, 50})}});
    history.objects << button(32, QRectF(20, 404, 220, 64));
    history.connections << onClick(32, "ActivateScreen", QStringLiteral("1"));
    texts.insert(QStringLiteral("32_text"), QStringLiteral("Back"));
    w.screens << screen << history;
    w.translations.insert(SceneLanguage, texts);
    return w;
}

// Two screens and a popup that show the same set point, plus a text field. slowScriptScene builds
// on it and needs tag 1 to be a register that receives values.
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
    // The same 16 as maxLength of the text field on the first screen. The start text "Batch A"
    // takes 7 of them.
    batch.length = 16;
    batch.start = QStringLiteral("Batch A");
    w.tags << batch;
    w.project.screens = {1, 2};
    // The popup has a number and a file like a screen, 3 and 3.sr, but is listed here instead of
    // in `screens`. It is opened with ActivateScreen and that number, and closed with HidePopup.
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
    // Takes no screen number, unlike the Back buttons of the other scenes, which name their
    // target.
    second.connections << onClick(24, "ActivatePreviousScreen");
    texts.insert(QStringLiteral("21_text"), QStringLiteral("Second screen"));
    texts.insert(QStringLiteral("22_text"), QStringLiteral("Set point"));
    texts.insert(QStringLiteral("24_text"), QStringLiteral("Back"));

    // A modeless popup window of 400 x 200 with a title bar.
    ProjectWriter::Screen popup;
    popup.fileName = QStringLiteral("3.sr");
    popup.objects << item("ScreenScene", {{QStringLiteral("sceneRect"), QRectF(0, 0, 400, 200)},
                                          {QStringLiteral("isModal"), false}});
    // Placed in the popup's own area of 400 x 200, not on the screen: the background leaves 2
    // pixels on each side, and the button is centred, as (400 - 160) / 2 = 120.
    popup.objects << background(30, QRectF(2, 2, 396, 196)) << label(31, QRectF(20, 20, 160, 48))
                  << numberField(32, QRectF(190, 20, 180, 48), 1, 2) << button(33, QRectF(120, 120, 160, 56));
    popup.connections << onClick(33, "HidePopup", QStringLiteral("3"));
    // The title is keyed by the number of the popup, not by an object. It does not clash with
    // "3_text" of the label on the first screen because the endings differ.
    texts.insert(QStringLiteral("3_title"), QStringLiteral("Pump details"));
    texts.insert(QStringLiteral("31_text"), QStringLiteral("Set point"));
    texts.insert(QStringLiteral("33_text"), QStringLiteral("Close"));

    w.screens << first << second << popup;
    w.translations.insert(SceneLanguage, texts);
    return w;
}

// The touch scene with a script that keeps the runtime busy. The interval is due every 100 ms but
// takes 4900 ms a time, so the next call is already waiting when one ends. The 20000 timeouts of
// about 1 ms each add some 20 seconds of work in small pieces.
ProjectWriter slowScriptScene(const QString &host, int port)
{
    ProjectWriter w = touchScene(host, port);
    // Slow but under the bound of a run, due again at once, and a flood
    // of timers besides: started by the first value of register 0.
    w.resources.insert(QStringLiteral("images/UserScripts_Slow.js"),
                       "function Slow() {\n"
                       "    HmiRuntime.setInterval(function() {\n"
                       "        var t = Date.now(); while (Date.now() - t < 4900) {}\n"
                       "    }, 100);\n"
                       "    for (var i = 0; i < 20000; ++i) HmiRuntime.setTimeout(function() {\n"
                       "        var t = Date.now(); while (Date.now() - t < 1) {}\n"
                       "    }, 0);\n"
                       "}\n");
    // Tag 1 is the set point register here. As with Count, the name after "script_" has to match
    // the function and the file.
    w.project.bindings << ProjectWriter::Binding{-2, 1, QStringLiteral("update(QVariant,int)"),
                                                 QStringLiteral("script_Slow"), QString()};
    return w;
}

// Here `port` is the number of a serial line, not a network port.
ProjectWriter serialDemoScene(int port)
{
    ProjectWriter w = demoScene(QString(), 0);
    // Replaces the connection as a whole but keeps its id 1, by which the tags find it. The serial
    // number takes the place that is 0 in network connections, while host and network port are
    // left empty. That is why demoScene can be called with an empty host and port 0.
    w.connections.first() = ProjectWriter::Connection{1, QStringLiteral("slave"), 1, QStringLiteral("Modicon MODBUS"), port,
                                                      QString(), 0};
    return w;
}

namespace {
// The demo scene's registers 0 and 1 as the S7 words VW 0 and VW 2.
ProjectWriter s7DemoScene(const ProjectWriter::Connection &connection)
{
    // The host and port passed here do not matter, as the next line replaces the only connection.
    // The new one must have the id 1 as well, since the register tags refer to it.
    ProjectWriter w = demoScene(QString(), 0);
    w.connections.first() = connection;
    for (ProjectWriter::Tag &t : w.tags) {
        // S7 variable memory is addressed in bytes and a word takes two of them, so the second
        // register becomes VW 2 and not VW 1. The counter tag matches neither address and is left
        // alone.
        if (t.address == QLatin1String("4x40001"))
            t.address = QStringLiteral("VW 0");
        else if (t.address == QLatin1String("4x40002"))
            t.address = QStringLiteral("VW 2");
    }
    return w;
}
} // namespace

// Reaches the PLC over the network, so host and port go in the last two places of the connection.
ProjectWriter gatewayDemoScene(const QString &host, int port)
{
    return s7DemoScene({1, QStringLiteral("gateway"), 2, QStringLiteral("DUNMARSH Gateway"), 0, host, port});
}

// Reaches the PLC over a serial line: the port number goes in the fifth place, and there is no
// host.
ProjectWriter s7LineDemoScene(int port)
{
    return s7DemoScene({1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), port, QString(), 0});
}

bool writeDemoScene(const QString &dir, const QString &host, int port, QString *error)
{
    return demoScene(host, port).write(dir, error);
}

// Fills the recipe and user tables of a written scene with `rows` more rows each, to make a large
// database. All inserts share one transaction, so either all tables grow or none does. With rows
// of 0 or less nothing is added.
bool growRecipeTables(const QString &dbFile, int rows, QString *error)
{
    // A connection name of its own keeps this apart from the program's default database
    // connection. The inner braces end the life of `db` and `q` before removeDatabase is called;
    // Qt warns about a connection that is still in use at that point.
    const QString name = QStringLiteral("grow-recipe-tables");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        ok = db.open();
        QSqlQuery q(db);
        // Does nothing once a step has failed, so the later statements are skipped and `error`
        // keeps the message of the first failure. A text the caller already put there is kept as
        // well.
        const auto run = [&](const QString &sql) {
            if (ok && !q.exec(sql)) {
                ok = false;
                if (error && error->isEmpty())
                    *error = sql + QStringLiteral(": ") + q.lastError().text();
            }
        };
        if (ok) {
            // Has to come before the transaction, as SQLite does not let this setting change
            // inside one. It saves the waits for the disk, at the price that a power cut could
            // damage the file, which can simply be made again.
            run(QStringLiteral("PRAGMA synchronous = OFF"));
            ok = ok && db.transaction();
        }
        // Numbers past the scene's own, which stay as they are: one
        // statement a table over the numbers 1000 .. 1000 + rows - 1, so a
        // million rows take seconds rather than a statement each.
        const QString numbers = QStringLiteral("with recursive n(id) as (select 1000 union all select id + 1 from n "
                                               "where id < %1) ")
                                    .arg(qint64(1000) + rows - 1);
        // Needed because the recursive query gives its first row whatever the limit is: with rows
        // = 0 the limit would be 999 and the row 1000 would still be inserted. With rows = 3 the
        // limit is 1002, which gives 1000, 1001 and 1002.
        if (rows > 0) {
            // None of these inserts names its columns, so each has to give a value for all columns
            // of its table, in table order. A column added to a table means another value here.
            run(numbers + QStringLiteral("insert into RecipeList select id, 'Recipe ' || id, '', '', 0, '1.0', 0, '' "
                                         "from n"));
            run(numbers + QStringLiteral("insert into Elements select id, 1, 'Part', '0', 0, 0, 0, 1, '' from n"));
            // The last four values stand for the four elements that recipeScene defines.
            run(numbers + QStringLiteral("insert into DataRecords1 select 'DATA_' || id, 'Batch ' || id, id, '', "
                                         "'1', '2', '3', '4' from n"));
            run(numbers + QStringLiteral("insert into groups select id, 1, 'Shift ' || id from n"));
            run(numbers + QStringLiteral("insert into authorizations select id, id from n"));
            run(numbers + QStringLiteral("insert into users select id, 'user' || id, 'pass', 2, 5 from n"));
        }
        // A commit that fails also makes the result false. After an earlier failure the rollback
        // takes back the inserts that had worked.
        if (ok)
            ok = db.commit();
        else
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
