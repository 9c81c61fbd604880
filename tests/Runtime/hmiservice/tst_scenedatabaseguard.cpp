// A scene's runtime.db of generated schemas, each table the runtime reads
// a table, a view over rows kept elsewhere, a view that never ends or
// missing, some tables with triggers: on a guarded connection every read
// gives what a model of the file's own tables says, a change runs no
// trigger, and nothing runs long.
#include "SceneDatabaseGuard.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

enum class Shape { Table, View, EndlessView, Missing };

struct Model
{
    Shape shape = Shape::Missing;
    int rows = 0;
    QString trigger; // the change a trigger of the table runs on
};

const char *const Names[] = {"authorizations", "groups", "users", "RecipeList"};
const QString Endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS id FROM c");

// Stops a statement of the test's own after a few seconds: without the
// guard a view that never ends would hold the test.
int stopLate(void *clock)
{
    return static_cast<QElapsedTimer *>(clock)->elapsed() > 5000 ? 1 : 0;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    return *static_cast<sqlite3 *const *>(h.constData());
}

} // namespace

class TestSceneDatabaseGuard : public QObject
{
    Q_OBJECT

private slots:
    void readsGiveTheTablesRows();
    void unopenedConnection();
};

void TestSceneDatabaseGuard::readsGiveTheTablesRows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QRandomGenerator random(70);
    int views = 0, endless = 0, triggers = 0;
    for (int round = 0; round < 120; ++round) {
        const QString path = dir.filePath(QStringLiteral("runtime%1.db").arg(round));
        QMap<QString, Model> model;
        {
            // The file as a scene might bring it, written without the guard.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // A fixture: no sync per statement.
            q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE spill (x)")));
            QVERIFY(q.exec(QStringLiteral("CREATE VIEW forever AS ") + Endless));
            for (const char *n : Names) {
                const QString name = QLatin1String(n);
                Model m;
                m.shape = Shape(random.bounded(4));
                m.rows = int(random.bounded(13));
                const QString rowsOf = m.shape == Shape::View ? QStringLiteral("kept_") + name : name;
                if (m.shape == Shape::Table || m.shape == Shape::View) {
                    QVERIFY(q.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER, v TEXT)").arg(rowsOf)));
                    for (int r = 0; r < m.rows; ++r)
                        QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 VALUES (%2, 'v')").arg(rowsOf).arg(r)));
                }
                if (m.shape == Shape::View) {
                    QVERIFY(q.exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2").arg(name, rowsOf)));
                    ++views;
                } else if (m.shape == Shape::EndlessView) {
                    QVERIFY(q.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(name, Endless)));
                    ++endless;
                } else if (m.shape == Shape::Table && random.bounded(2)) {
                    m.trigger = random.bounded(2) ? QStringLiteral("UPDATE") : QStringLiteral("INSERT");
                    ++triggers;
                    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER t_%1 AFTER %2 ON %1 BEGIN INSERT INTO spill SELECT id FROM forever; END")
                                       .arg(name, m.trigger)));
                }
                model.insert(name, m);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scene"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(SceneDatabaseGuard::install(db));
            QElapsedTimer clock;
            clock.start();
            sqlite3_progress_handler(handleOf(db), 10000, stopLate, &clock);
            for (auto it = model.cbegin(); it != model.cend(); ++it) {
                const Model &m = it.value();
                clock.restart();
                QSqlQuery q(db);
                const bool read = q.exec(QStringLiteral("select id, v from ") + it.key());
                int rows = 0;
                while (read && q.next())
                    ++rows;
                QVERIFY2(clock.elapsed() < 5000, qPrintable(it.key()));
                // Only a table is read, and it gives its own rows.
                QCOMPARE(read, m.shape == Shape::Table);
                QCOMPARE(rows, m.shape == Shape::Table ? m.rows : 0);
                if (m.shape != Shape::Table)
                    continue;
                // A change that would run a trigger is not made at all.
                QSqlQuery change(db);
                QCOMPARE(change.exec(QStringLiteral("INSERT INTO %1 VALUES (100, 'new')").arg(it.key())),
                         m.trigger != QLatin1String("INSERT"));
                QCOMPARE(change.exec(QStringLiteral("UPDATE %1 SET v = 'w'").arg(it.key())), m.trigger != QLatin1String("UPDATE"));
                QVERIFY(change.exec(QStringLiteral("DELETE FROM %1 WHERE id = 100").arg(it.key())));
                QVERIFY(clock.elapsed() < 5000);
            }
            QSqlQuery spill(db);
            QVERIFY(spill.exec(QStringLiteral("select count(*) from spill")));
            QVERIFY(spill.next());
            QCOMPARE(spill.value(0).toInt(), 0);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("scene"));
    }
    // The generated schemas held each shape.
    QVERIFY(views > 10 && endless > 10 && triggers > 10);
}

void TestSceneDatabaseGuard::unopenedConnection()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
    QVERIFY(!SceneDatabaseGuard::install(db));
}

QTEST_GUILESS_MAIN(TestSceneDatabaseGuard)
#include "tst_scenedatabaseguard.moc"
