#include "SceneDamage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QMutex>

struct SceneDamage::State : std::enable_shared_from_this<SceneDamage::State>
{
    mutable QMutex mutex;
    QStringList entries;
    QStringList files;
    QString cause;
    std::function<bool(const QString &)> readByCause;
    int holders = 0;
    bool loadEnded = false;
    QObject *context = nullptr;
    std::function<void(const QString &)> ready;
    // The first message is on its way; names in a message already given.
    bool firstPosted = false;
    bool latePosted = false;
    QStringList told;

    void add(const QString &file, const QString &dropped);
    void release();
    // Under the lock.
    QString nameOf(const QString &file) const;
    QStringList namedLocked() const;
    // Under the lock: the names not told yet become told.
    QStringList takeUntold();
    void postLocked(bool first);
};

namespace {
QString messageFor(const QStringList &named)
{
    if (named.isEmpty())
        return QString();
    return QCoreApplication::translate("SceneDamage",
                                       "Some files of this scene are damaged and were read only in part: %1. "
                                       "The scene runs without what could not be read.")
        .arg(named.join(QStringLiteral(", ")));
}
} // namespace

QString SceneDamage::State::nameOf(const QString &file) const
{
    return readByCause && readByCause(file) ? cause : file;
}

QStringList SceneDamage::State::namedLocked() const
{
    QStringList named;
    for (const QString &f : files) {
        const QString n = nameOf(f);
        if (!named.contains(n))
            named.append(n);
    }
    return named;
}

QStringList SceneDamage::State::takeUntold()
{
    QStringList fresh;
    for (const QString &n : namedLocked()) {
        if (!told.contains(n))
            fresh.append(n);
    }
    told += fresh;
    return fresh;
}

void SceneDamage::State::postLocked(bool first)
{
    // Posted under the lock: cancel() cannot slip in between, and an event
    // still queued when the context goes is dropped with it. The names are
    // taken when it runs, so notes made meanwhile are in it too.
    const std::shared_ptr<State> self = shared_from_this();
    QMetaObject::invokeMethod(
        context,
        [self, first] {
            std::function<void(const QString &)> call;
            QStringList fresh;
            {
                QMutexLocker lock(&self->mutex);
                if (!first)
                    self->latePosted = false;
                call = self->ready;
                fresh = self->takeUntold();
            }
            // The first message is given even when empty: the load is over.
            if (call && (first || !fresh.isEmpty()))
                call(messageFor(fresh));
        },
        Qt::QueuedConnection);
}

void SceneDamage::State::add(const QString &file, const QString &dropped)
{
    qWarning().noquote() << "scene file" << file << "damaged:" << dropped;
    QMutexLocker lock(&mutex);
    entries.append(file + QStringLiteral(": ") + dropped);
    if (!files.contains(file))
        files.append(file);
    // Named for the first time after the scene's message went.
    if (firstPosted && !latePosted && context && ready && !told.contains(nameOf(file))) {
        latePosted = true;
        postLocked(false);
    }
}

void SceneDamage::State::release()
{
    QMutexLocker lock(&mutex);
    if (holders > 0)
        --holders;
    if (holders > 0 || !loadEnded || firstPosted || !ready || !context)
        return;
    firstPosted = true;
    postLocked(true);
}

SceneDamage::SceneDamage() : state(std::make_shared<State>()) {}

SceneDamage::~SceneDamage() = default;

void SceneDamage::add(const QString &file, const QString &dropped)
{
    state->add(file, dropped);
}

QStringList SceneDamage::entries() const
{
    QMutexLocker lock(&state->mutex);
    return state->entries;
}

QStringList SceneDamage::files() const
{
    QMutexLocker lock(&state->mutex);
    return state->namedLocked();
}

QString SceneDamage::text() const
{
    return messageFor(files());
}

void SceneDamage::traceTo(const QString &cause, const std::function<bool(const QString &)> &readByIt)
{
    QMutexLocker lock(&state->mutex);
    state->cause = cause;
    state->readByCause = readByIt;
}

void SceneDamage::hold()
{
    QMutexLocker lock(&state->mutex);
    ++state->holders;
}

void SceneDamage::release()
{
    state->release();
}

void SceneDamage::whenComplete(QObject *context, const std::function<void(const QString &)> &ready)
{
    {
        QMutexLocker lock(&state->mutex);
        state->loadEnded = true;
        state->context = context;
        state->ready = ready;
        // Counted as one more holder for a moment, so release() decides.
        ++state->holders;
    }
    release();
}

void SceneDamage::cancel()
{
    QMutexLocker lock(&state->mutex);
    state->context = nullptr;
    state->ready = nullptr;
}

SceneDamage::Hold::Hold(SceneDamage &of) : report(of.state)
{
    of.hold();
}

SceneDamage::Hold::~Hold()
{
    done();
}

void SceneDamage::Hold::note(const QString &file, const QString &dropped)
{
    report->add(file, dropped);
}

void SceneDamage::Hold::done()
{
    if (held.exchange(false))
        report->release();
}
