/*
 * Declares the single object between the server's folder reports and the watchers, with its
 * registration calls and the slots that receive the reports.
 */
#pragma once

#include <QMultiMap>
#include <QObject>

class FileWatcherNew;

// One per process: which watcher objects listen to which folder.
class FileWatcherMapper : public QObject
{
    Q_OBJECT
public:
    static FileWatcherMapper* instance();

    void addWatcher(const QString& path, FileWatcherNew* watcher);
    void removeWatcher(const QString& path, FileWatcherNew* watcher);
    int listenerCount(const QString& path) const { return m_listeners.count(path); }

public slots:
    void fileAdded(const QString& prjpath, const QString& filename);
    void fileRemoved(const QString& prjpath, const QString& filename);
    void folderRescan(const QString& prjpath);

private:
    explicit FileWatcherMapper(QObject* parent = nullptr);

    // The pointers are not owned; a watcher must remove itself before it dies, or the next report
    // would call a destroyed object.
    QMultiMap<QString, FileWatcherNew*> m_listeners;
};
