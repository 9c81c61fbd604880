#include "SceneDamage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QMutex>

struct SceneDamage::State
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
};

namespace {
QMutex currentMutex;
std::shared_ptr<SceneDamage> &currentReport()
{
    static std::shared_ptr<SceneDamage> report;
    return report;
}
} // namespace

SceneDamage::SceneDamage() : state(std::make_shared<State>()) {}

void SceneDamage::add(const QString &file, const QString &dropped)
{
    qWarning().noquote() << "scene file" << file << "damaged:" << dropped;
    QMutexLocker lock(&state->mutex);
    state->entries.append(file + QStringLiteral(": ") + dropped);
    if (!state->files.contains(file))
        state->files.append(file);
}

QStringList SceneDamage::entries() const
{
    QMutexLocker lock(&state->mutex);
    return state->entries;
}

QStringList SceneDamage::files() const
{
    QMutexLocker lock(&state->mutex);
    QStringList named;
    for (const QString &f : qAsConst(state->files)) {
        const QString n = state->readByCause && state->readByCause(f) ? state->cause : f;
        if (!named.contains(n))
            named.append(n);
    }
    return named;
}

QString SceneDamage::text() const
{
    const QStringList named = files();
    if (named.isEmpty())
        return QString();
    return QCoreApplication::translate("SceneDamage",
                                       "Some files of this scene are damaged and were read only in part: %1. "
                                       "The scene runs without what could not be read.")
        .arg(named.join(QStringLiteral(", ")));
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
    QMutexLocker lock(&state->mutex);
    if (state->holders > 0)
        --state->holders;
    if (state->holders > 0 || !state->loadEnded || !state->ready || !state->context)
        return;
    const auto ready = std::move(state->ready);
    state->ready = nullptr;
    // Posted under the lock: cancel() cannot slip in between, and an event
    // still queued when the context goes is dropped with it.
    const std::shared_ptr<SceneDamage> self = shared_from_this();
    QMetaObject::invokeMethod(state->context, [self, ready] { ready(self->text()); }, Qt::QueuedConnection);
    state->context = nullptr;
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

SceneDamage::Hold::Hold() : report(SceneDamage::current())
{
    report->hold();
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

std::shared_ptr<SceneDamage> SceneDamage::current()
{
    QMutexLocker lock(&currentMutex);
    if (!currentReport())
        currentReport().reset(new SceneDamage);
    return currentReport();
}

std::shared_ptr<SceneDamage> SceneDamage::begin()
{
    QMutexLocker lock(&currentMutex);
    currentReport().reset(new SceneDamage);
    return currentReport();
}

void SceneDamage::note(const QString &file, const QString &dropped)
{
    current()->add(file, dropped);
}

QStringList SceneDamage::notes()
{
    return current()->entries();
}

void SceneDamage::clear()
{
    begin();
}

QString SceneDamage::message()
{
    return current()->text();
}
