#include "DatabaseDamages.h"

#include "SceneFiles.h"
#include "SceneLog.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Rows without end, and a billion of them.
const QString Endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
const QString Billion = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000000000) ");

} // namespace

bool DatabaseDamages::apply(const QString &path, const QStringList &statements, QString *why)
{
    const QString name = QStringLiteral("scene-damage-database");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements) {
            if (ok && !q.exec(s)) {
                ok = false;
                *why = s + QStringLiteral(": ") + q.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QList<DamageCase> DatabaseDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const auto add = [&](const QString &file, const QString &damage, const QStringList &statements, bool log) {
        DamageCase c = DamageCase::named(scene.name, name(), file, damage);
        c.watchOutside = log;
        c.prepare = [file, statements, log](const DamageCase::Place &p, QString *why) {
            if (log && (!SceneLog::add(p.scene, why) || !QDir().mkpath(p.scene + QStringLiteral("/Logs"))))
                return false;
            return apply(p.scene + QLatin1Char('/') + file, statements, why);
        };
        out << c;
    };
    const QString db = QStringLiteral("runtime.db");
    // The runtime's own reads: rights, groups, users, then the recipes.
    const QList<QPair<QString, QString>> tables = {
        {QStringLiteral("authorizations"), QStringLiteral("x AS id, x AS number")},
        {QStringLiteral("groups"), QStringLiteral("x AS id, x AS authorizationsvalue, 'g' AS displayname")},
        {QStringLiteral("users"), QStringLiteral("x AS id, 'u' || x AS name, 'p' AS password, 1 AS groupnumber, 0 AS logofftime")},
        {QStringLiteral("RecipeList"),
         QStringLiteral("x AS Id, 'r' AS DisplayName, 'Flash' AS StorageLocation, '/r' AS Path, 0 AS SynchronizeOffline, "
                        "'1' AS Version, 0 AS SynchronizeConnection, '' AS InfomationText")},
    };
    for (const auto &t : tables) {
        for (const auto &rows : {qMakePair(QStringLiteral("never ends"), Endless), qMakePair(QStringLiteral("gives a billion rows"), Billion)}) {
            add(db, QStringLiteral("the table %1 a view that %2").arg(t.first, rows.first),
                {QStringLiteral("DROP TABLE IF EXISTS %1").arg(t.first),
                 QStringLiteral("CREATE VIEW %1 AS %2SELECT %3 FROM c").arg(t.first, rows.second, t.second)},
                false);
        }
    }
    add(db, QStringLiteral("a user of a name a million characters long"),
        {QStringLiteral("INSERT INTO users VALUES (77, printf('%.*c', 1000000, 'n'), 'p', 1, 0)")}, false);
    add(db, QStringLiteral("a trigger that writes without end on every change of users"),
        {QStringLiteral("CREATE TABLE spill (x)"), QStringLiteral("CREATE VIEW forever AS %1SELECT x FROM c").arg(Endless),
         QStringLiteral("CREATE TRIGGER grow AFTER UPDATE ON users BEGIN INSERT INTO spill SELECT x FROM forever; END"),
         QStringLiteral("CREATE TRIGGER grow2 AFTER INSERT ON users BEGIN INSERT INTO spill SELECT x FROM forever; END")},
        false);
    // A log file brought with the scene: the runtime reads its file tables.
    const QString log = QStringLiteral("Logs/historicaldata.db");
    for (const char *table : {"LogFileInfo1", "LogFileInfo2"}) {
        add(log, QStringLiteral("the table %1 a view that never ends").arg(QLatin1String(table)),
            {QStringLiteral("CREATE VIEW %1 AS %2SELECT x AS Id, 'Values' AS RecordName, x AS LineCount, 10 AS MaxCount, "
                            "0 AS CurrPos FROM c").arg(QLatin1String(table), Endless)},
            true);
    }
    // The log tables the alarm and data-log views page through.
    const QList<QPair<QString, QString>> logTables = {
        {QStringLiteral("alarmlog_1"),
         QStringLiteral("'t' AS Text, 1 AS Name, x AS Number, '12:00:00' AS Time, '2026-06-01' AS Date, 1 AS Status, "
                        "0 AS GR, '' AS ConnectName, 7 AS MSG_PROC, x AS RowCount")},
        {QStringLiteral("datalog_1"),
         QStringLiteral("x AS RowCount, 'v' AS TagName, x AS Value, '2026-06-01 ' || time(x, 'unixepoch') AS DateTime, "
                        "1 AS Validity, 1 AS ValId")},
    };
    for (const auto &t : logTables) {
        add(log, QStringLiteral("the table %1 a view that never ends").arg(t.first),
            {QStringLiteral("CREATE VIEW %1 AS %2SELECT %3 FROM c").arg(t.first, Endless, t.second)}, true);
    }
    add(log, QStringLiteral("a trigger that writes without end on every row logged"),
        {QStringLiteral("CREATE TABLE spill (x)"), QStringLiteral("CREATE VIEW forever AS %1SELECT x FROM c").arg(Endless),
         QStringLiteral("CREATE TABLE LogFileInfo1 (Id INTEGER PRIMARY KEY, RecordName TEXT, "
                        "LineCount INTEGER, MaxCount INTEGER, CurrPos INTEGER)"),
         QStringLiteral("CREATE TRIGGER grow AFTER INSERT ON LogFileInfo1 BEGIN INSERT INTO spill SELECT x FROM forever; END"),
         QStringLiteral("CREATE TRIGGER grow2 AFTER UPDATE ON LogFileInfo1 BEGIN INSERT INTO spill SELECT x FROM forever; END")},
        true);
    return out;
}
