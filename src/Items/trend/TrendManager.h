#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QGraphicsItem;
class QPoint;
class QTimer;
class SceneDamage;
class Trend;

// Owns the project's trends: reads ":/trends.dat", samples the cyclic kinds
// on one timer, serves the trigger words of the bit kinds and repaints the
// views whose trends changed. GUI thread only.
class TrendManager : public QObject
{
    Q_OBJECT
public:
    explicit TrendManager(QObject *parent = nullptr);
    ~TrendManager() override;

    // What the trend file lost goes to `damage`, the scene's report.
    static void createInstance(QObject *parent, SceneDamage &damage);
    static TrendManager *instance();
    static void destroyInstance();

    bool load(SceneDamage &damage);
    // Reads trend records from a stream until its end, an unknown kind or a
    // record cut short.
    void loadFrom(QDataStream &stream, SceneDamage &damage);
    void startSampling();
    void registerView(QGraphicsItem *item, const QPoint &trendId);

    const QList<Trend *> &trendList() const { return trends; }
    // The interval of the sampling timer in ms, 0 while none runs.
    int timerInterval() const;
    // Seconds counted so far by the ticks.
    qint64 seconds() const { return tick; }

public slots:
    void slot_update();

protected:
    void customEvent(QEvent *event) override;

private:
    void repaint(const QList<int> &keys);

    QHash<int, QGraphicsItem *> views;
    QList<Trend *> trends;
    qint64 tick = 0;
    // Seconds per timer tick: the greatest common divisor of the cycles.
    int tickStep = 1;
    // The ticks repeat after this many seconds (0: never).
    qint64 wrap = 0;
    int maxCycle = 1;
    int minCycle = 6553;
    QTimer *timer = nullptr;
};
