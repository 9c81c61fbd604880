/*
 * Writes a complete runtime project from the lists a test filled in: binary .dat and .sr files,
 * compiled translations, settings and an SQLite database. Each *Dat() method only builds bytes;
 * write() puts them on disk under "data", collects their names in one list and packs the files on
 * that list into runtime.rcc. The settings and the database stay outside the package, next to it.
 * mount() and unmount() then register and release the package, so write() has to succeed first.
 * Field order and stream version are the format: nothing in the bytes names a field, so a swapped
 * pair shifts whatever follows.
 */
#include "ProjectWriter.h"
#include "ResourcePacker.h"

#include <QDataStream>
#include <QStringList>

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QResource>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#ifndef ORVO_LRELEASE_EXECUTABLE
#define ORVO_LRELEASE_EXECUTABLE "lrelease"
#endif

namespace {

// Sets the two things that decide how values are laid out, then returns the same stream. It must
// run before the first value is written.
QDataStream &prepared(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_5_12);
    s.setByteOrder(QDataStream::BigEndian);
    return s;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure too. The parent folder must exist, as QFile does not
    // create it.
    return f.write(data) == data.size();
}

// Serves the ports whose values lie side by side. port0 has the same eight values, but
// connectDat() writes them with other fields in between, so it cannot use this.
void writePortValues(QDataStream &s, const ProjectWriter::Port &p)
{
    s << p.valueA << p.baud << p.valueC << p.parity << p.dataBits << p.stopBits << p.valueG << p.valueH;
}

} // namespace

QByteArray ProjectWriter::variableDat() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    prepared(s);
    // Each of the three sections starts with its count, also when it is empty: with no tags,
    // limits or scalings the result is three zero counts, 12 bytes.
    s << qint32(tags.size());
    for (const Tag &t : tags) {
        s << t.id << t.name << t.connection << t.dataType << t.length << t.count << t.address << t.cycle
          << qint8(0) << t.start << t.logNumber << t.logMode << t.logPeriod;
    }
    s << qint32(limits.size());
    for (const Limit &l : limits) {
        s << l.tagId;
        // The kinds come first as a group, then the values. Neither group has a length in front,
        // so a reader must know the sizes.
        for (qint8 k : l.kinds)
            s << k;
        for (double v : l.values)
            s << v;
    }
    s << qint32(scalings.size());
    for (const Scaling &c : scalings)
        s << c.tagId << c.plcHigh << c.plcLow << c.hmiHigh << c.hmiLow;
    return out;
}

