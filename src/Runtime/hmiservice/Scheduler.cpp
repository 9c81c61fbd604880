/*
 * Loads jobs from a file and emits jobScheduledEvent with a job's id when it falls due. A
 * one-second timer drives the timed jobs: second-based ones are tested against the tick itself,
 * minute-based ones against each minute boundary passed. Event jobs have no timer; they are kept
 * as one id per kind and fired by the slots at the end. Time is read through a replaceable clock.
 */
#include "Scheduler.h"
#include "SceneDamage.h"

#include "DailyJob.h"
#include "HourlyJob.h"
#include "MinuteJob.h"
#include "MonthlyJob.h"
#include "OnceJob.h"
#include "SecondJob.h"
#include "UserModel.h"
#include "WeeklyJob.h"
#include "YearlyJob.h"

#include <QDataStream>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {
// Does not own the scheduler: the pointer turns null by itself when the scheduler is destroyed.
QPointer<Scheduler> &current()
{
    static QPointer<Scheduler> s;
    return s;
}
Scheduler::Clock &schedulerClock()
{
    static Scheduler::Clock c;
    return c;
}
// A gap up to this long is a late tick whose minute boundaries are caught
// up; a longer one is a clock change and skips the period.
constexpr qint64 CatchUpSeconds = 120;

QDateTime minuteStart(const QDateTime &t)
{
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute()), t.timeSpec());
}
} // namespace

Scheduler::Scheduler(QObject *parent)
    : QObject(parent)
{
}

Scheduler::~Scheduler()
{
    // The jobs are plain objects deleted here, while the timer goes as a child of the scheduler.
    qDeleteAll(jobs);
}

Scheduler *Scheduler::create(QObject *parent, SceneDamage &damage, const QString &jobsFile)
{
    if (!QFile::exists(jobsFile))
        return nullptr;
    auto *s = new Scheduler(parent);
    // Set before loading, so getScheduler() already finds this instance while the jobs are read.
    current() = s;
    s->loadJobs(jobsFile, damage);
    return s;
}

void Scheduler::reset()
{
    // Forgets the scheduler without deleting it.
    current() = nullptr;
}

void Scheduler::setClock(const Clock &c)
{
    schedulerClock() = c;
}

QDateTime Scheduler::now()
{
    return schedulerClock() ? schedulerClock()() : QDateTime::currentDateTime();
}

Scheduler *getScheduler()
{
    return current().data();
}

bool Scheduler::loadJobs(const QString &jobsFile, SceneDamage &damage)
{
    QFile f(jobsFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    f.close();
    QDataStream in(bytes);
    // The version is pinned because it decides how the stream decodes the text.
    in.setVersion(QDataStream::Qt_5_12);
    while (!in.atEnd())
        readJob(in, damage);
    if (!jobs.isEmpty()) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Scheduler::slot_timeout);
        timer->start(1000);
        // The first check runs at once instead of a second later.
        slot_timeout();
    }
    return true;
}

void Scheduler::readJob(QDataStream &in, SceneDamage &damage)
{
    qint32 kind = 0;
    qint32 id = 0;
    QString text;
    in >> kind >> id;
    // A record cut short reads its missing values as 0 and empty text; one
    // cut inside its text has lost what it was to do.
    if (in.status() == QDataStream::Ok) {
        in >> text;
        if (in.status() != QDataStream::Ok)
            damage.add(QStringLiteral("jobs.dat"), QStringLiteral("job %1 cut short in its settings").arg(id));
    }
    // The error state sticks to the stream: without this reset the text of the next record would
    // not be read.
    in.resetStatus();
    Job *job = nullptr;
    switch (kind) {
    case 0: {
        auto *once = new OnceJob;
        once->setLoadTime(now());
        job = once;
        break;
    }
    case 1: job = new HourlyJob; break;
    case 2: job = new DailyJob; break;
    case 3: job = new WeeklyJob; break;
    case 4: job = new MonthlyJob; break;
    case 5: job = new YearlyJob; break;
    case 6: job = new MinuteJob; break;
    case 10: job = new SecondJob; break;
    case 7: case 8: case 9: case 11: case 12: case 13: case 14:
        // One id is kept per event kind, so a later record of the same kind replaces the earlier
        // one.
        events[kind] = id;
        if (kind == 8) {
            if (UserModel *m = getUserModel())
                connect(m, &UserModel::userChanged, this, &Scheduler::slot_userChangedEvent, Qt::UniqueConnection);
        }
        return;
    default:
        return;
    }
    // The kind must be kept in the job, because checkMinute relies on kind 0 to cast it to
    // OnceJob.
    job->setKind(kind);
    job->setId(id);
    // Empty parts keep their place, so 5::30 gives three parameters and the last stays third.
    job->setParameters(text.split(QLatin1Char(':'), Qt::KeepEmptyParts));
    jobs.append(job);
}

void Scheduler::checkMinute(const QDateTime &minute)
{
    for (Job *job : qAsConst(jobs)) {
        if (!job->isMinuteBased() || !job->isDue(minute))
            continue;
        // Marked before the signal, so the job already counts as done while the connected slots
        // run.
        if (job->kind() == 0)
            static_cast<OnceJob *>(job)->markDone();
        emit jobScheduledEvent(job->id());
    }
}

void Scheduler::slot_timeout()
{
    const QDateTime t = now();
    for (Job *job : qAsConst(jobs)) {
        if (!job->isMinuteBased() && job->isDue(t))
            emit jobScheduledEvent(job->id());
    }
    // Every minute boundary passed since the last tick, when the gap is a
    // late tick rather than a clock change.
    QList<QDateTime> boundaries;
    const QDateTime m = minuteStart(t);
    if (lastTick.isValid() && lastTick < t && lastTick.secsTo(t) <= CatchUpSeconds) {
        // Starts at the minute after the last tick, so no boundary is checked twice. Ticks at
        // 10:00:58 and 10:02:01 are 63 seconds apart and give 10:01:00 and 10:02:00.
        for (QDateTime b = minuteStart(lastTick).addSecs(60); b <= t; b = b.addSecs(60))
            boundaries << b;
    } else if (t.time().second() == 0) {
        // On the first tick or after a clock change, a boundary counts only if the tick falls in
        // second 0.
        boundaries << m;
    }
    // Moved on before the jobs fire, so a tick that arrives while a slot is still running does not
    // repeat these boundaries.
    lastTick = t;
    for (const QDateTime &b : qAsConst(boundaries))
        checkMinute(b);
}

// For an event kind without a record, value() gives its default and the signal is still emitted;
// the same holds for the slots below.
void Scheduler::slot_screenChangedEvent() { emit jobScheduledEvent(events.value(7)); }
void Scheduler::slot_userChangedEvent() { emit jobScheduledEvent(events.value(8)); }
void Scheduler::slot_alarmBufferOverflowEvent() { emit jobScheduledEvent(events.value(9)); }
void Scheduler::slot_screenSaverActivated() { emit jobScheduledEvent(events.value(11)); }
void Scheduler::slot_startup() { emit jobScheduledEvent(events.value(12)); }
void Scheduler::slot_logon() { emit jobScheduledEvent(events.value(13)); }
void Scheduler::shot_shutdownEvent() { emit jobScheduledEvent(events.value(14)); }
