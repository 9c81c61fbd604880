/*
 * Turns raw directory changes into signals that carry a folder path. The thread sleeps in the
 * backend's wait, then asks the server which folder each watch id belongs to and emits the
 * matching signal. Calls into the server run on this worker thread, not on the server's own.
 */
#include "IocpThread.h"

#include "DirectoryWatcherBackend.h"
#include "FileWatcherServer.h"

#include <QDebug>
#include <QVector>

IocpThread::IocpThread(DirectoryWatcherBackend* port, FileWatcherServer* parent)
    : QThread(parent), m_port(port), m_server(parent)
{
}

void IocpThread::run()
{
    QVector<DirectoryWatcherBackend::Change> batch;
    // A false return is the loop's only exit, so the backend must make wait fail before anyone
    // waits for this thread to finish.
    while (m_port->wait(batch)) {
        for (const auto& c : qAsConst(batch)) {
            switch (c.action) {
            case DirectoryWatcherBackend::Added:
            case DirectoryWatcherBackend::Removed: {
                const QString folder = m_server->folderOfWatch(c.watchId);
                if (folder.isEmpty())
                    break; // the watch was stopped meanwhile
                if (c.action == DirectoryWatcherBackend::Added)
                    emit fileAdded(folder, c.name);
                else
                    emit fileRemoved(folder, c.name);
                break;
            }
            case DirectoryWatcherBackend::Rescan: {
                // The system dropped changes it could not hold: only a fresh
                // look at the folder tells what it holds now.
                qDebug() << "overflow.";
                const QString folder = m_server->folderOfWatch(c.watchId);
                // An empty folder again means the watch has stopped, so nobody is told.
                if (!folder.isEmpty())
                    emit folderRescan(folder);
                break;
            }
            case DirectoryWatcherBackend::WatchEnded:
                qDebug() << QStringLiteral("failed with error %1: %2")
                                .arg(2).arg(QStringLiteral("the watched folder is gone"));
                // No signal here: the server is told directly.
                m_server->watchEnded(c.watchId);
                break;
            default:
                break;
            }
        }
    }
}
