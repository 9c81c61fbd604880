#pragma once

#include "WatchRecord.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

class DirectoryWatcherBackend;
class IocpThread;

// One per process: the platform watch, its worker and the watched folders.
class FileWatcherServer : public QObject
{
    Q_OBJECT
public:
    static FileWatcherServer* instance();
    // The server when it exists; never creates one (for shutdown paths).
    static FileWatcherServer* existing();
    ~FileWatcherServer() override;

    void addWatch(const QString& path);
    void removeWatch(const QString& path);
    bool isWatched(const QString& path) const;
    int workerCount() const { return m_workers.size(); }

    // Worker side: the folder of a platform watch, empty when it is gone.
    QString folderOfWatch(int watchId) const;
    // Worker side: the platform reported that a watch ended by itself.
    void watchEnded(int watchId);
    // Leaves the system's change queue unread while set (lets a test fill it).
    void setReadingPaused(bool paused);

signals:
    void fileAdded(const QString& prjpath, const QString& filename);
    void fileRemoved(const QString& prjpath, const QString& filename);
    void folderRescan(const QString& prjpath);

private:
    explicit FileWatcherServer(QObject* parent = nullptr);

    QList<IocpThread*> m_workers;
    QMap<QString, WatchRecord*> m_watches;
    QHash<int, WatchRecord*> m_byId;
    DirectoryWatcherBackend* m_port = nullptr;
    mutable QMutex m_watchMutex;
};
