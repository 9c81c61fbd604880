/*
 * Owns the platform watch, the thread that reads it and a record for each watched folder. Callers
 * add and remove watches by path, while the worker side asks by watch id; m_watches and m_byId
 * point to the same records and are changed together under m_watchMutex. Reports come from the
 * worker and are passed on as this object's own signals.
 */
#include "FileWatcherServer.h"

#include "DirectoryWatcherBackend.h"
#include "IocpThread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

namespace {
FileWatcherServer* g_server = nullptr;

void destroyServer()
{
    // Stop the worker before the application goes away.
    delete g_server;
    g_server = nullptr;
}
}

FileWatcherServer* FileWatcherServer::instance()
{
    if (!g_server) {
        g_server = new FileWatcherServer(nullptr);
        // Qt runs the routine while the application object is being destroyed, which ends the
        // thread in time.
        qAddPostRoutine(destroyServer);
    }
    return g_server;
}

FileWatcherServer* FileWatcherServer::existing()
{
    return g_server;
}

FileWatcherServer::FileWatcherServer(QObject* parent)
    : QObject(parent)
{
    m_port = new DirectoryWatcherBackend;
    // Without a valid port no worker is started; addWatch then logs the error and records nothing.
    if (!m_port->isValid()) {
        qDebug() << QStringLiteral("create iocomp error.%1").arg(m_port->lastError());
        return;
    }
    // One reader drains the platform's queue; it hands every report to the
    // GUI thread through the queued connections below.
    auto* worker = new IocpThread(m_port, this);
    connect(worker, &IocpThread::fileAdded, this, &FileWatcherServer::fileAdded);
    connect(worker, &IocpThread::fileRemoved, this, &FileWatcherServer::fileRemoved);
    connect(worker, &IocpThread::folderRescan, this, &FileWatcherServer::folderRescan);
    worker->start(QThread::InheritPriority);
    m_workers.append(worker);
}

FileWatcherServer::~FileWatcherServer()
{
    // The order matters: the workers must have ended before the records and the port they use are
    // deleted. The mutex is not held during the wait, because a worker blocked on it in
    // folderOfWatch could not finish.
    m_port->shutdown();
    for (IocpThread* worker : qAsConst(m_workers))
        worker->wait();
    {
        QMutexLocker locker(&m_watchMutex);
        for (WatchRecord* r : qAsConst(m_watches))
            if (!r->isClosed())
                m_port->removeWatch(r->watchId);
        qDeleteAll(m_watches);
        m_watches.clear();
        m_byId.clear();
    }
    qDeleteAll(m_workers);
    m_workers.clear();
    delete m_port;
    if (g_server == this)
        g_server = nullptr;
}

void FileWatcherServer::addWatch(const QString& path)
{
    QMutexLocker locker(&m_watchMutex);
    // Calls are not counted: a repeated path is ignored, and one removeWatch ends the watch.
    if (m_watches.contains(path))
        return;
    const int id = m_port->isValid() ? m_port->addWatch(path) : -1;
    // A failed path is not recorded, so a later call can try it again.
    if (id < 0) {
        qDebug() << QStringLiteral("Create file error.%1").arg(m_port->lastError());
        return;
    }
    auto* record = new WatchRecord;
    record->watchId = id;
    record->folderPath = path;
    m_watches.insert(path, record);
    m_byId.insert(id, record);
}

void FileWatcherServer::removeWatch(const QString& path)
{
    QMutexLocker locker(&m_watchMutex);
    WatchRecord* record = m_watches.take(path);
    if (!record)
        return;
    if (!record->isClosed()) {
        m_byId.remove(record->watchId);
        m_port->removeWatch(record->watchId);
    }
    delete record;
}

bool FileWatcherServer::isWatched(const QString& path) const
{
    QMutexLocker locker(&m_watchMutex);
    return m_watches.contains(path);
}

QString FileWatcherServer::folderOfWatch(int watchId) const
{
    QMutexLocker locker(&m_watchMutex);
    const WatchRecord* r = m_byId.value(watchId);
    // The path is copied out under the lock, so the caller keeps no pointer to a record that may
    // be deleted.
    return r ? r->folderPath : QString();
}

void FileWatcherServer::setReadingPaused(bool paused)
{
    m_port->setPaused(paused);
}

void FileWatcherServer::watchEnded(int watchId)
{
    QMutexLocker locker(&m_watchMutex);
    WatchRecord* r = m_byId.take(watchId);
    // removeWatch may have come first and taken the id; then there is nothing left to do.
    if (!r)
        return;
    qDebug() << r->folderPath;
    m_port->removeWatch(watchId);
    // Forget the folder, so that watching it again starts afresh.
    m_watches.remove(r->folderPath);
    delete r;
}
