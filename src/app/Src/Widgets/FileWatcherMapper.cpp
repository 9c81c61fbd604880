/*
 * Passes the folder reports of FileWatcherServer on to the watcher objects registered for that
 * folder. The first listener of a path starts the server's watch and the removal of the last one
 * stops it, so several watchers share one watch. The path string is the key throughout and must be
 * spelled the same when adding, removing and reporting.
 */
#include "FileWatcherMapper.h"

#include "FileWatcherNew.h"
#include "FileWatcherServer.h"

#include <QFileInfo>

FileWatcherMapper* FileWatcherMapper::instance()
{
    // Created on first use and not deleted, so a watcher destroyed late in shutdown can still
    // unregister.
    static FileWatcherMapper* mapper = new FileWatcherMapper(nullptr);
    return mapper;
}

FileWatcherMapper::FileWatcherMapper(QObject* parent)
    : QObject(parent)
{
    FileWatcherServer* server = FileWatcherServer::instance();
    connect(server, &FileWatcherServer::fileAdded, this, &FileWatcherMapper::fileAdded);
    connect(server, &FileWatcherServer::fileRemoved, this, &FileWatcherMapper::fileRemoved);
    connect(server, &FileWatcherServer::folderRescan, this, &FileWatcherMapper::folderRescan);
}

void FileWatcherMapper::addWatcher(const QString& path, FileWatcherNew* watcher)
{
    const bool first = !m_listeners.contains(path);
    m_listeners.insert(path, watcher);
    if (first)
        FileWatcherServer::instance()->addWatch(path);
}

void FileWatcherMapper::removeWatcher(const QString& path, FileWatcherNew* watcher)
{
    // A pair that was not registered must not stop a watch.
    if (m_listeners.remove(path, watcher) == 0)
        return;
    // After shutdown there is no watch left to stop.
    if (!m_listeners.contains(path) && FileWatcherServer::existing())
        FileWatcherServer::existing()->removeWatch(path);
}

void FileWatcherMapper::fileAdded(const QString& prjpath, const QString& filename)
{
    const QList<FileWatcherNew*> listeners = m_listeners.values(prjpath);
    // A report already queued by the worker can arrive after the last listener has left; removing
    // the watch a second time does nothing.
    if (listeners.isEmpty()) {
        FileWatcherServer::instance()->removeWatch(prjpath);
        return;
    }
    // Listeners get the last part of the name alone: "sub/a.txt" is passed on as "a.txt".
    const QString name = QFileInfo(prjpath + QLatin1Char('/') + filename).fileName();
    for (FileWatcherNew* w : listeners)
        w->onFileAdded(name);
}

void FileWatcherMapper::fileRemoved(const QString& prjpath, const QString& filename)
{
    const QList<FileWatcherNew*> listeners = m_listeners.values(prjpath);
    const QString name = QFileInfo(prjpath + QLatin1Char('/') + filename).fileName();
    for (FileWatcherNew* w : listeners)
        w->onFileDeleted(name);
}

void FileWatcherMapper::folderRescan(const QString& prjpath)
{
    const QList<FileWatcherNew*> listeners = m_listeners.values(prjpath);
    for (FileWatcherNew* w : listeners)
        w->onRescan();
}