QByteArray ProjectWriter::connectDat() const
{
    QByteArray areaList, optionalList, block;
    {
        QDataStream a(&areaList, QIODevice::WriteOnly);
        QDataStream o(&optionalList, QIODevice::WriteOnly);
        prepared(a);
        prepared(o);
        for (const Area &r : areas) {
            // An optional area goes to the second list and carries one more field, enabled,
            // between connection and address. Mixing the two record shapes in one list would make
            // it unreadable.
            if (r.optional)
                o << r.key << r.connection << r.enabled << r.address << r.length << qint8(0) << r.cycle;
            else
                a << r.key << r.connection << r.address << r.length << qint8(0) << r.cycle;
        }
    }
    {
        QHash<qint32, QString> names;
        QHash<qint32, qint32> stations;
        QMap<qint32, QString> drivers;
        QMap<qint32, qint32> ports;
        QHash<qint32, QString> addresses;
        QHash<qint32, qint32> netPorts;
        // The block stores connections as one table per property, keyed by connection number. Two
        // connections with the same number share one key, and the later name, station, driver and
        // port replace the earlier ones.
        for (const Connection &c : connections) {
            names.insert(c.number, c.name);
            stations.insert(c.number, c.station);
            drivers.insert(c.number, c.driver);
            ports.insert(c.number, c.port);
            // A connection without an address gets no entry in either table, so addresses and
            // netPorts have the same keys.
            if (!c.address.isEmpty()) {
                addresses.insert(c.number, c.address);
                netPorts.insert(c.number, c.netPort);
            }
        }
        QDataStream b(&block, QIODevice::WriteOnly);
        prepared(b);
        // CountOfConnections stands for the real size of the list. Another value is written as it
        // is, which lets a test store a count that disagrees with the tables.
        b << port0.name << port0.valueA << port0.baud << port0.valueC
          << (connectionCount == CountOfConnections ? qint32(connections.size()) : connectionCount) << names << stations << header
          << port0.parity << port0.dataBits << port0.stopBits << port0.valueG << port0.valueH << drivers << ports;
        b << port1.name;
        writePortValues(b, port1);
        b << addresses << netPorts;
        // Further ports follow without a count up to the end of the block, each led by its port
        // number.
        for (const Port &p : furtherPorts) {
            b << p.portNumber << p.name;
            writePortValues(b, p);
        }
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    prepared(s);
    // Each part is wrapped in a QVariant, which stores the length of the byte array, so a part
    // without records can still be told from the next one.
    s << QVariant(areaList) << QVariant(optionalList) << QVariant(block);
    return out;
}

QByteArray ProjectWriter::alarmDat() const
{
    QByteArray analog, discrete;
    {
        QDataStream a(&analog, QIODevice::WriteOnly);
        prepared(a);
        // Records are written back to back without a count; the end of the byte array ends the
        // list. The same holds for the discrete alarms below.
        for (const AnalogAlarm &r : analogAlarms) {
            a << r.id << r.text << r.classNumber << r.tagId << r.limitKind << r.limit << r.highAlarm
              << r.hysteresisMode << r.hysteresis << r.hysteresisInPercent << r.delay << r.infoText << r.group
              << r.connectionName;
        }
        QDataStream d(&discrete, QIODevice::WriteOnly);
        prepared(d);
        for (const DiscreteAlarm &r : discreteAlarms) {
            d << r.id << r.text << r.classNumber << r.tagId << r.bit << r.infoText << r.group << r.value1 << r.flag
              << r.value2 << r.ackBit << r.connectionName;
        }
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    prepared(s);
    s << QVariant(analog) << QVariant(discrete);
    return out;
}

QByteArray ProjectWriter::projectIndexDat() const
{
    // Releases up to 401 have a shorter index without header, popups and languageFonts. A
    // releaseVersion of 0 also falls under this.
    const bool older = releaseVersion <= 401;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // The outer stream uses the Qt 4.5 layout, while keys and bindings are built in streams of
    // their own with 5.12. Wrapped as byte arrays, they pass through the outer stream unchanged.
    s.setVersion(QDataStream::Qt_4_5);
    const ProjectIndex &p = project;
    if (!older)
        s << p.header;
    s << p.screens;
    if (!older)
        s << p.popups << p.languageFonts;
    QList<qint32> tagIds = p.tagIds;
    // With this switch the ids come from the tags list, in its order, and the ids set in the
    // project index are ignored.
    if (p.tagIdsFromTags) {
        tagIds.clear();
        for (const Tag &t : tags)
            tagIds << t.id;
    }
    s << p.jobs << tagIds << p.analogAlarms << p.discreteAlarms << p.alwaysRead << p.screenTags;
    QByteArray keys;
    {
        QDataStream k(&keys, QIODevice::WriteOnly);
        k.setVersion(QDataStream::Qt_5_12);
        for (const auto &pair : p.softKeys)
            k << pair.first << pair.second;
    }
    QByteArray bindings;
    {
        QDataStream b(&bindings, QIODevice::WriteOnly);
        b.setVersion(QDataStream::Qt_5_12);
        for (const Binding &r : p.bindings)
            b << r.kind << r.id << r.signal << r.function << r.argument;
    }
    QHash<qint32, QString> texts;
    for (const qint32 tag : p.screenBits.uniqueKeys()) {
        QList<qint32> bits = p.screenBits.values(tag);
        // Sorted as numbers before they become text: bits 10 and 2 of a tag give "2,10", whereas
        // sorting the texts would give "10,2". It also makes the result independent of the order
        // of insertion.
        std::sort(bits.begin(), bits.end());
        QStringList parts;
        for (qint32 b : bits)
            parts << QString::number(b);
        texts.insert(tag, parts.join(QLatin1Char(',')));
    }
    s << QVariant(keys) << QVariant(bindings) << QVariant(p.alarmClasses) << QVariant(p.alarmViews) << texts;
    return out;
}

// Enters each number in the index and adds a matching screen with a single ScreenScene object, so
// that both agree: 3 gives the file "3.sr". Number 0 is taken, because write() stores the index
// itself as "0.sr".
void ProjectWriter::addEmptyScreens(const QList<qint32> &numbers)
{
    for (qint32 n : numbers) {
        project.screens << n;
        Screen s;
        s.fileName = QString::number(n) + QStringLiteral(".sr");
        s.objects << ScreenObject{QStringLiteral("ScreenScene"), {}};
        screens << s;
    }
}

QByteArray ProjectWriter::screenDat(const Screen &screen) const
{
    QByteArray objects;
    {
        QDataStream o(&objects, QIODevice::WriteOnly);
        o.setVersion(QDataStream::Qt_5_2);
        const auto pair = [&o, this](const QString &name, const QVariant &value) {
            o << name;
            // The name is written in the 5.2 layout, and a few values then switch to an older one.
            // For release 401 a "font" value uses Qt 3.3, for 402 it uses Qt 4.5; "transform" uses
            // 4.5 in both.
            if (name == QLatin1String("pen") || name == QLatin1String("font") || name.contains(QLatin1String("Fonts")))
                o.setVersion(releaseVersion <= 401 ? QDataStream::Qt_3_3 : QDataStream::Qt_4_5);
            else if (name == QLatin1String("transform"))
                o.setVersion(QDataStream::Qt_4_5);
            o << value;
            // Back to 5.2 before the next name; otherwise an older layout would leak into the
            // properties that follow.
            o.setVersion(QDataStream::Qt_5_2);
        };
        for (const ScreenObject &object : screen.objects) {
            // className comes first and so marks where an object starts, as neither objects nor
            // properties are counted.
            pair(QStringLiteral("className"), object.className);
            for (const auto &p : object.properties)
                pair(p.first, p.second);
        }
    }
    QByteArray connections;
    {
        QDataStream c(&connections, QIODevice::WriteOnly);
        c.setVersion(QDataStream::Qt_5_12);
        for (const ScreenConnection &r : screen.connections)
            c << r.senderId << r.signal << r.slot << r.argument;
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    prepared(s);
    s << QVariant(objects);
    // Leaving the part out differs from having no connections: with the flag set and an empty
    // list, a second, empty byte array is still written.
    if (screen.withConnections)
        s << QVariant(connections);
    return out;
}

bool ProjectWriter::write(const QString &dir, QString *error) const
{
    // Lets each step report and leave in one statement. The caller may pass no error pointer and
    // still gets false.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString data = dir + QStringLiteral("/data");
    if (!QDir().mkpath(data))
        return fail(QStringLiteral("cannot make ") + data);
    // Paths relative to the data folder. The .qrc and the package are both made from this list, so
    // a file that is written but not listed here never reaches the runtime.
    QStringList files;
    if (withTags) {
        if (!writeFile(data + QStringLiteral("/variable.dat"), variableDat()))
            return fail(QStringLiteral("variable.dat"));
        files << QStringLiteral("variable.dat");
    }
    if (withConnections) {
        if (!writeFile(data + QStringLiteral("/connect.dat"), connectDat()))
            return fail(QStringLiteral("connect.dat"));
        files << QStringLiteral("connect.dat");
    }
    // A test may bring its own (damaged) alarm file as a resource.
    if (!resources.contains(QStringLiteral("alarm.dat"))) {
        if (!writeFile(data + QStringLiteral("/alarm.dat"), alarmDat()))
            return fail(QStringLiteral("alarm.dat"));
        files << QStringLiteral("alarm.dat");
    }
    if (withLog) {
        QByteArray log;
        QDataStream s(&log, QIODevice::WriteOnly);
        prepared(s);
        // A log file with nothing but a zero count.
        s << qint32(0);
        if (!writeFile(data + QStringLiteral("/log.dat"), log))
            return fail(QStringLiteral("log.dat"));
        files << QStringLiteral("log.dat");
    }
    {
        // An empty job list is part of every project; no switch turns it off. The write result is
        // not tested here, but a missing file makes the packing loop below fail.
        QByteArray jobs;
        QDataStream s(&jobs, QIODevice::WriteOnly);
        prepared(s);
        s << qint32(0);
        writeFile(data + QStringLiteral("/jobs.dat"), jobs);
        files << QStringLiteral("jobs.dat");
    }

    // As with alarm.dat, a resource of the same name takes precedence. The check also keeps the
    // name from being listed twice, since the resources loop adds it as well.
    if (!trends.isEmpty() && !resources.contains(QStringLiteral("trends.dat"))) {
        if (!writeFile(data + QStringLiteral("/trends.dat"), trendsDat(trends)))
            return fail(QStringLiteral("trends.dat"));
        files << QStringLiteral("trends.dat");
    }
    if (withProjectIndex) {
        if (!writeFile(data + QStringLiteral("/0.sr"), projectIndexDat()))
            return fail(QStringLiteral("0.sr"));
        files << QStringLiteral("0.sr");
    }
    for (const Screen &screen : screens) {
        if (!writeFile(data + QLatin1Char('/') + screen.fileName, screenDat(screen)))
            return fail(screen.fileName);
        files << screen.fileName;
    }
    // One catalogue per entry: the key becomes the file name and the inner map holds source texts
    // with their translations. Key "de_DE" gives de_DE.ts in the project folder and
    // images/de_DE.qm in the package.
    for (auto it = translations.cbegin(); it != translations.cend(); ++it) {
        QByteArray ts = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">\n"
                        "<context>\n<name>ScreenScene</name>\n";
        for (auto m = it.value().cbegin(); m != it.value().cend(); ++m) {
            // The texts are escaped because a raw ampersand or angle bracket would break the XML.
            ts += "<message>\n<source>" + m.key().toHtmlEscaped().toUtf8() + "</source>\n<translation>"
                  + m.value().toHtmlEscaped().toUtf8() + "</translation>\n</message>\n";
        }
        ts += "</context>\n</TS>\n";
        const QString tsPath = dir + QLatin1Char('/') + it.key() + QStringLiteral(".ts");
        if (!writeFile(tsPath, ts))
            return fail(tsPath);
        // The folder must exist before the .qm is stored, whether it comes from the cache or from
        // lrelease.
        QDir().mkpath(data + QStringLiteral("/images"));
        const QString qmPath = data + QStringLiteral("/images/") + it.key() + QStringLiteral(".qm");
        // lrelease runs once per distinct catalogue.
        static QHash<QByteArray, QByteArray> qmOutputs;
        // The key is the whole source text, not the catalogue's name, so two languages with equal
        // texts share one result. Being static, the cache also serves other writers in the same
        // process.
        if (qmOutputs.contains(ts)) {
            if (!writeFile(qmPath, qmOutputs.value(ts)))
                return fail(qmPath);
        } else {
            QProcess lrelease;
            lrelease.start(QStringLiteral(ORVO_LRELEASE_EXECUTABLE),
                           {QStringLiteral("-silent"), tsPath, QStringLiteral("-qm"), qmPath});
            // Covers a tool that cannot be started, one that runs longer than 30 seconds and one
            // that ends with an error. The exit code is looked at only once the process has
            // finished.
            if (!lrelease.waitForFinished(30000) || lrelease.exitCode() != 0)
                return fail(QStringLiteral("lrelease: ") + QString::fromLocal8Bit(lrelease.readAllStandardError()));
            QFile qm(qmPath);
            if (qm.open(QIODevice::ReadOnly))
                qmOutputs.insert(ts, qm.readAll());
        }
        files << QStringLiteral("images/") + it.key() + QStringLiteral(".qm");
    }
    if (!textGraph.isEmpty()) {
        if (!writeFile(data + QStringLiteral("/textgraph.dat"), textGraph))
            return fail(QStringLiteral("textgraph.dat"));
        files << QStringLiteral("textgraph.dat");
    }
    // Without a setting no runtime.ini is written. Zero is a real device type, so "not set" is a
    // negative number there, while a release version of 0 counts as not set.
    if (releaseVersion > 0 || screenResolution.isValid() || deviceType >= 0 || !language.isEmpty()) {
        // QSettings keeps keys already in the file, so writing again into the same folder changes
        // only the values set now.
        QSettings ini(dir + QStringLiteral("/runtime.ini"), QSettings::IniFormat);
        if (releaseVersion > 0)
            ini.setValue(QStringLiteral("ReleaseVersion"), releaseVersion);
        if (screenResolution.isValid())
            ini.setValue(QStringLiteral("ScreenResolution"), screenResolution);
        if (deviceType >= 0)
            ini.setValue(QStringLiteral("HMIDeviceType"), deviceType);
        if (!language.isEmpty())
            ini.setValue(QStringLiteral("i18n"), language);
        ini.sync();
    }

    for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
        const QString path = data + QLatin1Char('/') + it.key();
        // A key may contain folders: "images/a.png" needs data/images to exist before the file is
        // written.
        QDir().mkpath(QFileInfo(path).path());
        if (!writeFile(path, it.value()))
            return fail(it.key());
        files << it.key();
    }

    QByteArray qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString &f : qAsConst(files))
        qrc += "  <file>" + f.toUtf8() + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    if (!writeFile(data + QStringLiteral("/project.qrc"), qrc))
        return fail(QStringLiteral("project.qrc"));

    // Packs what is on disk now, the .qm files lrelease made included.
    ResourcePacker packer;
    // Each file is read back from disk and added under its relative path, the same name it has in
    // the list. A listed file that cannot be opened stops the whole write.
    for (const QString &f : qAsConst(files)) {
        QFile in(data + QLatin1Char('/') + f);
        if (!in.open(QIODevice::ReadOnly))
            return fail(f);
        QString why;
        if (!packer.addFile(f, in.readAll(), &why))
            return fail(why);
    }
    QString why;
    if (!packer.write(dir + QStringLiteral("/runtime.rcc"), &why))
        return fail(why);

    {
        // A named connection of its own leaves the default database connection of the process
        // alone.
        const QString name = QStringLiteral("projectwriter");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir + QStringLiteral("/runtime.db"));
            if (!db.open())
                return fail(QStringLiteral("runtime.db"));
            QSqlQuery q(db);
            // A fixture file: no sync per statement.
            q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            // These three tables are created even when no users or groups are set, and they must
            // exist before writeRecipeTables() inserts into them.
            q.exec(QStringLiteral("create table if not exists authorizations (id integer primary key, number integer)"));
            q.exec(QStringLiteral("create table if not exists groups (id integer primary key, "
                                  "authorizationsvalue integer, displayname text)"));
            q.exec(QStringLiteral("create table if not exists users (id integer primary key, name text, "
                                  "password text, groupnumber integer, logofftime integer)"));
            db.close();
        }
        // Stands outside the inner block because db and q must be destroyed first; Qt warns about
        // a connection still in use when it is removed while they exist.
        QSqlDatabase::removeDatabase(name);
    }
    return writeRecipeTables(dir + QStringLiteral("/runtime.db"), error);
}

