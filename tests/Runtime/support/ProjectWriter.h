#pragma once

#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writes the project data files an outside editor would compile into
// "runtime.rcc", packs them into it and makes "runtime.db". Test use only.
class ProjectWriter
{
public:
    struct Tag
    {
        qint32 id = 0;
        QString name;
        qint32 connection = 0;
        qint8 dataType = 0;
        qint32 length = 0;
        qint32 count = 1;
        QString address;
        qint64 cycle = 1000;
        QString start = QStringLiteral("0");
        qint32 logNumber = 0;
        qint8 logMode = 0;
        qint64 logPeriod = 0;
    };
    struct Limit
    {
        qint32 tagId = 0;
        qint8 kinds[4] = {0, 0, 0, 0};
        double values[4] = {0, 0, 0, 0};
    };
    struct Scaling
    {
        qint32 tagId = 0;
        double plcHigh = 0, plcLow = 0, hmiHigh = 0, hmiLow = 0;
    };
    struct Port
    {
        qint32 portNumber = 0;
        QString name;
        qint32 valueA = 0, baud = 9600, valueC = 0, parity = 0, dataBits = 8, stopBits = 1, valueG = 0, valueH = 0;
    };
    struct Connection
    {
        qint32 number = 1;
        QString name;
        qint32 station = 1;
        QString driver;
        qint32 port = 0;
        QString address;
        qint32 netPort = 0;
    };
    struct Area
    {
        qint32 key = 0;
        qint32 connection = 1;
        QString address;
        qint32 length = 0;
        qint64 cycle = 1000;
        bool optional = false;
        bool enabled = true;
    };

    // One record of ":/trends.dat".
    struct TrendRecord
    {
        qint32 kind = 2;
        qint32 keyHigh = 0;
        qint32 keyLow = 0;
        qint32 style = 3;
        double yMin = 0.0;
        double yMax = 100.0;
        qint32 lineType = 0;
        qint32 lineWidth = 100;
        qint32 pointCount = 100;
        QString color = QStringLiteral("white");
        qint32 unused = 0;
        QString texts[3];
        qint32 sources[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    };

    QList<Tag> tags;
    QList<Limit> limits;
    QList<Scaling> scalings;
    Port port0;
    Port port1;
    QList<Port> furtherPorts; // written in list order after the header's records
    QString header = QStringLiteral("ANDROID HMI PROJECT V1.0");
    static constexpr qint32 CountOfConnections = -2147483647 - 1;
    qint32 connectionCount = CountOfConnections; // the count the file states
    QList<Connection> connections;
    QList<Area> areas;
    QList<AnalogAlarm> analogAlarms;
    QList<DiscreteAlarm> discreteAlarms;
    bool withConnections = true;
    bool withTags = true;
    bool withLog = false;
    // Further resources by their path under ":/", such as "images/a.png".
    QMap<QString, QByteArray> resources;

    // The project index ":/0.sr" and the screen files.
    using Pairs = QList<QPair<QString, QVariant>>;
    struct Binding
    {
        qint32 kind = 0; // -1 job, -2 tag, -3 analog alarm, -4 discrete alarm, 0 soft key
        qint32 id = 0;
        QString signal;
        QString function;
        QString argument;
    };
    struct ProjectIndex
    {
        QByteArray header = "HMI PROJECT";
        QList<qint32> screens;
        QList<qint32> popups;
        QMap<QString, QFont> languageFonts;
        QList<qint32> jobs;
        bool tagIdsFromTags = true; // else `tagIds`
        QList<qint32> tagIds;
        QList<qint32> analogAlarms;
        QList<qint32> discreteAlarms;
        QList<qint32> alwaysRead;
        QHash<qint32, QList<qint32>> screenTags;
        // Each soft key starts with a "className" pair.
        Pairs softKeys;
        QList<Binding> bindings;
        QByteArray alarmClasses;
        QByteArray alarmViews;
        // Written per tag as its bit numbers, decimal, separated by ",".
        QMultiHash<qint32, qint32> screenBits;
    };
    struct ScreenObject
    {
        QString className;
        Pairs properties;
    };
    struct ScreenConnection
    {
        qint32 senderId = -1;
        QString signal;
        QString slot;
        QString argument;
    };
    struct Screen
    {
        QString fileName; // "3.sr"
        QList<ScreenObject> objects;
        QList<ScreenConnection> connections;
        bool withConnections = true;
    };

    bool withProjectIndex = false;
    ProjectIndex project;
    QList<Screen> screens;
    // runtime.ini of the scene folder; written when set.
    int releaseVersion = 0;
    QSize screenResolution;
    int deviceType = -1;
    // runtime.ini "i18n": the language the runtime starts in.
    QString language;
    // Screen texts per language: ":/images/<language>.qm" made by lrelease,
    // context "ScreenScene", source -> translation.
    QMap<QString, QMap<QString, QString>> translations;
    // ":/textgraph.dat", written when not empty.
    QByteArray textGraph;

    QByteArray projectIndexDat() const;
    QByteArray screenDat(const Screen &screen) const;
    // Screens `numbers` holding nothing but their scene, in the project's
    // screen list.
    void addEmptyScreens(const QList<qint32> &numbers);
    QByteArray variableDat() const;
    QByteArray connectDat() const;
    QByteArray alarmDat() const;
    // ":/trends.dat" is written when `trends` is not empty.
    QList<TrendRecord> trends;
    static QByteArray trendsDat(const QList<TrendRecord> &records);

    // Recipe and operator tables of "runtime.db", written when not empty.
    struct Recipe
    {
        qint32 id = 1;
        QString name;
        qint32 syncFlags = 0; // SynchronizeOffline
        qint32 syncConnection = 0;
        QString info;
        QString storage;
        QString path;
        QString version;
    };
    struct RecipeElement
    {
        qint32 recipe = 1;
        qint32 id = 1;
        QString name;
        QString defaultValue = QStringLiteral("0");
        qint32 decimals = 0;
        qint32 tag = 0;
        qint32 tagType = 4;
        qint32 arrayCount = 1;
        QString info;
    };
    struct DataRecord
    {
        qint32 recipe = 1;
        qint32 id = 1;
        QString name;
        QStringList values; // one per value column, in element order
    };
    struct Group
    {
        qint32 id = 1;
        quint32 rights = 0;
        QString name;
    };
    struct User
    {
        qint32 id = 1;
        QString name;
        QString password;
        qint32 group = 1;
        qint32 logoffTime = 0;
    };
    QList<Recipe> recipes;
    QList<RecipeElement> recipeElements;
    QList<DataRecord> dataRecords;
    // Recipes that get a data-record table although they have no records.
    QList<qint32> emptyRecordTables;
    QList<QPair<qint32, qint32>> authorizations; // id -> bit number
    QList<Group> groups;
    QList<User> users;
    bool writeRecipeTables(const QString &dbFile, QString *error = nullptr) const;

    // Writes the files into `dir` and packs "runtime.rcc" there.
    bool write(const QString &dir, QString *error = nullptr) const;
    // Mounts or unmounts a packed project at ":/".
    static bool mount(const QString &dir);
    static void unmount(const QString &dir);
};
