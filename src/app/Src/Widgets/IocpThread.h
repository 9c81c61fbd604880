#pragma once

#include <QThread>

class DirectoryWatcherBackend;
class FileWatcherServer;

// Worker of the directory watcher: waits for change batches and reports
// each added or removed entry as a signal (queued to the server's thread).
class IocpThread : public QThread
{
    Q_OBJECT
public:
    IocpThread(DirectoryWatcherBackend* port, FileWatcherServer* parent);

signals:
    void fileAdded(const QString& prjpath, const QString& filename);
    void fileRemoved(const QString& prjpath, const QString& filename);
    // Changes of the folder were dropped; its listeners must read it afresh.
    void folderRescan(const QString& prjpath);

protected:
    void run() override;

private:
    DirectoryWatcherBackend* m_port;
    FileWatcherServer* m_server;
};
