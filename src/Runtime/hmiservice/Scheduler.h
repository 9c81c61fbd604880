#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class Job;
class QIODevice;
class SceneDamage;
class QTimer;

// Runs the project's time and event jobs by reporting their ids.
class Scheduler : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    ~Scheduler() override;

    // What the jobs file lost goes to `damage`, the scene's report.
    static Scheduler *create(QObject *parent, SceneDamage &damage,
                             const QString &jobsFile = QStringLiteral(":/jobs.dat"));
    static void reset();
    // The clock the time rules are checked against; the system clock when unset.
    static void setClock(const Clock &clock);
    static QDateTime now();

    bool loadJobs(const QString &jobsFile, SceneDamage &damage);
    int timeJobCount() const { return jobs.size(); }
    bool hasTimer() const { return timer != nullptr; }
    int eventJob(int kind) const { return events.value(kind); }

signals:
    void jobScheduledEvent(int jobId);

public slots:
    void slot_screenChangedEvent();
    void slot_userChangedEvent();
    void slot_alarmBufferOverflowEvent();
    void slot_screenSaverActivated();
    void slot_startup();
    void slot_logon();
    void shot_shutdownEvent();
    void slot_timeout();

private:
    explicit Scheduler(QObject *parent);
    void readJob(QDataStream &in, SceneDamage &damage);
    void checkMinute(const QDateTime &minute);

    QHash<int, int> events;
    QList<Job *> jobs;
    QTimer *timer = nullptr;
    QDateTime lastTick;
};

Scheduler *getScheduler();
