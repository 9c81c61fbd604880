/*
 * Loads the logged values of one tag for a stretch of time and draws them as a curve. draw()
 * drives the work: it first honours a pending clear, then a pending query, and plots whatever the
 * cached lists then hold. runQuery() fills two parallel lists, oldest row first, where a position
 * is the number of seconds back from the window end. valueText() answers from the same cache, so
 * its text belongs to the window last queried.
 */
#include "LogTrend.h"

#include "DataLogThread.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

void LogTrend::read(QDataStream &stream)
{
    Trend::read(stream);
    // All ten numbers are taken although two are kept, which leaves the stream just past the
    // block.
    qint32 s[10] = {};
    for (qint32 &v : s)
        stream >> v;
    valueTag = s[0];
    logNumber = s[8];
    values.clear();
    positions.clear();
}

bool LogTrend::runQuery(int logNumber, int valueTag, int maxPoints, const QString &windowEnd, QList<double> *values,
                        QList<int> *positions, int *newest, int *oldest)
{
    static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime end = QDateTime::fromString(windowEnd, format);
    // Both ends of the SQL range are inclusive, hence the extra second: 60 points ending at
    // 10:01:00 start at 10:00:01.
    const QDateTime start = end.addSecs(1 - qint64(maxPoints));
    values->clear();
    positions->clear();
    QSqlDatabase db = DataLogThread::getDataLogDatabase();
    // The lists are already empty here, while newest and oldest keep their former values;
    // logValueText() tests the lists first.
    if (!db.isValid() || !db.isOpen())
        return false;
    QSqlQuery q(db);
    // The table number and tag id are integers; the window ends are bound.
    // The logging thread writes DateTime as "yyyy-MM-dd hh:mm:ss", whose text
    // order is its time order: a text range finds the same rows without a
    // date function per row.
    q.prepare(QStringLiteral("select Value,DateTime from datalog_%1 where TagName != '######' and valId = %2 and "
                             "DateTime between ? and ? group by DateTime order by DateTime")
                  .arg(logNumber)
                  .arg(valueTag));
    q.addBindValue(start.toString(format));
    q.addBindValue(windowEnd);
    bool any = false;
    if (q.exec()) {
        QDateTime previous;
        int position = 0;
        while (q.next()) {
            const QDateTime t = QDateTime::fromString(q.value(1).toString(), format);
            if (!any) {
                // The oldest row fixes the starting position: 10:00:01 in a window ending at
                // 10:01:00 gives 59.
                position = int(t.secsTo(end));
                values->append(q.value(0).toDouble());
                positions->append(position);
                *oldest = position;
                any = true;
            } else {
                const qint64 d = previous.secsTo(t);
                if (d >= 1) {
                    // Later rows count down by the gap to the row before, so a row three seconds
                    // after position 59 gets 56 and missing seconds stay visible as jumps.
                    position -= int(d);
                    values->append(q.value(0).toDouble());
                    positions->append(position);
                }
            }
            previous = t;
        }
    }
    // A failed statement and an empty result both end here.
    if (!any) {
        *newest = *oldest = 0;
        qDebug().noquote() << "[trend] log query gave no rows:" << q.lastError().text();
        return false;
    }
    *newest = positions->last();
    return true;
}

void LogTrend::query(const QString &windowEnd)
{
    runQuery(logNumber, valueTag, m_maxPoints, windowEnd, &values, &positions, &newestPosition, &oldestPosition);
}

void LogTrend::draw(QPainter *painter, const QString &windowEnd, int, double yMax, double yMin, bool)
{
    beginDraw(painter, yMax, yMin);
    // A clear and a fresh query asked together show the fresh values.
    if (clearPending) {
        values.clear();
        positions.clear();
        clearPending = false;
    }
    // Repaints without a pending query reuse the cached lists and leave the database alone.
    if (queryPending) {
        query(windowEnd);
        queryPending = false;
    }
    drawLog(painter);
}

void LogTrend::drawLog(QPainter *painter)
{
    if (values.isEmpty() || positions.isEmpty())
        return;
    QVector<double> xs, vs;
    for (int i = 0; i < values.size() && i < positions.size(); ++i) {
        // Position 0, the window end, falls on m_xFirst.
        xs << positions[i] * m_xStep + m_xFirst;
        vs << values[i];
    }
    drawStyled(painter, xs, vs, 0, m_xStep, m_style);
}

bool LogTrend::logValueText(const QList<double> &values, const QList<int> &positions, int newest, int oldest, int n,
                            QString *text)
{
    if (values.isEmpty() || positions.isEmpty())
        return false;
    // A negative position asks for the newest value.
    if (n < 0)
        n = newest;
    if (n < newest || n > oldest)
        return false;
    // Smaller positions are newer, so a gap is answered by the next newer sample: with positions
    // 59 and 56, asking for 58 gives the value at 56.
    for (int p = n; p >= newest; --p) {
        const int i = positions.indexOf(p);
        if (i >= 0 && i < values.size()) {
            *text = numberText(values[i]);
            return true;
        }
    }
    return false;
}

void LogTrend::valueText(double x, QString *text, bool, bool)
{
    logValueText(values, positions, newestPosition, oldestPosition, positionOf(x, m_xStep), text);
}
