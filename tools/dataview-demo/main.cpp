// A data-log view carried by the screen's proxy item, reading a project
// folder whose history file holds two data logs in the logging thread's
// layout: "Boiler" with 250 rows and an empty "Line 2".
#include "DataView.h"
#include "GraphicsProxyWidget.h"
#include "TagServiceState.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtDebug>

namespace {
// Builds the history database at path and returns false when it cannot be opened or a statement
// fails. The && chains skip the remaining table and index statements after a failure.
bool writeLogs(const QString &path, int rows)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo-writer"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE logfileinfo1 (Id INTEGER PRIMARY KEY, RecordName TEXT, "
                                       "LineCount INTEGER, MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER)"));
            // Ids 1 and 2 name the tables datalog_1 and datalog_2 and must match the Ids put into
            // logfileinfo1 below.
            for (int id : {1, 2})
                ok = ok
                    && q.exec(QStringLiteral("CREATE TABLE datalog_%1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, "
                                             "TagName TEXT, Value TEXT, Validity INTEGER, DateTime TEXT, ValId INTEGER)")
                                  .arg(id))
                    && q.exec(QStringLiteral("CREATE INDEX datalog_%1_DateTime ON datalog_%1 (DateTime)").arg(id));
            // arg() replaces both %1 marks, so 250 rows give LineCount 250 and CurrPos 250.
            ok = ok && q.exec(QStringLiteral("INSERT INTO logfileinfo1 VALUES (1, 'Boiler', %1, 1000, %1, 0), "
                                             "(2, 'Line 2', 0, 500, 0, 0)")
                                  .arg(rows));
            // One transaction around the inserts spares SQLite a commit to disk for each row.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO datalog_1 (TagName, Value, Validity, DateTime, ValId) VALUES (?, ?, 1, ?, ?)"));
            // Rows come in pairs 5 seconds apart. With 250 rows the first of 125 pairs lies 625
            // seconds back and the last one 5 seconds back.
            const QDateTime first = QDateTime::currentDateTime().addSecs(-5 * rows / 2);
            for (int i = 0; i < rows && ok; ++i) {
                const bool temperature = i % 2 == 0;
                q.addBindValue(temperature ? QStringLiteral("Temperature") : QStringLiteral("Pressure"));
                q.addBindValue(temperature ? QString::number(82.0 + (i % 17) * 0.4, 'f', 1)
                                           : QString::number(3.1 + (i % 9) * 0.05, 'f', 2));
                // The integer division gives both rows of a pair the same time: i = 6 and i = 7
                // are both 15 seconds after the first. Text in this format sorts in time order.
                q.addBindValue(first.addSecs(5 * (i / 2)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                q.addBindValue(temperature ? 1 : 2);
                ok = q.exec();
            }
            db.commit();
            if (!ok)
                qWarning().noquote() << "dataview-demo:" << q.lastError().text();
        }
    }
    // Qt wants no database or query object left on a connection when it is removed, hence the
    // inner block that ends their lives first.
    QSqlDatabase::removeDatabase(QStringLiteral("demo-writer"));
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir project;
    // SQLite creates the file but not its folder.
    QDir().mkpath(project.path() + QStringLiteral("/Logs"));
    if (!writeLogs(project.path() + QStringLiteral("/Logs/historicaldata.db"), 250))
        return 1;
    tagState().projectDir = project.path();

    QGraphicsScene scene(0, 0, 800, 480);
    scene.setBackgroundBrush(QColor(214, 222, 232));
    QGraphicsView view(&scene);
    view.setWindowTitle(QStringLiteral("Data-log view"));
    view.setFrameShape(QFrame::NoFrame);
    view.setFixedSize(800, 480);
    auto *holder = new GraphicsProxyWidget;
    // The scene takes ownership of the item, so holder is not deleted here.
    scene.addItem(holder);
    auto *log = new DataView;
    holder->setWidget(log);
    holder->setGeometry(QRectF(20, 20, 760, 440));
    // At 100 rows a page the 250 rows make two full pages and one of 50.
    log->setRowsPerPage(100);
    log->setDatalogId(1);
    log->setDisplay(true);
    view.show();
    return app.exec();
}
