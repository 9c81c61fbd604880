/*
 * Overrides the two report hooks of the base class so that reports go into m_pending instead of
 * straight out as signals, until the timer calls doevent to emit the batch. Rescan reports are not
 * overridden and still go out at once.
 */
#include "FileWatcher.h"

#include <QDebug>
#include <QTimer>

FileWatcher::FileWatcher(const QString& path, const QString& file, QObject* parent)
    : FileWatcherNew(path, file, parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &FileWatcher::doevent);
}

void FileWatcher::queue(int kind, const QString& name)
{
    for (const PendingFileEvent& e : qAsConst(m_pending))
        if (e.kind == kind && e.name == name)
            return;
    m_pending.append(PendingFileEvent{kind, name});
    // Counted from the first report of a batch, not restarted.
    if (!m_timer->isActive())
        m_timer->start();
}

void FileWatcher::onFileAdded(const QString& filename)
{
    // Kind 0 stands for an added entry and 1 for a deleted one; doevent relies on the same
    // numbers.
    queue(0, filename);
}

void FileWatcher::onFileDeleted(const QString& filename)
{
    queue(1, filename);
}

void FileWatcher::doevent()
{
    m_timer->stop();
    // The list is copied and emptied before emitting, so a report queued by a receiver starts a
    // new batch.
    const QList<PendingFileEvent> batch = m_pending;
    m_pending.clear();
    for (const PendingFileEvent& e : batch) {
        if (e.kind == 0)
            emit fileAdded(e.name);
        else
            emit fileDeleted(e.name);
    }
}
