// A history trend view showing a queried hour of two logged tags, and a
// reflow view with two recorded oven profiles measured by both rulers.
#include "DataLogThread.h"
#include "LogChart.h"
#include "LogTrendView.h"
#include "ReflowChart.h"
#include "ReflowRealtimeTrendView.h"
#include "SceneDamage.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtDebug>

#include <cmath>

namespace {
// With the largest unit first and fixed widths, these times sort as text in time order.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Fills a new SQLite file with the hour that ends at end: one row per tag every 10 seconds, 361
// times and 722 rows. Returns true only if the table and every row were written; the first failure
// stops the loop.
bool writeLog(const QString &path, const QDateTime &end)
{
    bool ok = false;
    {
        // The inner block makes the query and the database handle go away before removeDatabase is
        // called; Qt warns that the connection is still in use if either one is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo-writer"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE datalog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "TagName TEXT, Value TEXT, Validity INTEGER, DateTime TEXT, ValId INTEGER)"));
            // One transaction for all rows, as SQLite would otherwise commit each insert to disk
            // by itself.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO datalog_1 (TagName, Value, Validity, DateTime, ValId) "
                                     "VALUES (?, ?, 1, ?, ?)"));
            for (int s = 0; s <= 3600 && ok; s += 10) {
                // s = 0 gives one hour before end, s = 3600 gives end itself.
                const QString when = end.addSecs(s - 3600).toString(TimeFormat);
                for (int tag : {1, 2}) {
                    // Level swings between 30 and 80, Flow between 18 and 42. The divisors are
                    // floating point, so the curves do not move in whole steps.
                    const double v = tag == 1 ? 55 + 25 * std::sin(s / 500.0) : 30 + 12 * std::cos(s / 300.0);
                    // Values are bound by position, so these four calls must keep the order of the
                    // question marks in the statement.
                    q.addBindValue(tag == 1 ? QStringLiteral("Level") : QStringLiteral("Flow"));
                    q.addBindValue(QString::number(v, 'f', 1));
                    q.addBindValue(when);
                    q.addBindValue(tag);
                    ok = q.exec();
                }
            }
            db.commit();
            if (!ok)
                qWarning().noquote() << "trendviews-demo:" << q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo-writer"));
    return ok;
}

// One trend record as the project's trend file holds it.
void record(QDataStream &s, int kind, int key, const char *color, int valueTag, int logNumber)
{
    // The stream holds no field names, so order and width are the whole format. The qint32 casts
    // fix the integers at four bytes, and 0.0 and 100.0 must stay doubles.
    s << qint32(kind) << qint32(0) << qint32(key) << qint32(3) << 0.0 << 100.0 << qint32(1) << qint32(2)
      << qint32(400) << QString::fromLatin1(color) << qint32(0) << QString() << QString() << QString();
    const qint32 sources[10] = {valueTag, 1, -1, -1, -1, -1, -1, -1, logNumber, -1};
    for (qint32 v : sources)
        s << v;
}

// A reflow profile: preheat, soak, peak and cooling, one sample a second.
QList<double> profile(double peak, int shift)
{
    // Piecewise in x, the seconds since the start: up to 151 at 90, 187 at 180, the peak at 230,
    // then down 2.2 a second. With peak 245 and shift 0, the last of the 301 samples is 245 - 70 *
    // 2.2 = 91.
    QList<double> out;
    for (int t = 0; t <= 300; ++t) {
        const int x = t - shift;
        double v = 25;
        if (x > 0)
            v = x < 90 ? 25 + x * 1.4 : x < 180 ? 151 + (x - 90) * 0.4 : x < 230 ? 187 + (x - 180) * (peak - 187) / 50.0
                                                                             : peak - (x - 230) * 2.2;
        // Prepending puts the newest sample first: index 0 is t = 300. The qMax keeps cooling from
        // going below the starting 25.
        out.prepend(qMax(25.0, v));
    }
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Removed with its contents when main returns, so it has to stay in scope while the views run.
    QTemporaryDir project;
    QDir().mkpath(project.path() + QStringLiteral("/Logs"));
    const QDateTime end = QDateTime::currentDateTime();
    if (!writeLog(project.path() + QStringLiteral("/Logs/historicaldata.db"), end))
        return 1;
    DataLogThread::setProjectFolder(project.path());

    TrendManager manager;
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_12);
        // The order matters: main later picks trends by index, 0 and 1 for the history view, 2 and
        // 3 for the reflow view. The tag numbers 1 and 2 are those writeLog stores as ValId.
        record(s, 3, 1, "blue", 1, 1);
        record(s, 3, 1, "red", 2, 1);
        record(s, 6, 2, "darkorange", 7, -1);
        record(s, 6, 2, "darkgreen", 8, -1);
    }
    QDataStream in(bytes);
    // Must be the same version as the writer's, or strings and numbers could be read differently.
    in.setVersion(QDataStream::Qt_5_12);
    SceneDamage damage;
    manager.loadFrom(in, damage);
    const QList<Trend *> &trends = manager.trendList();
    if (trends.size() != 4) {
        qWarning() << "trendviews-demo: trends not read";
        return 1;
    }

    QGraphicsScene scene(0, 0, 800, 480);
    scene.setBackgroundBrush(QColor(214, 222, 232));
    QGraphicsView view(&scene);
    view.setWindowTitle(QStringLiteral("Trend views"));
    view.setFrameShape(QFrame::NoFrame);
    view.setFixedSize(800, 480);

    // The scene owns an item once it is added, so neither view is deleted here.
    auto *history = new LogTrendView;
    scene.addItem(history);
    history->setTrendInfomation(QStringLiteral("Level,tank level;Flow,feed flow"));
    history->setTableRowCount(2);
    history->setTimeInterval(3600);
    history->setDisplayFormat(QStringLiteral("hh:mm"));
    history->setGeometry(QRectF(10, 10, 385, 460));
    history->chart()->addTrend(trends.at(0), 0);
    history->chart()->addTrend(trends.at(1), 1);
    // Asks for the same end and length that writeLog covered, so the query spans the whole log.
    history->chart()->queryHistoryLog(end, 3600);

    auto *reflow = new ReflowRealtimeTrendView;
    scene.addItem(reflow);
    reflow->setTrendInfomation(QStringLiteral("Zone A;Zone B"));
    reflow->setTableRowCount(2);
    reflow->setTimeInterval(300);
    reflow->setDisplayFormat(QStringLiteral("mm:ss"));
    reflow->setLeftYMax(260);
    reflow->setProperty("ruler1Color", QColor(Qt::blue));
    reflow->setProperty("ruler2Color", QColor(Qt::magenta));
    reflow->setGeometry(QRectF(405, 10, 385, 460));
    reflow->chart()->addTrend(trends.at(2), 0);
    reflow->chart()->addTrend(trends.at(3), 1);
    trends.at(2)->setCurve(profile(245, 0), 1);
    // This profile starts 12 seconds later and peaks lower: 232 at t = 242, against 245 at t = 230
    // for the first.
    trends.at(3)->setCurve(profile(232, 12), 1);

    view.show();
    // The rulers go where the plot is once it is laid out.
    QTimer::singleShot(0, [reflow] {
        ReflowChart *c = reflow->chart();
        // 300 is the time interval set above. On a plot 600 wide a second is 2 units, so the
        // rulers land 190 and 430 from the left edge.
        const double perSecond = (c->plotRight() - c->plotLeft()) / 300;
        c->setRulerX(1, int(c->plotLeft() + 95 * perSecond));
        c->setRulerX(2, int(c->plotLeft() + 215 * perSecond));
    });
    return app.exec();
}