// Fills the database that write() has just created. The recipe tables are created without "if not
// exists", so dbFile must not contain them yet when recipes are set.
bool ProjectWriter::writeRecipeTables(const QString &dbFile, QString *error) const
{
    // Only recipes, groups and users decide whether there is work to do. Authorizations are
    // written along with them, not on their own.
    if (recipes.isEmpty() && groups.isEmpty() && users.isEmpty())
        return true;
    const QString name = QStringLiteral("projectwriter-recipes");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (!db.open())
            ok = false;
        QSqlQuery q(db);
        if (ok)
            q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // Runs one statement with its values bound in order. After the first failure ok stays
        // false and later calls do nothing, so error keeps the SQL text of the statement that
        // failed first.
        auto run = [&](const QString &sql, const QVariantList &values = {}) {
            if (!ok)
                return;
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (!q.exec()) {
                ok = false;
                if (error)
                    *error = sql;
            }
        };
        if (!recipes.isEmpty()) {
            run(QStringLiteral("create table RecipeList (Id integer, DisplayName text, StorageLocation text, Path text, "
                               "SynchronizeOffline integer, Version text, SynchronizeConnection integer, "
                               "InfomationText text)"));
            run(QStringLiteral("create table Elements (RecipeId integer, Id integer, DisplayName text, "
                               "DefaultValue text, Decimal integer, Tag integer, TagType integer, ArrayCount integer, "
                               "InformationText text)"));
            for (const Recipe &r : recipes) {
                run(QStringLiteral("insert into RecipeList values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {r.id, r.name, r.storage, r.path, r.syncFlags, r.version, r.syncConnection, r.info});
            }
            // Collects the value columns of each recipe while its elements are inserted, for the
            // record tables created further down.
            QMap<qint32, QStringList> columns;
            for (const RecipeElement &e : recipeElements) {
                run(QStringLiteral("insert into Elements values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {e.recipe, e.id, e.name, e.defaultValue, e.decimals, e.tag, e.tagType, e.arrayCount, e.info});
                // One column per array item: element 2 with arrayCount 3 gives "2a0", "2a1" and
                // "2a2". A count of 0 still gives one column. The names are quoted because they
                // start with a digit.
                for (int k = 0; k < qMax(1, e.arrayCount); ++k)
                    columns[e.recipe] << QStringLiteral("\"%1a%2\" text").arg(e.id).arg(k);
            }
            // Tables asked for without records come first, then one for each recipe that has
            // records and is not yet listed. With 4 requested and records for 4 and 7,
            // DataRecords4 and DataRecords7 are created.
            QList<qint32> tables = emptyRecordTables;
            for (const DataRecord &d : dataRecords)
                if (!tables.contains(d.recipe))
                    tables << d.recipe;
            for (qint32 recipe : qAsConst(tables)) {
                QStringList cols = {QStringLiteral("Name text"), QStringLiteral("DisplayName text"),
                                    QStringLiteral("Id integer"), QStringLiteral("Comment text")};
                // Four fixed columns, then the recipe's value columns in the order of
                // recipeElements. Records rely on this order, as their insert names no columns.
                cols << columns.value(recipe);
                run(QStringLiteral("create table DataRecords%1 (%2)").arg(recipe).arg(cols.join(QStringLiteral(", "))));
            }
            for (const DataRecord &d : dataRecords) {
                // The first four values match the fixed columns: record 5 is stored with the name
                // "DATA_5", its display name, the id 5 and no comment.
                QVariantList values = {QStringLiteral("DATA_%1").arg(d.id), d.name, d.id, QString()};
                QStringList marks = {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
                // One mark per value, so two values give six marks. A record must have as many
                // values as its recipe has value columns; SQLite rejects the insert otherwise, and
                // the method returns false.
                for (const QString &v : d.values) {
                    values << v;
                    marks << QStringLiteral("?");
                }
                run(QStringLiteral("insert into DataRecords%1 values (%2)").arg(d.recipe).arg(marks.join(QLatin1Char(','))),
                    values);
            }
        }
        for (const auto &a : authorizations)
            run(QStringLiteral("insert into authorizations values (?, ?)"), {a.first, a.second});
        for (const Group &g : groups)
            run(QStringLiteral("insert into groups values (?, ?, ?)"), {g.id, g.rights, g.name});
        for (const User &u : users)
            run(QStringLiteral("insert into users values (?, ?, ?, ?, ?)"),
                {u.id, u.name, u.password, u.group, u.logoffTime});
        db.close();
    }
    // As in write(), the connection is removed only after the handle and the query have gone out
    // of scope.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool ProjectWriter::mount(const QString &dir)
{
    // Fails when runtime.rcc is missing or not a valid package, so write() has to come first. The
    // registration is global to the process and lasts until unmount() is called with the same
    // folder.
    return QResource::registerResource(dir + QStringLiteral("/runtime.rcc"));
}

void ProjectWriter::unmount(const QString &dir)
{
    QResource::unregisterResource(dir + QStringLiteral("/runtime.rcc"));
}

QByteArray ProjectWriter::trendsDat(const QList<TrendRecord> &records)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    // Records without a count, in the default byte order of QDataStream, which is big endian as in
    // prepared(). Each has exactly three texts, followed by its sources without a length.
    for (const TrendRecord &r : records) {
        s << r.kind << r.keyHigh << r.keyLow << r.style << r.yMin << r.yMax << r.lineType << r.lineWidth
          << r.pointCount << r.color << r.unused << r.texts[0] << r.texts[1] << r.texts[2];
        for (qint32 v : r.sources)
            s << v;
    }
    return out;
}
